#include "config_commands.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "cli_session.h"
#include "cut_command.h"
#include "doc/archive.h"
#include "doc/config_file.h"
#include "doc/document_json.h"
#include "json_report.h"

namespace kelvora::cli {
namespace {

// The version word that follows the signature, or -1 when the file has none.
int32_t ConfigurationVersion(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> head(4096);
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  ArchiveReader reader(head.data(), head.size());
  std::string signature;
  int32_t version = -1;
  if (!reader.ReadString(signature) || signature != kConfigurationSignature || !reader.ReadInt32(version)) return -1;
  return version;
}

}  // namespace

int RunInfoCommand(const InfoOptions& options) {
  std::unique_ptr<CliSession> session = OpenSession(options.session, "info");
  const std::string& path = options.configuration;
  if (!session || !session->Load(path)) return kExitFileProblem;
  const DocumentData& d = session->Doc().data();
  const int32_t version = ConfigurationVersion(path);
  if (version < 0) {
    std::fprintf(stderr, "kelvora-cli info: %s is not a cutting configuration\n", path.c_str());
    return kExitFileProblem;
  }
  const Workpiece& w = d.workpiece;
  const CuttingProfile& p = d.profile;
  const bool snapshot = !d.startHeights.empty();
  if (options.json) {
    Json report;
    report["version"] = version;
    report["snapshot"] = snapshot;
    report["tool_path_bytes"] = d.toolPathLength;
    AddWorkpieceAndProfile(report, d);
    PrintJson(report);
    return kExitDone;
  }
  std::printf("Cutting configuration, version %d\n", version);
  std::printf("Grid:        %d x %d cells, %d steps thick, scale %d, zoom %d (offset %d, %d)\n", w.matX, w.matY, w.matZ,
              w.scale, w.zoom, w.zoomOffsetX, w.zoomOffsetY);
  std::printf("Material:    %.3f x %.3f x %.3f mm, origin %.3f, %.3f, %.3f mm, %d steps/inch\n",
              static_cast<double>(p.materialSizeX), static_cast<double>(p.materialSizeY),
              static_cast<double>(p.materialSizeZ), static_cast<double>(p.originX), static_cast<double>(p.originY),
              static_cast<double>(p.originZ), p.resolution);
  std::printf("Tool:        kind %d, diameter %.3f mm, tip %.3f mm at %.2f deg\n", p.toolKind,
              static_cast<double>(p.toolDiameter), static_cast<double>(p.tipDiameter), static_cast<double>(p.tipAngle));
  if (!p.machineName.empty()) std::printf("Machine:     %s\n", DocumentText(p.machineName).c_str());
  std::printf("Snapshot:    %s\n", snapshot ? "stored" : "none");
  std::printf("Tool path:   %d bytes\n", d.toolPathLength);
  return kExitDone;
}

int RunRenderCommand(const RenderOptions& options) {
  // A cut with nothing to cut: the configuration as saved, drawn once.
  CutOptions cut;
  cut.session = options.session;
  cut.config = options.configuration;
  cut.picture = options.picture;
  cut.quiet = true;
  return RunCutCommand(cut, "render");
}

}  // namespace kelvora::cli
