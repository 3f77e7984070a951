/*
 * Vets a command's output names using only the options and file system lookups, creating nothing.
 * CutOutputs and CutInputs turn the options of a cut into two lists; CheckOutputTargets goes
 * through the outputs in list order and returns the first refusal. Files are compared by identity
 * rather than spelling, so a link or a roundabout path to an input is caught too. The answer holds
 * only for the moment of the check.
 */
#include "output_targets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string_view>

#include "file_paths.h"

namespace kelvora::cli {
namespace {

namespace fs = std::filesystem;

std::string ExtensionList(const std::vector<const char*>& extensions) {
  std::string list;
  for (size_t i = 0; i < extensions.size(); ++i) {
    // "or" goes only before the last of several: .bmp and .png give ".bmp or .png", while a single
    // extension stands alone.
    if (i > 0) list += i + 1 == extensions.size() ? " or " : ", ";
    list += extensions[i];
  }
  return list;
}

// The file as the system knows it (links followed); nothing when it does not exist.
std::optional<struct stat> Identity(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info;
}

// What decides whether two paths name one file, found once per path: the device and inode of
// an existing file (hard links and symbolic links included), else the path with the links
// of its folders resolved.
struct FileIdentity {
  std::optional<struct stat> existing;
  // Filled only when `existing` is empty; SameFile reads it only when neither path has a file.
  std::string resolved;
};

FileIdentity IdentityOf(const std::string& path) {
  FileIdentity identity{Identity(path), {}};
  if (!identity.existing) {
    std::error_code error;
    // Resolves the part of the path that exists and normalizes the rest as text, so
    // /a/b/../new.stl and /a/new.stl agree when /a/b is a real folder. On an error the path is
    // compared as given.
    const fs::path resolved = fs::weakly_canonical(path, error);
    identity.resolved = error ? path : resolved.string();
  }
  return identity;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  // Inode numbers repeat across devices, so both values must match. An existing file and a missing
  // one are never the same.
  if (a.existing && b.existing)
    return a.existing->st_dev == b.existing->st_dev && a.existing->st_ino == b.existing->st_ino;
  return !a.existing && !b.existing && a.resolved == b.resolved;
}

Result Refused(const std::string& text) { return Result::Failure(text); }

// The folder the file goes into exists, is a folder and takes new files; the file itself is
// not a folder.
Result CheckPlace(const OutputTarget& output) {
  const std::string& path = output.path;
  const std::optional<struct stat> target = Identity(path);
  if (target && S_ISDIR(target->st_mode)) return Refused(path + " is a folder, not a file.");
  // Empty for a bare name such as part.stl, hence the "." in the calls below.
  const std::string folder = fs::path(path).parent_path().string();
  struct stat info {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) {
    if (errno == ENOENT) return Refused(path + ": its folder does not exist.");
    if (errno == ENOTDIR) return Refused(path + ": a part of its folder is a file, not a folder.");
    return Result::Failure(FileErrorMessage(FileErrorCauseFromErrno(errno), path));
  }
  // For /a/file/x.stl, stat succeeds on the regular file /a/file and only this test catches it;
  // /a/file/sub/x.stl has already failed with ENOTDIR.
  if (!S_ISDIR(info.st_mode)) return Refused(path + ": a part of its folder is a file, not a folder.");
  // A new file needs a folder the user may write; an existing one is checked by the save.
  if (!target && ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0) {
    return Result::Failure(FileErrorMessage(FileErrorCauseFromErrno(errno), path));
  }
  return Result::Success();
}

}  // namespace

Result CheckOutputTargets(const std::vector<OutputTarget>& outputs, const std::vector<InputFile>& inputs) {
  // Parallel to `inputs` and `outputs` by index, and filled once so that the pairwise comparisons
  // below need no further lookups.
  std::vector<FileIdentity> inputIdentities, outputIdentities;
  for (const InputFile& input : inputs) inputIdentities.push_back(IdentityOf(input.path));
  for (const OutputTarget& output : outputs) outputIdentities.push_back(IdentityOf(output.path));
  for (size_t i = 0; i < outputs.size(); ++i) {
    const OutputTarget& output = outputs[i];
    if (output.path.empty()) return Refused(std::string(output.option) + ": the file name is empty.");
    for (size_t k = 0; k < inputs.size(); ++k) {
      // Compared as text, since equal option names need not share a pointer; the null test comes
      // first because a string_view must not be built from null.
      const bool allowed = inputs[k].replacedBy != nullptr && std::string_view(inputs[k].replacedBy) == output.option;
      if (!allowed && SameFile(outputIdentities[i], inputIdentities[k])) {
        return Refused(output.path + " is " + inputs[k].role + " of this command: " + output.option +
                       " would replace it.");
      }
    }
    // Looking back at earlier outputs is enough to meet each pair once.
    for (size_t j = 0; j < i; ++j) {
      if (SameFile(outputIdentities[i], outputIdentities[j])) {
        return Refused(output.path + " is given to both " + outputs[j].option + " and " + output.option +
                       ": each output needs a file of its own.");
      }
    }
    if (!output.extensions.empty()) {
      bool named = false;
      for (const char* extension : output.extensions) named = named || EndsWithIgnoringCase(output.path, extension);
      if (!named) {
        return Refused(output.path + ": the name of the " + output.option + " file must end in " +
                       ExtensionList(output.extensions) + ".");
      }
    }
    const Result place = CheckPlace(output);
    if (!place.ok) return place;
  }
  return Result::Success();
}

std::vector<OutputTarget> CutOutputs(const CutOptions& o) {
  std::vector<OutputTarget> outputs;
  if (o.picture.picture) outputs.push_back({"--picture", *o.picture.picture, {".bmp", ".png"}});
  if (o.stl) outputs.push_back({"--stl", *o.stl, {".stl"}});
  if (o.pdf) outputs.push_back({"--pdf", *o.pdf, {".pdf"}});
  if (o.graphCsv) outputs.push_back({"--graph-csv", *o.graphCsv, {".csv"}});
  if (o.save) outputs.push_back({"--save", *o.save, {".kvd"}});
  return outputs;
}

std::vector<InputFile> CutInputs(const CutOptions& o) {
  std::vector<InputFile> inputs;
  if (o.toolPath) inputs.push_back({"the tool path", *o.toolPath});
  // "--save" must stay spelled as in CutOutputs, or saving over the opened configuration is
  // refused.
  if (o.config) inputs.push_back({"the configuration (--config)", *o.config, "--save"});
  if (o.toolTable) inputs.push_back({"the tool table (--tool-table)", *o.toolTable});
  if (o.picture.texture) inputs.push_back({"the texture (--texture)", *o.picture.texture});
  if (o.session.settingsFile) inputs.push_back({"the settings file (--settings)", *o.session.settingsFile});
  return inputs;
}

}  // namespace kelvora::cli
