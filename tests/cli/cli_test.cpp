// kelvora-cli end to end: the reports a script relies on, the error paths and the files written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli_fixture.h"

namespace kelvora::cli_test {
namespace {

TEST_F(CliTest, CutsTheDefaultBlockAndReportsHonestFigures) {
  CliRun r = Cli("cut " + Example("pocket.prn") + " --json");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Report(r)["command_set"], "z") << r.out;
  EXPECT_EQ(Number(r, "matX"), 402);
  EXPECT_EQ(Number(r, "matY"), 302);
  EXPECT_EQ(Number(r, "matZ"), 800);
  EXPECT_EQ(Number(r, "scale"), 4);
  EXPECT_EQ(Number(r, "zoom"), 1);
  EXPECT_EQ(Number(r, "resume_remaining"), 0);
  // The pocket is 2 mm deep everywhere it cuts: the footprint of a 3 mm end mill over a
  // 20 x 12 mm path covers about 23 x 15 mm less the rounded corners.
  EXPECT_NEAR(Number(r, "min_height_mm"), -2.0, 1e-6);
  EXPECT_NEAR(Number(r, "removed_mm3"), 2.0 * (23 * 15 - (4 - 3.14159) * 1.5 * 1.5), 8.0);
  EXPECT_GT(Number(r, "seconds"), 0);

  // Options re-dimension the block as the Workpiece Setup dialog does.
  r = Cli("cut " + Example("pocket.prn") + " --workpiece 20,10,5 --resolution 2540 --scale 10 --json");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Number(r, "matX"), 202);
  EXPECT_EQ(Number(r, "matY"), 102);
  EXPECT_EQ(Number(r, "matZ"), 500);
}

