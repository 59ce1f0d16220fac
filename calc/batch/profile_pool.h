#pragma once
// Profiles worked on side by side (calc/batch/profile_work.h) while the next ones are read,
// handed back in the order they came in. Worker threads take them a batch at a time; the
// caller's thread works on a batch too while it waits for the oldest. Each profile's work is
// its own (stored numbers, call place), so its row is the same whichever thread makes it. A
// bounded number of profiles and bytes are in flight, so memory stays the same however large
// the file and however many threads.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "calc/batch/profile_work.h"

namespace calc::batch {

class ProfilePool {
 public:
  // How many profiles a worker takes at a time, how many batches a thread may have in flight
  // and at most in all, and the most bytes of the profiles' text in flight.
  static constexpr std::size_t kBatch = 32;
  static constexpr std::size_t kBatchesPerThread = 4;
  static constexpr std::size_t kMostBatches = 32;
  static constexpr std::size_t kMostBytes = std::size_t{2} << 20;

  // `threads` threads work: the caller's and threads - 1 workers (none for 0 or 1). `writer`
  // makes the rows, and outlives the pool; with `full_depth` (which outlives it too) each
  // profile is extended over its whole depth as well (work_on_profile).
  ProfilePool(unsigned threads, const ResultWriter& writer,
              const FullDepthChoice* full_depth = nullptr);
  ~ProfilePool();
  ProfilePool(const ProfilePool&) = delete;
  ProfilePool& operator=(const ProfilePool&) = delete;

  // Queues the profile; the profiles go to the workers a batch at a time. `text` is swapped
  // for a profile worked on before, so that the reader fills its room again.
  void submit(ProfileText& text);
  // Whether as much is in flight as is let be: the oldest is to be taken, waited for, before
  // the next is queued.
  bool full() const { return in_flight_ >= window_ || bytes_ >= kMostBytes; }

  // The oldest profile's row, once made, until the next call of submit or take: waited for
  // when `wait` (its batch handed over first if it is not full yet, and other batches worked
  // on meanwhile), else none while it is still being worked on. None when none is queued.
  const ProfileRow* take(bool wait);
  // Profiles queued and not yet taken. The pool is used from one thread (beside its workers).
  std::size_t in_flight() const { return in_flight_; }

 private:
  // A batch's room is used again and again (no allocation in the reading thread), except a
  // profile's that has grown past kKeptRoom.
  static constexpr std::size_t kKeptRoom = std::size_t{4} << 10;
  struct Batch {
    std::vector<ProfileText> texts = std::vector<ProfileText>(kBatch);
    std::vector<ProfileRow> rows = std::vector<ProfileRow>(kBatch);
    std::size_t count = 0, taken = 0, bytes = 0;
    bool dispatched = false;
    bool finished = false;  // under mutex_ once dispatched to the workers
  };
  void work_on(Batch& batch) const;
  void dispatch(Batch& batch);
  // Works on the oldest batch not yet started, `lock` (of mutex_) let go meanwhile.
  void work_on_next(std::unique_lock<std::mutex>& lock);
  // Works on batches not yet started while `batch` is not finished.
  void help_until_finished(Batch& batch);
  // The oldest batch put by for use again once all its rows are taken.
  void retire_taken();
  void work();

  const ResultWriter& writer_;
  const FullDepthChoice* const full_depth_;
  const std::size_t window_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable batch_finished_;
  // Every batch in flight in input order, those handed over but not yet started, and those
  // put by.
  std::deque<std::unique_ptr<Batch>> batches_;
  std::deque<Batch*> unstarted_;
  std::vector<std::unique_ptr<Batch>> spare_;
  std::size_t in_flight_ = 0;
  std::size_t bytes_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace calc::batch
