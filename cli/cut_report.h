#pragma once
// The cut command's report on standard output: text for a reader, or one JSON object.

#include "cut_run.h"
#include "doc/document_data.h"
#include "json_report.h"
#include "options.h"

namespace kelvora::cli {

void PrintCutReport(const CutOptions& options, const CutFigures& figures, const DocumentData& data);

// The JSON report of one cut, as --json prints it.
Json CutReportJson(const CutOptions& options, const CutFigures& figures, const DocumentData& data);

}  // namespace kelvora::cli
