#pragma once
// Profiles computed on worker threads while the next ones are read, handed back in the order
// they came in. Each worker computes one profile at a time with stored numbers of its own, so a
// profile's result is the same whichever thread computes it. A bounded number are in flight, so
// memory stays the same however large the file.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "calc/batch/profile_reader.h"
#include "calc/batch/profile_result.h"

namespace calc::batch {

class ProfilePool {
 public:
  // The most profiles in flight before the oldest is waited for, and how many a worker takes
  // at a time.
  static constexpr std::size_t kWindow = 256;
  static constexpr std::size_t kBatch = 32;

  // With 0 workers every profile is computed when it is queued, in the caller's thread. With
  // `full_depth` each is extended over its whole depth as well (compute_profile).
  explicit ProfilePool(unsigned workers, std::optional<FullDepthChoice> full_depth = std::nullopt);
  ~ProfilePool();
  ProfilePool(const ProfilePool&) = delete;
  ProfilePool& operator=(const ProfilePool&) = delete;

  // The workers this machine's processors suggest: one fewer than them (the caller reads and
  // writes), at most three, none on a single processor.
  static unsigned workers_for_this_machine();

  // Queues a copy of the profile; one that could not be read (a fault) is not computed. The
  // profiles go to the workers a batch at a time.
  void submit(const ProfileInput& in);

  struct Done {
    ProfileInput in;
    ProfileResult result;
  };
  // The oldest profile queued, once it is computed: waited for when `wait` (its batch handed to
  // the workers first if it is not full yet), else nothing while it is still being computed.
  // Nothing when none is queued.
  std::optional<Done> take(bool wait);
  // Profiles queued and not yet taken. The pool is used from one thread (beside its workers).
  std::size_t in_flight() const { return in_flight_; }

 private:
  struct Batch {
    std::vector<Done> items;
    std::size_t taken = 0;
    bool dispatched = false;
    bool finished = false;  // under mutex_ once dispatched to the workers
  };
  void compute(Batch& batch) const;
  void dispatch(Batch& batch);
  void work();

  const std::optional<FullDepthChoice> full_depth_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable batch_finished_;
  // Every batch in flight in input order, and those handed over but not yet started.
  std::deque<std::unique_ptr<Batch>> batches_;
  std::deque<Batch*> unstarted_;
  std::size_t in_flight_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace calc::batch
