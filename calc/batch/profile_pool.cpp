#include "calc/batch/profile_pool.h"

#include <algorithm>

namespace calc::batch {

ProfilePool::ProfilePool(unsigned workers, std::optional<FullDepthChoice> full_depth)
    : full_depth_(full_depth) {
  for (unsigned k = 0; k < workers; ++k)
    workers_.emplace_back([this] { work(); });
}

ProfilePool::~ProfilePool() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& t : workers_)
    t.join();
}

unsigned ProfilePool::workers_for_this_machine() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors > 1 ? std::min(processors - 1, 3u) : 0;
}

void ProfilePool::compute(Batch& batch) const {
  const FullDepthChoice* full_depth = full_depth_ ? &*full_depth_ : nullptr;
  for (Done& d : batch.items) {
    if (d.in.fault.empty()) d.result = compute_profile(d.in, full_depth);
  }
}

void ProfilePool::dispatch(Batch& batch) {
  batch.dispatched = true;
  if (workers_.empty()) {
    compute(batch);
    batch.finished = true;
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    unstarted_.push_back(&batch);
  }
  work_ready_.notify_one();
}

void ProfilePool::submit(const ProfileInput& in) {
  if (batches_.empty() || batches_.back()->dispatched)
    batches_.push_back(std::make_unique<Batch>());
  Batch& open = *batches_.back();
  open.items.push_back({in, {}});
  ++in_flight_;
  if (open.items.size() == kBatch) dispatch(open);
}

std::optional<ProfilePool::Done> ProfilePool::take(bool wait) {
  if (batches_.empty()) return std::nullopt;
  Batch& oldest = *batches_.front();
  if (!oldest.dispatched) {
    if (!wait) return std::nullopt;
    dispatch(oldest);
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!oldest.finished) {
      if (!wait) return std::nullopt;
      batch_finished_.wait(lock, [&oldest] { return oldest.finished; });
    }
  }
  std::optional<Done> done = std::move(oldest.items[oldest.taken++]);
  --in_flight_;
  if (oldest.taken == oldest.items.size()) batches_.pop_front();
  return done;
}

void ProfilePool::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return stopping_ || !unstarted_.empty(); });
    if (stopping_) return;
    Batch* batch = unstarted_.front();
    unstarted_.pop_front();
    lock.unlock();
    compute(*batch);
    lock.lock();
    batch->finished = true;
    batch_finished_.notify_all();
  }
}

}  // namespace calc::batch
