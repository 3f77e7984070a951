#include "check_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace kelvora::cli {
namespace {

// `count` numbers separated by ',' (blanks around them allowed); nothing for any other text.
std::optional<std::vector<float>> ReadNumbers(const std::string& text, size_t count) {
  std::vector<float> values;
  size_t at = 0;
  for (;;) {
    const size_t comma = text.find(',', at);
    std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    while (!part.empty() && part.front() == ' ') part.erase(part.begin());
    while (!part.empty() && part.back() == ' ') part.pop_back();
    float value = 0.0f;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || !std::isfinite(value)) {
      return std::nullopt;
    }
    values.push_back(value);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  if (values.size() != count) return std::nullopt;
  return values;
}

CLI::Validator Lengths(size_t count, bool positive, const std::string& what) {
  return CLI::Validator(
      [=](const std::string& text) -> std::string {
        const auto values = ReadNumbers(text, count);
        if (!values) return "must be " + what;
        for (float v : *values) {
          if (positive && !(v > 0.0f && v <= kLongestAssemblyLength)) return "must be " + what;
        }
        return {};
      },
      "");
}

CLI::Validator Length() {
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        const auto value = ReadNumbers(text, 1);
        if (!value || !((*value)[0] > 0.0f) || (*value)[0] > kLongestAssemblyLength) {
          return "must be a length in mm above 0 and at most 1000";
        }
        return {};
      },
      "");
}

std::string KindList() {
  std::string names;
  for (CheckKind kind : kCheckKinds) names += std::string(names.empty() ? "" : ",") + CheckKindName(kind);
  return names;
}

}  // namespace

void AddCheckOptions(CLI::App& command, CheckOptions& o) {
  const char* group = "Checks before the machine";
  auto length = [&](const char* name, std::optional<float>& target, const char* help) {
    command
        .add_option_function<std::string>(
            name, [&target](const std::string& text) { target = (*ReadNumbers(text, 1))[0]; }, help)
        ->option_text("MM")
        ->check(Length())
        ->group(group);
  };
  length("--flute-length", o.assembly.fluteLength, "the tool cuts this far up from its tip; above it the shank");
  length("--shank-dia", o.assembly.shankDiameter, "shank diameter above the flutes (default: the tool's)");
  length("--stick-out", o.assembly.stickOut, "from the tip to the holder's bottom");
  command
      .add_option_function<std::string>(
          "--holder", [&o](const std::string& text) { o.assembly.holder = ReadHolderText(text).holder; },
          "the holder from its bottom up: bottom diameter, top diameter, height of each section")
      ->option_text("\"D0,D1,H;...\"")
      ->check(CLI::Validator(
          [](const std::string& text) {
            const HolderRead read = ReadHolderText(text);
            if (!read.ok) return read.message;
            return read.holder.empty() ? std::string("needs at least one section D0,D1,H") : std::string();
          },
          ""))
      ->group(group);
  command
      .add_option_function<std::vector<std::string>>(
          "--fixture",
          [&o](const std::vector<std::string>& boxes) {
            o.fixtures.clear();
            for (const std::string& text : boxes) {
              const std::vector<float> v = *ReadNumbers(text, 6);
              o.fixtures.push_back(MakeFixtureBox(v[0], v[1], v[2], v[3], v[4], v[5]));
            }
          },
          "a clamp or vice the tool must not enter: a box in tool-path mm (several allowed)")
      ->option_text("X0,Y0,Z0,X1,Y1,Z1")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->check(Lengths(6, false, "six numbers X0,Y0,Z0,X1,Y1,Z1 in mm"))
      ->group(group);
  command
      .add_option_function<std::string>(
          "--travel",
          [&o](const std::string& text) {
            const std::vector<float> v = *ReadNumbers(text, 3);
            o.travel = std::array<float, 3>{v[0], v[1], v[2]};
          },
          "the machine's travel in mm: X and Y from 0 in tool-path coordinates, Z above the block's bottom")
      ->option_text("X,Y,Z")
      ->check(Lengths(3, true, "three lengths X,Y,Z in mm above 0 and at most 1000"))
      ->group(group);
  command.add_flag("--check-table", o.table, "report moves whose tip goes below the block's bottom")->group(group);
  command
      .add_option_function<std::string>(
          "--fail-on",
          [&o](const std::string& text) {
            o.failOn.clear();
            size_t at = 0;
            for (;;) {
              const size_t comma = text.find(',', at);
              o.failOn.push_back(*CheckKindNamed(text.substr(at, comma - at)));
              if (comma == std::string::npos) break;
              at = comma + 1;
            }
            for (CheckKind kind : o.failOn) o.table = o.table || kind == CheckKind::kTable;
          },
          "exit with status 3 when any of these checks finds something")
      ->option_text(KindList())
      ->check(CLI::Validator(
          [](const std::string& text) {
            size_t at = 0;
            for (;;) {
              const size_t comma = text.find(',', at);
              const std::string name = text.substr(at, comma - at);
              if (!CheckKindNamed(name)) return "'" + name + "' is none of " + KindList();
              if (comma == std::string::npos) return std::string();
              at = comma + 1;
            }
          },
          ""))
      ->group(group);
}

void CheckCheckOptions(const CheckOptions& o) {
  if (o.assembly.shankDiameter && !o.assembly.fluteLength) {
    throw CLI::ValidationError("--shank-dia needs --flute-length: the shank starts where the flutes end");
  }
  if (!o.assembly.holder.empty() && !o.assembly.stickOut) {
    throw CLI::ValidationError("--holder needs --stick-out: the holder starts that far above the tip");
  }
}

RunChecksSetup ChecksSetupOf(const CheckOptions& o) {
  RunChecksSetup setup;
  setup.assembly = o.assembly;
  setup.fixtures = o.fixtures;
  setup.travel = o.travel;
  setup.table = o.table;
  return setup;
}

void PrintChecksText(const std::vector<CheckSummary>& summaries) {
  for (const CheckSummary& s : summaries) {
    char label[32];
    std::snprintf(label, sizeof label, "Check %s:", CheckKindName(s.kind));
    std::printf("%-18s%lld move%s, %.3f mm^3", label, static_cast<long long>(s.moves), s.moves == 1 ? "" : "s",
                s.volumeMm3);
    if (s.first) std::printf(", first at line %d, byte %d", s.first->line, s.first->offset);
    std::printf("\n");
  }
}

}  // namespace kelvora::cli
