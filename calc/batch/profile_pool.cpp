/*
 * Spreads the making of result rows over worker threads while giving the rows back in input order.
 * Profiles gather in the newest batch, which joins a shared queue once full, or earlier when its
 * rows are waited for; rows are taken from the front of batches_. The mutex guards the queue, the
 * finished flags and stopping_, while the batch list and the counters belong to the calling
 * thread. submit does not test the limits itself, so the caller has to ask full() and take rows
 * first.
 */
#include "calc/batch/profile_pool.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace calc::batch {

// The window counts profiles: 1 thread gives 4 batches, raised to 8, so 256 profiles; 4 threads
// give 16, so 512; from 8 threads on it stays at 32, so 1024.
ProfilePool::ProfilePool(unsigned threads, const ResultWriter& writer,
                         const FullDepthChoice* full_depth)
    : writer_(writer),
      full_depth_(full_depth),
      window_(kBatch * std::clamp<std::size_t>(kBatchesPerThread * threads, 2 * kBatchesPerThread,
                                               kMostBatches)) {
  // A thread the system will not start is one fewer: the caller's thread works in any case.
  try {
    for (unsigned k = 1; k < threads; ++k)
      workers_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
  }
}

ProfilePool::~ProfilePool() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, so that a worker between testing its condition and going to sleep
    // cannot miss the wake-up.
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& t : workers_)
    t.join();
}

void ProfilePool::work_on(Batch& batch) const {
  for (std::size_t k = 0; k < batch.count; ++k)
    batch.rows[k] = work_on_profile(batch.texts[k], writer_, full_depth_);
}

void ProfilePool::dispatch(Batch& batch) {
  batch.dispatched = true;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    unstarted_.push_back(&batch);
  }
  work_ready_.notify_one();
}

void ProfilePool::retire_taken() {
  // A batch is put by on the call after its last row was taken, so the row that take pointed to
  // stays good until then.
  if (batches_.empty() || batches_.front()->taken < batches_.front()->count) return;
  std::unique_ptr<Batch> batch = std::move(batches_.front());
  batches_.pop_front();
  bytes_ -= batch->bytes;
  for (std::size_t k = 0; k < batch->count; ++k) {
    ProfileText& text = batch->texts[k];
    if (text.name.capacity() + text.file.capacity() + text.text.capacity() +
            text.held.capacity() * sizeof(RowText) + text.fault.capacity() +
            text.fault_past_held.capacity() >
        kKeptRoom)
      text = ProfileText();
    ProfileRow& row = batch->rows[k];
    if (row.line.capacity() + row.in.name.capacity() + row.in.fault.capacity() > kKeptRoom)
      row = ProfileRow();
  }
  *batch = Batch{std::move(batch->texts), std::move(batch->rows)};
  spare_.push_back(std::move(batch));
}

void ProfilePool::submit(ProfileText& text) {
  retire_taken();
  if (batches_.empty() || batches_.back()->dispatched) {
    if (spare_.empty()) {
      batches_.push_back(std::make_unique<Batch>());
    } else {
      batches_.push_back(std::move(spare_.back()));
      spare_.pop_back();
    }
  }
  Batch& open = *batches_.back();
  const std::size_t bytes = text.bytes();
  open.bytes += bytes;
  bytes_ += bytes;
  std::swap(open.texts[open.count++], text);
  ++in_flight_;
  // A batch closes at 32 profiles or at 512 KiB (2 MiB / 4), so large profiles reach the workers
  // sooner.
  if (open.count == kBatch || open.bytes >= kMostBytes / kBatchesPerThread) dispatch(open);
}

void ProfilePool::work_on_next(std::unique_lock<std::mutex>& lock) {
  Batch* batch = unstarted_.front();
  unstarted_.pop_front();
  lock.unlock();
  work_on(*batch);
  lock.lock();
  batch->finished = true;
}

void ProfilePool::help_until_finished(Batch& batch) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!batch.finished) {
    if (unstarted_.empty()) {
      // With nothing left to start, a worker must have this batch and will give notice; without
      // workers the batch is still queued, so the other branch runs it.
      batch_finished_.wait(lock);
    } else {
      work_on_next(lock);
    }
  }
}

const ProfileRow* ProfilePool::take(bool wait) {
  retire_taken();
  if (batches_.empty()) return nullptr;
  Batch& oldest = *batches_.front();
  if (!oldest.dispatched) {
    if (!wait) return nullptr;
    dispatch(oldest);
  }
  bool finished;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    finished = oldest.finished;
  }
  if (!finished) {
    if (!wait) return nullptr;
    help_until_finished(oldest);
  }
  --in_flight_;
  return &oldest.rows[oldest.taken++];
}

void ProfilePool::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return stopping_ || !unstarted_.empty(); });
    // Stopping goes before queued work: a batch under way is completed, those not started are
    // left.
    if (stopping_) return;
    work_on_next(lock);
    batch_finished_.notify_all();
  }
}

}  // namespace calc::batch
