#pragma once
// The outcome of an operation the user asked for: it worked, or here is the message to show.
// Failures are values, never exceptions, so that nothing is left half-changed behind them.

#include <string>
#include <utility>

namespace kelvora {

struct Result {
  bool ok = true;
  std::string message;  // for the user; empty on success (and on a cancel, which is no failure)

  static Result Success() { return {}; }
  static Result Failure(std::string text) { return {false, std::move(text)}; }
};

}  // namespace kelvora
