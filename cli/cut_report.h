#pragma once
// The cut command's report on standard output: text for a reader, or one JSON object.

#include "cut_run.h"
#include "doc/document_data.h"
#include "options.h"

namespace kelvora::cli {

void PrintCutReport(const CutOptions& options, const CutFigures& figures, const DocumentData& data);

}  // namespace kelvora::cli
