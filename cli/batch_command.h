#pragma once
// kelvora-cli batch: many tool paths, one set of options, the files cut side by side.

#include "options.h"

namespace kelvora::cli {

// Cuts every tool path of `options` on its own session, as many at once as there are jobs;
// writes NAME.png (or .bmp), NAME.json (the report of cut --json) and, with --stl, NAME.stl
// per tool path into the output folder, then summary.csv and summary.json there. A file that
// fails is reported and the others go on. Exit status 0 when every file was cut and written,
// 1 when any failed.
int RunBatchCommand(const BatchOptions& options);

}  // namespace kelvora::cli
