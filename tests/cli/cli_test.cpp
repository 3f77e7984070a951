// kelvora-cli end to end: the reports a script relies on, the error paths and the files written.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kelvora_cli_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  static std::string Example(const std::string& name) { return std::string(KELVORA_SOURCE_DIR) + "/examples/" + name; }

  CliRun Cli(const std::string& arguments) const {
    const std::string errFile = Path("stderr.txt");
    const std::string command = std::string(KELVORA_CLI) + " " + arguments + " 2>" + errFile;
    CliRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    return run;
  }

  // The number after "key": in a flat JSON object.
  static double Number(const std::string& json, const std::string& key) {
    std::smatch m;
    const std::regex re("\"" + key + "\": (-?[0-9.eE+-]+)");
    EXPECT_TRUE(std::regex_search(json, m, re)) << key << " missing in " << json;
    return m.empty() ? 0.0 : std::stod(m[1]);
  }

  fs::path dir_;
};

TEST_F(CliTest, CutsTheDefaultBlockAndReportsHonestFigures) {
  CliRun r = Cli("cut " + Example("pocket.prn") + " --json");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"command_set\": \"z\""), std::string::npos) << r.out;
  EXPECT_EQ(Number(r.out, "matX"), 402);
  EXPECT_EQ(Number(r.out, "matY"), 302);
  EXPECT_EQ(Number(r.out, "matZ"), 800);
  EXPECT_EQ(Number(r.out, "scale"), 4);
  EXPECT_EQ(Number(r.out, "zoom"), 1);
  EXPECT_EQ(Number(r.out, "resume_remaining"), 0);
  // The pocket is 2 mm deep everywhere it cuts: the footprint of a 3 mm end mill over a
  // 20 x 12 mm path covers about 23 x 15 mm less the rounded corners.
  EXPECT_NEAR(Number(r.out, "min_height_mm"), -2.0, 1e-6);
  EXPECT_NEAR(Number(r.out, "removed_mm3"), 2.0 * (23 * 15 - (4 - 3.14159) * 1.5 * 1.5), 8.0);
  EXPECT_GT(Number(r.out, "seconds"), 0);

  // Options re-dimension the block as the Workpiece Setup dialog does.
  r = Cli("cut " + Example("pocket.prn") + " --workpiece 20,10,5 --resolution 2540 --scale 10 --json");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Number(r.out, "matX"), 202);
  EXPECT_EQ(Number(r.out, "matY"), 102);
  EXPECT_EQ(Number(r.out, "matZ"), 500);
}

TEST_F(CliTest, StopAndResumeGiveTheUninterruptedResult) {
  for (const char* example : {"pocket.prn", "engrave.prn", "relief.prn"}) {
    CliRun whole = Cli("cut " + Example(example) + " --json");
    ASSERT_EQ(whole.status, 0) << whole.err;
    CliRun stopped = Cli("cut " + Example(example) + " --json --stop-after 7");
    ASSERT_EQ(stopped.status, 0) << stopped.err;
    EXPECT_NE(stopped.out.find("\"stopped\": true"), std::string::npos) << example;
    EXPECT_GT(Number(stopped.out, "resume_remaining"), 0) << example;
    EXPECT_EQ(Number(stopped.out, "moves"), 7) << example;
    CliRun resumed = Cli("cut " + Example(example) + " --json --stop-after 7 --resume");
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    for (const char* key : {"moves", "seconds", "removed_mm3", "min_height_mm", "resume_remaining"}) {
      EXPECT_EQ(Number(resumed.out, key), Number(whole.out, key)) << example << " " << key;
    }
  }
}

TEST_F(CliTest, AnimatedRunPaintsTheSamePictureAsOneRedraw) {
  for (const char* view : {"plan", "relief0", "relief1", "relief2", "relief3"}) {
    const std::string a = Path(std::string(view) + "_a.bmp");
    const std::string b = Path(std::string(view) + "_b.bmp");
    ASSERT_EQ(Cli("cut " + Example("relief.prn") + " --tool ball --quiet --view " + view + " --picture " + a).status,
              0);
    ASSERT_EQ(Cli("cut " + Example("relief.prn") + " --tool ball --quiet --animate --view " + view + " --picture " + b)
                  .status,
              0);
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::string ba((std::istreambuf_iterator<char>(fa)), {}), bb((std::istreambuf_iterator<char>(fb)), {});
    ASSERT_FALSE(ba.empty());
    EXPECT_TRUE(ba == bb) << view;
  }
}

