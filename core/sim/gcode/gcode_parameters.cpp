#include "sim/gcode/gcode_parameters.h"

#include <algorithm>

namespace kelvora::gcode {

Parameters::Parameters() : numbered_(static_cast<size_t>(kHighestParameter) + 1, 0.0), scopes_(1) {}

void Parameters::Reset() {
  std::fill(numbered_.begin(), numbered_.end(), 0.0);
  globals_.clear();
  for (Scope& scope : scopes_) ++scope.generation;
  depth_ = 0;
}

bool Parameters::Named(std::string_view name, double& value) const {
  if (IsGlobal(name)) {
    auto it = globals_.find(name);
    if (it == globals_.end()) return false;
    value = it->second;
    return true;
  }
  const Scope& scope = scopes_[static_cast<size_t>(depth_)];
  const auto it = scope.locals.find(name);
  if (it == scope.locals.end() || it->second.generation != scope.generation) return false;
  value = it->second.value;
  return true;
}

void Parameters::SetNamed(std::string_view name, double value) {
  if (IsGlobal(name)) {
    auto it = globals_.find(name);
    if (it == globals_.end()) {
      globals_.emplace(std::string(name), value);
    } else {
      it->second = value;
    }
    return;
  }
  Scope& scope = scopes_[static_cast<size_t>(depth_)];
  auto it = scope.locals.find(name);
  if (it == scope.locals.end()) it = scope.locals.emplace(std::string(name), Local{}).first;
  it->second = Local{value, scope.generation};
}

bool Parameters::PushCall() {
  if (depth_ >= kDeepestCall) return false;
  ++depth_;
  if (static_cast<size_t>(depth_) == scopes_.size()) scopes_.emplace_back();
  Scope& scope = scopes_[static_cast<size_t>(depth_)];
  ++scope.generation;
  std::copy(numbered_.begin() + 1, numbered_.begin() + 1 + kCallArguments, scope.saved);
  return true;
}

void Parameters::PopCall() {
  if (depth_ == 0) return;
  const Scope& scope = scopes_[static_cast<size_t>(depth_)];
  std::copy(scope.saved, scope.saved + kCallArguments, numbered_.begin() + 1);
  --depth_;
}

}  // namespace kelvora::gcode
