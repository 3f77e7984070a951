#include "doc/tool_path_reader.h"

#include <algorithm>

#include "doc/subroutine_files.h"
#include "sim/gcode/gcode_line_reader.h"

namespace kelvora {

bool ToolPathIsStandardGcode(const DocumentData& doc) {
  const char* commands = doc.ToolPathCommands();
  if (commands == nullptr) return false;
  return ReadsAsStandardGcode(static_cast<GcodeReaderChoice>(doc.gcodeReader), doc.toolPathGcodeFile != 0, commands,
                              doc.toolPathLength);
}

int32_t ToolPathFirstLine(const DocumentData& doc) {
  const auto header = static_cast<int32_t>(
      std::min<size_t>(static_cast<size_t>(std::max(doc.toolPathStart, 0)), doc.toolPathBuffer.size()));
  int32_t line = 1;
  for (int32_t offset = 0; offset < header; ++line) {
    offset = gcode::LineAt(doc.toolPathBuffer.data(), header, offset).next;
  }
  return line;
}

gcode::SubroutineFinder SubroutineFinderOf(const DocumentData& doc) {
  return SubroutineFinderFor(doc.openedFrom, doc.subroutineFolders);
}

EstimateSetup EstimateSetupFor(const DocumentData& doc) {
  const Workpiece& w = doc.workpiece;
  EstimateSetup setup = MakeEstimateSetup(doc.profile, w.matZ, w.zoomOffsetX, w.zoomOffsetY);
  setup.standardGcode = ToolPathIsStandardGcode(doc);
  setup.scale = w.scale;
  setup.zoom = w.zoom;
  setup.firstLine = ToolPathFirstLine(doc);
  setup.gcodeLenient = doc.toolPathLenient != 0;
  setup.toolTable = &doc.toolTable;
  setup.setupToolDiameter = doc.profile.toolDiameter;
  setup.gcodeSubroutines = SubroutineFinderOf(doc);
  return setup;
}

}  // namespace kelvora
