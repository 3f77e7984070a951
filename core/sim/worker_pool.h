#pragma once
// A few threads kept for the length of a cutting run, so that each batch of held-back moves
// is shared out without starting threads anew. The calling thread takes part 0 of every job.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvora {

class WorkerPool {
 public:
  WorkerPool() = default;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  ~WorkerPool() { Stop(); }

  // Starts threads so that `parts` parts can run at once, fewer when the system refuses a
  // thread, and returns how many can (at least 1). Stops any earlier threads first.
  int32_t Start(int32_t parts);
  // Ends and joins the threads.
  void Stop();
  int32_t parts() const { return static_cast<int32_t>(threads_.size()) + 1; }

  // Runs task(i) for every i in [0, count), count at most parts(): 0 here, the others on the
  // threads; returns when all are done. The task must not throw.
  template <class Task>
  void Run(int32_t count, Task& task) {
    RunErased(
        count, [](void* context, int32_t part) { (*static_cast<Task*>(context))(part); }, &task);
  }

 private:
  using Erased = void (*)(void*, int32_t);
  void RunErased(int32_t count, Erased function, void* context);
  void Work(int32_t part, uint64_t seen);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable started_;
  std::condition_variable finished_;
  uint64_t job_ = 0;  // counts the jobs handed out
  int32_t count_ = 0;
  int32_t pending_ = 0;
  bool stopping_ = false;
  Erased function_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace kelvora
