#include "sim/worker_pool.h"

#include <system_error>

namespace kelvora {

int32_t WorkerPool::Start(int32_t parts) {
  Stop();
  stopping_ = false;
  threads_.reserve(static_cast<size_t>(parts > 1 ? parts - 1 : 0));
  // No job runs while threads start, so each waits for the jobs after this one.
  const uint64_t seen = job_;
  for (int32_t part = 1; part < parts; ++part) {
    try {
      threads_.emplace_back([this, part, seen] { Work(part, seen); });
    } catch (const std::system_error&) {
      break;  // run with the threads there are
    }
  }
  return this->parts();
}

void WorkerPool::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  started_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void WorkerPool::RunErased(int32_t count, Erased function, void* context) {
  if (count > parts()) count = parts();
  if (count <= 1) {
    if (count == 1) function(context, 0);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    function_ = function;
    context_ = context;
    count_ = count;
    pending_ = count - 1;
    ++job_;
  }
  started_.notify_all();
  function(context, 0);
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [this] { return pending_ == 0; });
}

void WorkerPool::Work(int32_t part, uint64_t seen) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    started_.wait(lock, [&] { return stopping_ || job_ != seen; });
    if (stopping_) return;
    seen = job_;
    if (part >= count_) continue;
    const Erased function = function_;
    void* context = context_;
    lock.unlock();
    function(context, part);
    lock.lock();
    if (--pending_ == 0) finished_.notify_one();
  }
}

}  // namespace kelvora
