#pragma once
// The files a command will write, checked before it reads or cuts anything: a wrong name, a
// missing folder, a folder in the way, an input file or another output of the same command
// is refused while nothing has been done, rather than after a long cut (or by replacing the
// user's tool path with an STL file).

#include <string>
#include <vector>

#include "doc/file_errors.h"
#include "options.h"

namespace kelvora::cli {

struct OutputTarget {
  const char* option;                   // "--stl"
  std::string path;                     // full path
  std::vector<const char*> extensions;  // ".stl"; empty: any name
};

struct InputFile {
  const char* role;  // "the tool path"
  std::string path;  // full path
  // The one output that may replace this input: a configuration saved over the file it was
  // opened from, as File > Save does (it is read whole before the safe save replaces it).
  const char* replacedBy = nullptr;
};

// Success, or the first refusal with the path named once and the reason.
Result CheckOutputTargets(const std::vector<OutputTarget>& outputs, const std::vector<InputFile>& inputs);

// The outputs and inputs of a cut (render's too).
std::vector<OutputTarget> CutOutputs(const CutOptions& options);
std::vector<InputFile> CutInputs(const CutOptions& options);

}  // namespace kelvora::cli
