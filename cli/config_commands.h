#pragma once
#include "options.h"

namespace kelvora::cli {
// "info IN.kvd": what a saved cutting configuration holds. Exit status.
int RunInfoCommand(const InfoOptions& options);
// "render IN.kvd --picture OUT": the picture of a saved configuration. Exit status.
int RunRenderCommand(const RenderOptions& options);
}  // namespace kelvora::cli
