#include "estimate_command.h"

#include <cstdio>

#include "cli_session.h"
#include "json_writer.h"
#include "sim/estimate.h"
#include "sim/units.h"

namespace kelvora::cli {

int RunEstimateCommand(const std::vector<std::string>& rawArgs) {
  OptionSpec spec{{"json", "inch", "lenient"}, {"settings"}};
  Arguments args;
  std::string error;
  if (!args.Parse(rawArgs, spec, error) || args.Positional().size() != 1) {
    std::fprintf(stderr, "kelvora-cli estimate: %s\nusage: kelvora-cli estimate FILE [--json] [--inch]\n",
                 error.empty() ? "expected one tool-path file" : error.c_str());
    return 2;
  }
  CliSession session(args);
  if (!session.Load(args.Positional()[0])) return 1;

  const DocumentData& data = session.Doc().data();
  const Workpiece& wp = data.workpiece;
  const EstimateSetup setup = MakeEstimateSetup(data.profile, wp.matZ, wp.zoomOffsetX, wp.zoomOffsetY);
  const char* commands = data.ToolPathCommands();
  const int32_t length = commands != nullptr ? data.toolPathLength : 0;
  const std::optional<CommandSet> set = DetectCommandSet(commands, length);
  const bool json = args.Has("json");
  if (!set) {
    if (json) {
      JsonObject out;
      out.AddNull("command_set");
      std::printf("%s\n", out.Text().c_str());
    } else {
      std::printf("No command set recognised: nothing to estimate.\n");
    }
    return 0;
  }
  const EstimateResult r = EstimateToolPath(*set, commands, length, setup);
  const int32_t s = setup.stepsPerMm;
  if (json) {
    JsonObject out;
    out.Add("command_set", CommandSetName(*set));
    out.Add("seconds", static_cast<double>(r.seconds));
    out.Add("distance_mm", static_cast<double>(r.distance) / s);
    out.AddRange("x", static_cast<double>(r.minX) / s, static_cast<double>(r.maxX) / s);
    out.AddRange("y", static_cast<double>(r.minY) / s, static_cast<double>(r.maxY) / s);
    // Z relative to the top surface, as the dialog shows it.
    out.AddRange("z", (static_cast<double>(r.minZ) - wp.matZ) / s, (static_cast<double>(r.maxZ) - wp.matZ) / s);
    std::printf("%s\n", out.Text().c_str());
    return 0;
  }
  const EstimateTexts t = FormatEstimate(r, wp.matZ, s, args.Has("inch"));
  std::printf("Cutting Data Information\n");
  std::printf("Estimated Cutting Time:%s\n", t.cuttingTime.c_str());
  std::printf("Total Movement Distance:%s\n", t.distance.c_str());
  std::printf("Tool Movement Range\n");
  std::printf("X%s -%s\n", t.minX.c_str(), t.maxX.c_str());
  std::printf("Y%s -%s\n", t.minY.c_str(), t.maxY.c_str());
  std::printf("Z%s -%s\n", t.minZ.c_str(), t.maxZ.c_str());
  return 0;
}

}  // namespace kelvora::cli
