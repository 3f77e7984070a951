#pragma once
// The inspections of the cut surface that a cut reports or writes after its run: --measure
// (two points), --section with its CSV table and picture.

#include <optional>
#include <string>

#include "doc/document_data.h"
#include "doc/file_errors.h"
#include "options.h"
#include "sim/surface_measure.h"

namespace kelvora::cli {

// --measure: the figures, or the message why not (a point off the block).
MeasureOutcome MeasureOption(const CutOptions& options, const DocumentData& data);

// --section: the CSV table and the picture. Success without --section. `usage` says that a
// failure is the line's (it misses the block) rather than a file's.
Result WriteSection(const CutOptions& options, const DocumentData& data, bool& usage);

// The CSV text of a section: a header line and one row per cell crossed.
std::string SectionCsv(const SectionProfile& profile);

}  // namespace kelvora::cli
