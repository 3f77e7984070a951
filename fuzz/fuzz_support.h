#pragma once
// Set-up shared by the fuzz targets that build a document.

#include <cstdint>
#include <string>

#include "doc/document_prompts.h"
#include "doc/settings_store.h"

namespace kelvora::fuzzing {

// Prompts that never wait for a user.
class SilentPrompts : public DocumentPrompts {
 public:
  SaveChangesAnswer AskSaveChanges(const std::string&) override { return SaveChangesAnswer::kNo; }
  void ShowMessage(const std::string&, MessageIcon) override {}
  std::optional<std::string> ChooseFileToOpen(const FileRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFileToSave(const FileRequest&) override { return std::nullopt; }
  int32_t RunWorkpieceSetup(WorkpieceSetupValues&) override { return kDialogCancel; }
  bool SaveDocument() override { return false; }
};

// A small window, so that every scale fit (the document's own and a header's) gives a grid
// of a few thousand cells, and a block of a few millimetres.
inline MemorySettingsStore SmallSettings() {
  MemorySettingsStore store;
  store.SetInt("WINDOW", "LEFT", 0);
  store.SetInt("WINDOW", "TOP", 0);
  store.SetInt("WINDOW", "RIGHT", 80);
  store.SetInt("WINDOW", "BOTTOM", 60);
  store.SetString("MATERIAL", "FMATX", "4.00");
  store.SetString("MATERIAL", "FMATY", "3.00");
  store.SetString("MATERIAL", "FMATZ", "2.00");
  return store;
}

}  // namespace kelvora::fuzzing
