#pragma once
// Entry points of a shared library opened at run time (dlopen), each taken by its name.

#include <dlfcn.h>

namespace platform {

// Sets `entry` to the function `name` of the library `handle`; false when it has none.
template <typename Function>
bool look_up(void* handle, const char* name, Function& entry) {
  entry = reinterpret_cast<Function>(dlsym(handle, name));
  return entry != nullptr;
}

}  // namespace platform
