// kelvora-cli's cutting graphs as CSV and its PDF page of the picture, end to end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace kelvora::cli_test {
namespace {

struct CsvRow {
  int index = 0;
  double seconds = 0, volume = 0, length = 0;
};

std::vector<CsvRow> ReadCsv(const std::string& text, std::string& header) {
  std::istringstream in(text);
  std::getline(in, header);
  std::vector<CsvRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    CsvRow row;
    char c1 = 0, c2 = 0, c3 = 0;
    std::istringstream fields(line);
    fields >> row.index >> c1 >> row.seconds >> c2 >> row.volume >> c3 >> row.length;
    EXPECT_TRUE(fields && c1 == ',' && c2 == ',' && c3 == ',') << line;
    rows.push_back(row);
  }
  return rows;
}

TEST_F(CliTest, GraphCsvHoldsOneRowPerIntervalOfTheRun) {
  for (const double interval : {1.0, 0.2}) {
    const std::string csv = Path("graphs.csv");
    const std::string intervalText = interval == 1.0 ? "" : " --interval 0.2";
    CliRun r = Cli("cut " + Example("pocket.prn") + " --json --graph-csv graphs.csv" + intervalText);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Report(r)["accounting"], true);  // the graphs made the run take the accounting form
    std::string header;
    const std::vector<CsvRow> rows = ReadCsv(ReadFile(csv), header);
    EXPECT_EQ(header, "index,seconds,volume_mm3,blade_length_mm");
    // One sample per whole interval of the run's 30 seconds.
    const double seconds = Number(r, "seconds");
    EXPECT_NEAR(static_cast<double>(rows.size()), std::floor(seconds / interval), 1.0) << interval;
    double volume = 0, longest = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].index, static_cast<int>(i) + 1);
      EXPECT_NEAR(rows[i].seconds, rows[i].index * interval, 1e-9);
      EXPECT_GE(rows[i].volume, 0.0);
      volume += rows[i].volume;
      longest = std::max(longest, rows[i].length);
    }
    // The pocket is cut about 1 mm at a time, 2 mm deep; the samples add up to the volume
    // removed but for the part of the last interval that ended no sample.
    EXPECT_GE(longest, 1.0 - 1e-4);
    EXPECT_LE(longest, 2.0 + 1e-4);
    EXPECT_LE(volume, Number(r, "removed_mm3") + 0.01);
    EXPECT_GT(volume, 0.9 * Number(r, "removed_mm3"));
  }
}

// A step that lasts several intervals gives the volume graph its sample and the empty ones
// after it before the blade-length graph gets the same indices: each index is still one row.
TEST_F(CliTest, GraphCsvHasOneRowPerIndexWhenAStepSpansSeveralIntervals) {
  const struct {
    const char* bytes;
    const char* interval;
    size_t rows;
    std::vector<int> cutRows;  // indices whose row has volume and blade length
  } cases[] = {
      // 2.5 mm/s over 0.4 mm steps: every step spans four intervals of 0.1 s.
      {";;^IN;V 2.5;Z400,400,40;Z400,397,-80;", "0.1", 12, {5, 9}},
      // Both steps within the first second.
      {";;^IN;V 2.5;Z400,400,40;Z400,397,-80;", "1", 1, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bytes) + " every " + c.interval + " s");
    const std::string prn = Write("step.prn", c.bytes);
    const CliRun r = Cli("cut " + prn + " --quiet --graph-csv g.csv --interval " + c.interval);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string header;
    const std::vector<CsvRow> rows = ReadCsv(ReadFile(Path("g.csv")), header);
    ASSERT_EQ(rows.size(), c.rows);
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].index, static_cast<int>(i) + 1);
      const bool cut = std::find(c.cutRows.begin(), c.cutRows.end(), rows[i].index) != c.cutRows.end();
      EXPECT_EQ(rows[i].volume > 0.0, cut) << "row " << rows[i].index;
      EXPECT_EQ(rows[i].length > 0.0, cut) << "row " << rows[i].index;
    }
  }
}

// The report names the form the run took, whether --accounting or the cutting graphs of
// --graph-csv asked for the accounting form.
TEST_F(CliTest, ReportSaysWhichFormTheRunTook) {
  const std::string prn = Write("step.prn", ";;^IN;V 2.5;Z400,400,40;Z400,397,-80;");
  const struct {
    const char* options;
    bool accounting;
  } cases[] = {{"", false}, {" --accounting", true}, {" --graph-csv g.csv", true}};
  for (const auto& c : cases) {
    const CliRun r = Cli("cut " + prn + " --json" + c.options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Report(r)["accounting"], c.accounting) << c.options;
  }
}

