#pragma once
// How the program's logic calls a service, so that an error raised inside it is reported at the
// place of the call.
//
// The place is a code address in the caller. Every call through a Service takes it as a last
// parameter whose default, CallPlace::here(), the compiler evaluates at each call site in the
// caller's own code, before the service runs. While the service runs its call's place is the
// noted one, so an error raised anywhere inside it, however deep, is reported there. The
// services themselves know nothing of this, and inlining and tail calls cannot move the place:
// it was taken in the caller before the call was made. An error raised while no service call
// is in progress is reported at 0000:0000, never at a stale place.

#include <utility>

#include "console/place.h"

namespace console {

// A place in the code of the program's logic.
class CallPlace {
 public:
  // The place just behind this call in the code that makes it. Never inlined, merged with
  // another call or analysed across calls, so every call site gets its own place.
  static CallPlace here();

  const void* address() const { return address_; }

 private:
  const void* address_ = nullptr;
};

// The place of the service call in progress, each thread its own; only NotedCall sets it.
extern thread_local constinit CallPlace g_call_in_progress;

// Notes `at` as the place of the service call in progress for as long as it lives; the place
// noted before it comes back after. Inline: every service call makes one.
class NotedCall {
 public:
  explicit NotedCall(CallPlace at) : previous_(g_call_in_progress) { g_call_in_progress = at; }
  ~NotedCall() { g_call_in_progress = previous_; }
  NotedCall(const NotedCall&) = delete;
  NotedCall& operator=(const NotedCall&) = delete;

 private:
  CallPlace previous_;
};

// The place of the service call in progress, as the error report prints it: the first group
// locates the module, the second the call site inside it. 0000:0000 when none is in progress.
Place place_of_call_in_progress();

// A service as the program's logic calls it: the service's own parameters (after the object,
// for a member of a class), and the call's place last, filled in by the compiler.
template <auto service>
struct Service;

template <typename R, typename... P, R (*service)(P...)>
struct Service<service> {
  R operator()(P... args, CallPlace at = CallPlace::here()) const {
    const NotedCall call(at);
    return service(std::forward<P>(args)...);
  }
};

template <typename C, typename R, typename... P, R (C::*service)(P...)>
struct Service<service> {
  R operator()(C& object, P... args, CallPlace at = CallPlace::here()) const {
    const NotedCall call(at);
    return (object.*service)(std::forward<P>(args)...);
  }
};

// One name for services that differ in their parameters.
template <typename... S>
struct Services : S... {
  using S::operator()...;
};

}  // namespace console
