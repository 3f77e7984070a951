#include "arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace kelvora::cli {

bool Arguments::Parse(const std::vector<std::string>& args, const OptionSpec& spec, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
      positional_.push_back(a);
      continue;
    }
    std::string name = a.substr(2);
    std::optional<std::string> inlineValue;
    if (auto eq = name.find('='); eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (spec.flags.count(name) != 0) {
      if (inlineValue) {
        error = "option --" + name + " takes no value";
        return false;
      }
      flags_.insert(name);
    } else if (spec.withValue.count(name) != 0) {
      if (inlineValue) {
        values_[name] = *inlineValue;
      } else if (i + 1 < args.size()) {
        values_[name] = args[++i];
      } else {
        error = "option --" + name + " needs a value";
        return false;
      }
    } else {
      error = "unknown option --" + name;
      return false;
    }
  }
  return true;
}

std::optional<std::string> Arguments::Value(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool ParseInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < -2147483647L || v > 2147483647L) return false;
  value = static_cast<int>(v);
  return true;
}

bool ParseFloat(const std::string& text, float& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ParseTriple(const std::string& text, float (&values)[3]) {
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    size_t comma = text.find(',', start);
    if ((i < 2) != (comma != std::string::npos)) return false;
    std::string part = text.substr(start, i < 2 ? comma - start : std::string::npos);
    if (!ParseFloat(part, values[i])) return false;
    start = comma + 1;
  }
  return true;
}

}  // namespace kelvora::cli
