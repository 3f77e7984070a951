#include "json_report.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace kelvora::cli {

void PrintJson(const Json& report) {
  // Every text is UTF-8 already; replacing instead of throwing keeps a report whatever slips in.
  const std::string line = report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::printf("%s\n", line.c_str());
}

}  // namespace kelvora::cli
