#include "session/tool_path_reload.h"

#include "doc/tool_path_loader.h"

namespace kelvora {

std::string ReloadQuestion(std::string_view name) {
  return "The tool path " + std::string(name) + " changed on disk. Reload and cut again?";
}

bool SameToolPathBytes(const DocumentData& doc, std::vector<char> fileBytes) {
  if (doc.toolPathBuffer.empty()) return false;
  UpperCaseToolPath(fileBytes.data(), fileBytes.size());
  return fileBytes == doc.toolPathBuffer;
}

}  // namespace kelvora
