#pragma once
// Where the tool stands for a picture of the session: where a stopped run left it, else at
// the end of the tool path's last horizontal move; nothing before the first cut.

#include <optional>

#include "session/cutting_session.h"
#include "sim/cutting_run.h"

namespace kelvora {

// Whole-step tip position (x, y from the grid corner, z above the block's bottom).
std::optional<ToolPosition> ToolStandsAt(const CuttingSession& session);

}  // namespace kelvora
