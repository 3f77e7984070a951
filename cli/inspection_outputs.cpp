#include "inspection_outputs.h"

#include <cstdio>

#include "doc/atomic_file.h"
#include "qt/picture_file.h"
#include "render2d/section_picture.h"

namespace kelvora::cli {
namespace {

constexpr int32_t kSectionPictureWidth = 900;
constexpr int32_t kSectionPictureHeight = 300;

}  // namespace

MeasureOutcome MeasureOption(const CutOptions& o, const DocumentData& d) {
  const std::array<double, 4>& m = *o.measure;
  return MeasureBetween(SurfaceFrameOf(d.workpiece, d.profile), {m[0], m[1]}, {m[2], m[3]});
}

std::string SectionCsv(const SectionProfile& profile) {
  std::string text = "distance_mm,x_mm,y_mm,height_mm,depth_mm\n";
  char row[160];
  for (const SectionSample& s : profile.samples) {
    std::snprintf(row, sizeof row, "%.4f,%.4f,%.4f,%.4f,%.4f\n", s.distanceMm, s.xMm, s.yMm, s.heightMm, s.depthMm);
    text += row;
  }
  return text;
}

Result WriteSection(const CutOptions& o, const DocumentData& d, bool& usage) {
  usage = false;
  if (!o.section) return Result::Success();
  const std::array<double, 4>& line = *o.section;
  const SectionProfile profile =
      SectionAlong(SurfaceFrameOf(d.workpiece, d.profile), {line[0], line[1]}, {line[2], line[3]});
  if (!profile.ok) {
    usage = true;
    return Result::Failure("--section: " + profile.message);
  }
  if (o.sectionCsv) {
    const std::string text = SectionCsv(profile);
    const Result written = WriteFileAtomically(*o.sectionCsv, text.data(), text.size());
    if (!written.ok) return written;
  }
  if (o.sectionPicture) {
    std::string message;
    if (!WritePicture(DrawSectionPicture(profile, kSectionPictureWidth, kSectionPictureHeight), *o.sectionPicture,
                      message)) {
      return Result::Failure(message);
    }
  }
  return Result::Success();
}

}  // namespace kelvora::cli
