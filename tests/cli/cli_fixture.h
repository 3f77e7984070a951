#pragma once
// Runs kelvora-cli as a script would: in a scratch folder of its own, standard output and
// standard error captured, JSON reports parsed.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace kelvora::cli_test {

namespace fs = std::filesystem;

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Canonical, so that the full paths in messages can be predicted.
    const fs::path scratch =
        fs::temp_directory_path() / ("kelvora_cli_test_" + std::to_string(::getpid()) + "_" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(scratch);
    dir_ = fs::canonical(scratch);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  static std::string Example(const std::string& name) { return std::string(KELVORA_SOURCE_DIR) + "/examples/" + name; }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // `text` with {prn} replaced by the pocket example and {dir} by the scratch folder.
  std::string Expand(std::string text) const {
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"{prn}", Example("pocket.prn")},
                                      std::pair<std::string, std::string>{"{dir}", dir_.string()}}) {
      for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
        text.replace(at, name.size(), value);
      }
    }
    return text;
  }

  // Runs in the scratch folder, so relative paths in `arguments` are inside it.
  CliRun Cli(const std::string& arguments) const {
    const std::string errFile = Path("stderr.txt");
    const std::string command =
        "cd '" + dir_.string() + "' && " + std::string(KELVORA_CLI) + " " + arguments + " 2>'" + errFile + "'";
    CliRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = ReadFile(errFile);
    return run;
  }

  // The report on standard output; parsing fails on anything but one valid UTF-8 JSON value.
  static nlohmann::json Report(const CliRun& run) {
    try {
      return nlohmann::json::parse(run.out);
    } catch (const nlohmann::json::exception& e) {
      ADD_FAILURE() << e.what() << " in " << run.out << run.err;
      return nlohmann::json::object();
    }
  }

  // The number under `key` in a report.
  static double Number(const CliRun& run, const std::string& key) {
    const nlohmann::json report = Report(run);
    const auto it = report.find(key);
    if (it == report.end() || !it->is_number()) {
      ADD_FAILURE() << key << " is no number in " << run.out;
      return 0.0;
    }
    return it->get<double>();
  }

  fs::path dir_;
};

}  // namespace kelvora::cli_test