TEST_F(CliTest, StopAndResumeGiveTheUninterruptedResult) {
  for (const char* example : {"pocket.prn", "engrave.prn", "relief.prn"}) {
    CliRun whole = Cli("cut " + Example(example) + " --json");
    ASSERT_EQ(whole.status, 0) << whole.err;
    CliRun stopped = Cli("cut " + Example(example) + " --json --stop-after 7");
    ASSERT_EQ(stopped.status, 0) << stopped.err;
    EXPECT_EQ(Report(stopped)["stopped"], true) << example;
    EXPECT_GT(Number(stopped, "resume_remaining"), 0) << example;
    EXPECT_EQ(Number(stopped, "moves"), 7) << example;
    CliRun resumed = Cli("cut " + Example(example) + " --json --stop-after 7 --resume");
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    for (const char* key : {"moves", "seconds", "removed_mm3", "min_height_mm", "resume_remaining"}) {
      EXPECT_EQ(Number(resumed, key), Number(whole, key)) << example << " " << key;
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

// Cutting on one thread, on three, or on all cores (the default) gives the same figures and
// the same picture.
TEST_F(CliTest, CuttingThreadsGiveTheSameCut) {
  for (const char* example : {"pocket.prn", "relief.prn"}) {
    std::string pictures[3];
    double removed[3] = {0, 0, 0}, lowest[3] = {0, 0, 0};
    const char* threads[] = {" --threads 1", " --threads 3", ""};
    for (int k = 0; k < 3; ++k) {
      const std::string out = Path(std::string("threads") + std::to_string(k) + ".bmp");
      CliRun run = Cli("cut " + Example(example) + " --tool ball --scale 1 --json --picture " + out + threads[k]);
      ASSERT_EQ(run.status, 0) << run.err;
      removed[k] = Number(run, "removed_mm3");
      lowest[k] = Number(run, "min_height_mm");
      std::ifstream file(out, std::ios::binary);
      pictures[k].assign(std::istreambuf_iterator<char>(file), {});
    }
    EXPECT_GT(removed[0], 0.0) << example;
    ASSERT_FALSE(pictures[0].empty());
    for (int k = 1; k < 3; ++k) {
      EXPECT_EQ(removed[k], removed[0]) << example << threads[k];
      EXPECT_EQ(lowest[k], lowest[0]) << example << threads[k];
      EXPECT_TRUE(pictures[k] == pictures[0]) << example << threads[k];
    }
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
  EXPECT_EQ(Report(r)["command_set"], "plotter") << r.out;

  // An accepted opening with no command set in the stream: nothing simulated, status 0.
  const std::string empty = Write("nothing.prn", ";;^IN;V 15;" + std::string(60, ' '));
  r = Cli("cut " + empty);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("nothing was simulated"), std::string::npos) << r.out;
  r = Cli("estimate " + empty + " --json");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Report(r)["command_set"].is_null()) << r.out;

  // A workpiece that cannot be: refused with its reason and status 1, nothing cut.
  const std::string flat =
      Write("flat.prn", "ZERANT INTEGRATED TOOL PATH DATA\r\nSIZE=-1,30,20\r\nEND OF HEADER\r\n;;^IN;Z0,0,-8;");
  r = Cli("cut " + flat + " --json");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("The workpiece size -1 x 30 x 20 mm is not possible"), std::string::npos) << r.err;
  const std::string huge = Write("huge.ini", "[MACHINE]\nRESO=9999999\n[MATERIAL]\nFMATX=1000\nFMATY=1000\n");
  r = Cli("cut " + Example("pocket.prn") + " --settings " + huge);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Out of memory."), std::string::npos) << r.err;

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
  EXPECT_EQ(Report(r)["command_set"], "nc") << r.out;
  EXPECT_GT(Number(r, "seconds"), 0);
  EXPECT_GT(Number(r, "distance_mm"), 0);
}

TEST_F(CliTest, SavedConfigurationReopensAndRedoes) {
  const std::string kvd = Path("pocket.kvd");
  ASSERT_EQ(Cli("cut " + Example("pocket.prn") + " --quiet --save " + kvd).status, 0);
  CliRun info = Cli("info " + kvd + " --json");
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(Number(info, "version"), 94);
  EXPECT_EQ(Report(info)["snapshot"], false);
  EXPECT_EQ(Number(info, "tool_path_bytes"), static_cast<double>(fs::file_size(Example("pocket.prn"))));

  // The saved workpiece holds the cut; --redo cuts the stored tool path again into a fresh block.
  CliRun kept = Cli("cut --config " + kvd + " --json");
  EXPECT_EQ(Number(kept, "removed_mm3"), 0);
  EXPECT_NEAR(Number(kept, "min_height_mm"), -2.0, 1e-6);
  CliRun redo = Cli("cut --config " + kvd + " --redo --json");
  CliRun first = Cli("cut " + Example("pocket.prn") + " --json");
  EXPECT_EQ(Number(redo, "removed_mm3"), Number(first, "removed_mm3"));

  const std::string bmp = Path("pocket.bmp");
  ASSERT_EQ(Cli("render " + kvd + " --picture " + bmp).status, 0);
  // 402 x 302 plan view: rows of 1208 bytes.
  EXPECT_EQ(fs::file_size(bmp), 1208u * 302u + 54u);
}

TEST_F(CliTest, TexturePicturesAreMappedAsTheFlagsSayAndBadOnesRefused) {
  // Any picture serves as a texture: take a relief picture of a cut block.
  const std::string texture = Path("texture.bmp");
  ASSERT_EQ(Cli("cut " + Example("relief.prn") + " --quiet --view relief1 --picture " + texture).status, 0);
  const std::string plain = Path("plain.bmp");
  ASSERT_EQ(Cli("cut " + Example("pocket.prn") + " --quiet --picture " + plain).status, 0);
  const std::string plainPixels = ReadFile(plain);
  // Bit 0 of the flags turns mapping on; --texture alone turns it on.
  const struct {
    const char* flags;
    bool mapped;
  } cases[] = {{"", true},
               {" --texture-flags 3", true},
               {" --texture-flags 1", true},
               {" --texture-flags 2", false},
               {" --texture-flags 0", false}};
  std::string mappedPixels;
  for (const auto& c : cases) {
    const std::string mapped = Path("mapped.bmp");
    const CliRun r =
        Cli("cut " + Example("pocket.prn") + " --quiet --texture " + texture + c.flags + " --picture " + mapped);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string pixels = ReadFile(mapped);
    EXPECT_EQ(pixels.size(), plainPixels.size()) << c.flags;
    EXPECT_EQ(pixels != plainPixels, c.mapped) << c.flags;
    if (c.mapped) mappedPixels = pixels;
  }

  // The same picture as a PNG file maps to the same pixels: the CLI reads pictures as Texture
  // Setup does.
  const std::string png = Path("texture.png");
  ASSERT_EQ(Cli("cut " + Example("relief.prn") + " --quiet --view relief1 --picture " + png).status, 0);
  const std::string fromPng = Path("from_png.bmp");
  CliRun r =
      Cli("cut " + Example("pocket.prn") + " --quiet --texture " + png + " --texture-flags 1 --picture " + fromPng);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(fromPng), mappedPixels);

  const std::string notBmp = Write("not.bmp", "this is no picture");
  r = Cli("cut " + Example("pocket.prn") + " --texture " + notBmp);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("kelvora-cli cut: cannot read " + notBmp + " as a picture"), std::string::npos) << r.err;
  // render draws through a cut, but its messages are its own.
  const std::string kvd = Path("pocket.kvd");
  ASSERT_EQ(Cli("cut " + Example("pocket.prn") + " --quiet --save " + kvd).status, 0);
  r = Cli("render " + kvd + " --texture " + notBmp + " --picture " + Path("r.bmp"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("kelvora-cli render: cannot read " + notBmp + " as a picture"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("kelvora-cli cut:"), std::string::npos) << r.err;
}

TEST_F(CliTest, AToolThatRemovesNothingIsNamedOnStandardError) {
  const struct {
    std::string arguments;
    const char* said;  // nullptr: nothing said
  } cases[] = {
      {"--tool custom", "kelvora-cli cut: The custom tool's profile describes no cutting surface"},
      {"--tool custom --tool-profile \"0,0;1.5,0.5;\"", nullptr},
      {"--tool ball", nullptr},
  };
  for (const auto& c : cases) {
    const CliRun r = Cli("cut " + Example("pocket.prn") + " --json " + c.arguments);
    EXPECT_EQ(r.status, 0) << c.arguments << r.err;
    if (c.said == nullptr) {
      EXPECT_EQ(r.err.find("removes no material"), std::string::npos) << c.arguments << r.err;
    } else {
      EXPECT_EQ(r.err.rfind(c.said, 0), 0u) << c.arguments << r.err;
    }
    EXPECT_TRUE(Report(r).is_object()) << c.arguments;
  }
  // Kind 3 kept without its profile: the square end mill, and said so.
  const std::string settings = Write("kelvora.ini", "[TOOL]\nKIND=3\n");
  const CliRun r = Cli("cut " + Example("pocket.prn") + " --json --settings " + settings);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("has no profile, so the square end mill is used instead"), std::string::npos) << r.err;
  EXPECT_GT(Report(r)["removed_mm3"].get<double>(), 0.0);
}

}  // namespace
}  // namespace kelvora::cli_test
