#include "config_commands.h"

#include <cstdio>
#include <fstream>

#include "cli_session.h"
#include "cut_command.h"
#include "doc/archive.h"
#include "doc/config_file.h"
#include "json_writer.h"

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

bool ParseCommon(const std::vector<std::string>& rawArgs, const OptionSpec& spec, const char* usage, Arguments& args) {
  std::string error;
  if (!args.Parse(rawArgs, spec, error) || args.Positional().size() != 1) {
    std::fprintf(stderr, "kelvora-cli: %s\n%s", error.empty() ? "expected one configuration file" : error.c_str(),
                 usage);
    return false;
  }
  return true;
}

}  // namespace

int RunInfoCommand(const std::vector<std::string>& rawArgs) {
  Arguments args;
  if (!ParseCommon(rawArgs, {{"json"}, {"settings"}}, "usage: kelvora-cli info IN.kvd [--json]\n", args)) return 2;
  const std::string& path = args.Positional()[0];
  CliSession session(args);
  if (!session.Load(path)) return 1;
  const DocumentData& d = session.Doc().data();
  const int32_t version = ConfigurationVersion(path);
  if (version < 0) {
    std::fprintf(stderr, "kelvora-cli info: %s is not a cutting configuration\n", path.c_str());
    return 1;
  }
  const Workpiece& w = d.workpiece;
  const CuttingProfile& p = d.profile;
  const bool snapshot = !d.startHeights.empty();
  if (args.Has("json")) {
    JsonObject o;
    o.Add("version", version);
    o.Add("matX", w.matX);
    o.Add("matY", w.matY);
    o.Add("matZ", w.matZ);
    o.Add("scale", w.scale);
    o.Add("zoom", w.zoom);
    o.Add("zoom_offset_x", w.zoomOffsetX);
    o.Add("zoom_offset_y", w.zoomOffsetY);
    o.Add("snapshot", snapshot);
    o.Add("tool_path_bytes", d.toolPathLength);
    o.Add("resolution", p.resolution);
    o.AddRaw("material_size_mm", "[" + JsonNumber(p.materialSizeX) + ", " + JsonNumber(p.materialSizeY) + ", " +
                                     JsonNumber(p.materialSizeZ) + "]");
    o.AddRaw("origin_mm",
             "[" + JsonNumber(p.originX) + ", " + JsonNumber(p.originY) + ", " + JsonNumber(p.originZ) + "]");
    o.Add("tool_kind", p.toolKind);
    o.Add("tool_diameter_mm", static_cast<double>(p.toolDiameter));
    o.Add("tip_diameter_mm", static_cast<double>(p.tipDiameter));
    o.Add("tip_angle_deg", static_cast<double>(p.tipAngle));
    o.Add("tool_profile", p.toolProfileText);
    o.Add("app_name", p.appName);
    o.Add("doc_name", p.docName);
    o.Add("machine", p.machineName);
    o.Add("material", p.materialName);
    o.Add("accel_distance", static_cast<double>(p.accelDistance));
    std::printf("%s\n", o.Text().c_str());
    return 0;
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
  if (!p.machineName.empty()) std::printf("Machine:     %s\n", p.machineName.c_str());
  std::printf("Snapshot:    %s\n", snapshot ? "stored" : "none");
  std::printf("Tool path:   %d bytes\n", d.toolPathLength);
  return 0;
}

int RunRenderCommand(const std::vector<std::string>& rawArgs) {
  Arguments args;
  const char* usage =
      "usage: kelvora-cli render IN.kvd --picture OUT.bmp|OUT.png [--view plan|relief0..3] [--color-surface]\n"
      "       [--texture IMAGE.bmp --texture-flags N] [--threads N]\n";
  if (!ParseCommon(rawArgs, {{"color-surface"}, {"picture", "view", "texture", "texture-flags", "threads", "settings"}},
                   usage, args)) {
    return 2;
  }
  auto out = args.Value("picture");
  if (!out) {
    std::fprintf(stderr, "kelvora-cli render: --picture OUT is required\n%s", usage);
    return 2;
  }
  // The cut command knows every picture option; render is a cut with nothing to cut.
  std::vector<std::string> cutArgs = {"--config", args.Positional()[0], "--picture", *out};
  for (const char* name : {"view", "texture", "texture-flags", "threads", "settings"}) {
    if (auto v = args.Value(name)) {
      cutArgs.push_back(std::string("--") + name);
      cutArgs.push_back(*v);
    }
  }
  if (args.Has("color-surface")) cutArgs.push_back("--color-surface");
  cutArgs.push_back("--quiet");
  return RunCutCommand(cutArgs);
}

}  // namespace kelvora::cli
