#pragma once
// Command-line parsing for kelvora-cli: a command word, positional arguments and options of
// the form --name or --name VALUE (also --name=VALUE). Unknown options are errors.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kelvora::cli {

struct OptionSpec {
  std::set<std::string> flags;      // options without a value
  std::set<std::string> withValue;  // options that take one value
};

class Arguments {
 public:
  // Returns false and sets error for unknown options or a missing value.
  bool Parse(const std::vector<std::string>& args, const OptionSpec& spec, std::string& error);

  const std::vector<std::string>& Positional() const { return positional_; }
  bool Has(const std::string& name) const { return flags_.count(name) != 0 || values_.count(name) != 0; }
  std::optional<std::string> Value(const std::string& name) const;

 private:
  std::vector<std::string> positional_;
  std::set<std::string> flags_;
  std::map<std::string, std::string> values_;
};

// Parsing of option values; false on malformed text or trailing characters.
bool ParseInt(const std::string& text, int& value);
bool ParseFloat(const std::string& text, float& value);
// "X,Y,Z" (exactly three numbers).
bool ParseTriple(const std::string& text, float (&values)[3]);

}  // namespace kelvora::cli
