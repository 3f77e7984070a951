#include "render3d/parallel_parts.h"

#include <system_error>
#include <thread>
#include <vector>

namespace kelvora {

void RunParts(int32_t count, const std::function<void(int32_t)>& part) {
  if (count <= 1) {
    if (count == 1) part(0);
    return;
  }
  std::vector<std::thread> workers;
  std::vector<int32_t> leftOver;
  workers.reserve(static_cast<size_t>(count - 1));
  for (int32_t i = 1; i < count; ++i) {
    try {
      workers.emplace_back(part, i);
    } catch (const std::system_error&) {
      leftOver.push_back(i);
    }
  }
  part(0);
  for (int32_t i : leftOver) part(i);
  for (std::thread& worker : workers) worker.join();
}

}  // namespace kelvora