TEST_F(CliTest, FailuresGetClearMessages) {
  const std::string missing = Path("missing.prn");
  CliRun r = Cli("cut " + missing);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find(missing + " was not found."), std::string::npos) << r.err;

  // A plotter file without the accepted opening is refused unless the lenient setting is on.
  const std::string bare = Write("bare.prn", "IN;PU0,0;PD400,0;PU0,0;" + std::string(60, ' '));
  r = Cli("cut " + bare);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("Unexpected file format."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("LENIENT"), std::string::npos) << r.err;
  r = Cli("cut " + bare + " --lenient --json");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"command_set\": \"plotter\""), std::string::npos) << r.out;

  // An accepted opening with no command set in the stream: nothing simulated, status 0.
  const std::string empty = Write("nothing.prn", ";;^IN;V 15;" + std::string(60, ' '));
  r = Cli("cut " + empty);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("nothing was simulated"), std::string::npos) << r.out;
  r = Cli("estimate " + empty + " --json");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\"command_set\": null"), std::string::npos) << r.out;

  EXPECT_EQ(Cli("cut " + Example("pocket.prn") + " --tool drill").status, 2);
  EXPECT_EQ(Cli("cut " + Example("pocket.prn") + " --workpiece 40,30").status, 2);
  EXPECT_EQ(Cli("cut " + Example("pocket.prn") + " --picture " + Path("no/such/folder/p.bmp")).status, 1);
}

TEST_F(CliTest, EstimatePrintsTheDialogFields) {
  CliRun r = Cli("estimate " + Example("pocket.prn"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Estimated Cutting Time: 0:01"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Total Movement Distance: "), std::string::npos);
  EXPECT_NE(r.out.find(" mm"), std::string::npos);
  r = Cli("estimate " + Example("pocket.prn") + " --inch");
  EXPECT_NE(r.out.find(" inch"), std::string::npos) << r.out;
  r = Cli("estimate " + Example("relief.prn") + " --json");
  EXPECT_NE(r.out.find("\"command_set\": \"nc\""), std::string::npos) << r.out;
  EXPECT_GT(Number(r.out, "seconds"), 0);
  EXPECT_GT(Number(r.out, "distance_mm"), 0);
}

TEST_F(CliTest, SavedConfigurationReopensAndRedoes) {
  const std::string kvd = Path("pocket.kvd");
  ASSERT_EQ(Cli("cut " + Example("pocket.prn") + " --quiet --save " + kvd).status, 0);
  CliRun info = Cli("info " + kvd + " --json");
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(Number(info.out, "version"), 94);
  EXPECT_NE(info.out.find("\"snapshot\": false"), std::string::npos);
  EXPECT_EQ(Number(info.out, "tool_path_bytes"), static_cast<double>(fs::file_size(Example("pocket.prn"))));

  // The saved workpiece holds the cut; --redo cuts the stored tool path again into a fresh block.
  CliRun kept = Cli("cut --config " + kvd + " --json");
  EXPECT_EQ(Number(kept.out, "removed_mm3"), 0);
  EXPECT_NEAR(Number(kept.out, "min_height_mm"), -2.0, 1e-6);
  CliRun redo = Cli("cut --config " + kvd + " --redo --json");
  CliRun first = Cli("cut " + Example("pocket.prn") + " --json");
  EXPECT_EQ(Number(redo.out, "removed_mm3"), Number(first.out, "removed_mm3"));

  const std::string bmp = Path("pocket.bmp");
  ASSERT_EQ(Cli("render " + kvd + " --picture " + bmp).status, 0);
  // 402 x 302 plan view: rows of 1208 bytes.
  EXPECT_EQ(fs::file_size(bmp), 1208u * 302u + 54u);
}

TEST_F(CliTest, TexturePicturesAreMappedAndBadOnesRefused) {
  // Any 24-bit BMP serves as a texture: take a relief picture of a cut block.
  const std::string texture = Path("texture.bmp");
  ASSERT_EQ(Cli("cut " + Example("relief.prn") + " --quiet --view relief1 --picture " + texture).status, 0);
  const std::string plain = Path("plain.bmp");
  const std::string mapped = Path("mapped.bmp");
  ASSERT_EQ(Cli("cut " + Example("pocket.prn") + " --quiet --picture " + plain).status, 0);
  CliRun r = Cli("cut " + Example("pocket.prn") + " --quiet --texture " + texture + " --texture-flags 2 --picture " +
                 mapped);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fs::file_size(plain), fs::file_size(mapped));
  std::ifstream a(plain, std::ios::binary), b(mapped, std::ios::binary);
  const std::string pa((std::istreambuf_iterator<char>(a)), {}), pb((std::istreambuf_iterator<char>(b)), {});
  EXPECT_NE(pa, pb);

  const std::string notBmp = Write("not.bmp", "this is no picture");
  r = Cli("cut " + Example("pocket.prn") + " --texture " + notBmp);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(notBmp), std::string::npos) << r.err;
}

}  // namespace
