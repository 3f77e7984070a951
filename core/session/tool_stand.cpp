#include "session/tool_stand.h"

namespace kelvora {

std::optional<ToolPosition> ToolStandsAt(const CuttingSession& session) {
  if (!session.HasToolPath() || session.AtToolPathStart()) return std::nullopt;
  if (session.CanStartResume()) return session.runState().ResumePosition();
  const std::vector<TracedMove> moves = session.TraceToolPath();
  if (moves.empty()) return std::nullopt;
  const StraightMove& last = moves.back().move;
  ToolPosition position;
  position.x = last.x1;
  position.y = last.y1;
  position.z = last.z1;
  return position;
}

}  // namespace kelvora