TEST_F(CliTest, GraphAndPrintOptionsAreChecked) {
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--graph-csv g.csv --interval 0.3", "--interval: must be one of 0.1, 0.2, 0.5, 1, 2, 5, 10, 30, 60, 120"},
      {"--interval 2", "--interval requires --graph-csv"},
      {"--pdf p.pdf --print-offset 1200", "--print-offset: needs two whole numbers X,Y of 0 or more"},
      {"--pdf p.pdf --print-offset 1,2,3", "--print-offset: needs two whole numbers"},
      {"--pdf p.pdf --print-offset -5,0", "--print-offset: needs two whole numbers"},
      {"--pdf p.pdf --print-scale 0", "--print-scale: must be a positive number"},
      {"--print-scale 2", "--print-scale requires --pdf"},
  };
  for (const auto& c : cases) {
    const CliRun r = Cli("cut " + Example("pocket.prn") + " " + c.arguments);
    EXPECT_EQ(r.status, 2) << c.arguments;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
  }
  const CliRun unwritable = Cli("cut " + Example("pocket.prn") + " --quiet --pdf " + Path("no/such/folder/p.pdf"));
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("p.pdf"), std::string::npos) << unwritable.err;
}

// A 24-bit BMP file's pixel, rows counted from the top: red, green, blue.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
Rgb BmpPixel(const std::string& bmp, int width, int height, int x, int row) {
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  const size_t at = 54 + static_cast<size_t>(height - 1 - row) * stride + static_cast<size_t>(x) * 3;
  return {static_cast<uint8_t>(bmp[at + 2]), static_cast<uint8_t>(bmp[at + 1]), static_cast<uint8_t>(bmp[at])};
}

// A binary PPM file (P6) as pdftoppm writes it.
struct Ppm {
  int width = 0, height = 0;
  std::string pixels;
  Rgb At(int x, int y) const {
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return {static_cast<uint8_t>(pixels[at]), static_cast<uint8_t>(pixels[at + 1]),
            static_cast<uint8_t>(pixels[at + 2])};
  }
};
Ppm ReadPpm(const std::string& bytes) {
  Ppm ppm;
  std::istringstream in(bytes);
  std::string magic;
  int maximum = 0;
  in >> magic >> ppm.width >> ppm.height >> maximum;
  in.get();
  if (magic != "P6" || maximum != 255) return {};
  ppm.pixels = bytes.substr(static_cast<size_t>(in.tellg()));
  if (ppm.pixels.size() != static_cast<size_t>(ppm.width) * ppm.height * 3) return {};
  return ppm;
}

TEST_F(CliTest, PdfPageShowsThePictureAtTheOffsetAndScale) {
  // A 202 x 152 block; its plan view prints 201 x 151 pixels (not the last column nor the
  // first cell row). At 96 per inch on the screen and 1200 on the page, the scale 1.92 makes
  // each picture pixel 24 printer pixels, shown by poppler at 200 per inch as 4 x 4 pixels
  // without smoothing. The offset 2400,1200 is 400,200 rendered pixels from the corner of the
  // printable area, which the page's 10-point margins put at 27.78,27.78.
  const std::string pocket = "cut " + Example("pocket.prn") + " --workpiece 20,15,5 --quiet";
  CliRun r = Cli(pocket + " --picture plan.bmp --pdf plan.pdf --print-offset 2400,1200 --print-scale 1.92");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  const std::string bmp = ReadFile(Path("plan.bmp"));
  ASSERT_GT(bmp.size(), 54u);
  const int width = static_cast<int32_t>(static_cast<uint8_t>(bmp[18]) | static_cast<uint8_t>(bmp[19]) << 8);
  const int height = static_cast<int32_t>(static_cast<uint8_t>(bmp[22]) | static_cast<uint8_t>(bmp[23]) << 8);
  ASSERT_EQ(width, 202);
  ASSERT_EQ(height, 152);

  const double margin = 200.0 * 10.0 / 72.0, left = margin + 400.0, top = margin + 200.0;
  const int cropX = static_cast<int>(left) - 8, cropY = static_cast<int>(top) - 8;
  const int cropW = 4 * 201 + 16, cropH = 4 * 151 + 16;
  const std::string command = "pdftoppm -r 200 -x " + std::to_string(cropX) + " -y " + std::to_string(cropY) + " -W " +
                              std::to_string(cropW) + " -H " + std::to_string(cropH) + " -singlefile '" +
                              Path("plan.pdf") + "' '" + Path("page") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << "pdftoppm (poppler-utils) is needed";
  const Ppm page = ReadPpm(ReadFile(Path("page.ppm")));
  ASSERT_EQ(page.width, cropW);
  ASSERT_EQ(page.height, cropH);
  int wrong = 0;
  for (int row = 0; row < 151; ++row) {
    for (int x = 0; x < 201; ++x) {
      const Rgb got = page.At(static_cast<int>(left + 4 * x + 2) - cropX, static_cast<int>(top + 4 * row + 2) - cropY);
      if (!(got == BmpPixel(bmp, width, height, x, row)) && ++wrong <= 5) {
        ADD_FAILURE() << "picture pixel " << x << "," << row;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  const Rgb white{255, 255, 255};
  EXPECT_EQ(page.At(4, cropH / 2), white);          // left of the picture
  EXPECT_EQ(page.At(cropW - 4, cropH / 2), white);  // right of it
  EXPECT_EQ(page.At(cropW / 2, cropH - 4), white);  // below it

  // An offset that would leave the page is brought back, as Print does, and said so: the
  // printable width of 9583 less the picture's 2513.
  r = Cli(pocket + " --pdf wide.pdf --print-offset 9000,0");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("did not fit the page: printed at 7070,0 with scale 1"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kelvora::cli_test
