#pragma once
// What a cutting run and the estimate need to know of the document's tool path besides its
// bytes: which reader it gets (the classic command sets or standard G-code) and the number in
// the file of its first command line (after an integrated header).

#include <cstdint>

#include "doc/document_data.h"
#include "sim/estimate.h"

namespace kelvora {

// By the document's "OPTION" "GCODE" choice, its file name and the opening of its commands.
bool ToolPathIsStandardGcode(const DocumentData& doc);

// 1, or one more than the lines of the integrated header.
int32_t ToolPathFirstLine(const DocumentData& doc);

// The files of subs the tool path calls: beside the file it came from, then in the document's
// subroutine folders.
gcode::SubroutineFinder SubroutineFinderOf(const DocumentData& doc);

// The estimate's setup for the document: origin and machine from the profile, the grid's scale
// and zoom for the division of arcs, the reader of the tool path.
EstimateSetup EstimateSetupFor(const DocumentData& doc);

}  // namespace kelvora
