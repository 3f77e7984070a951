#pragma once
// Seam between the document's flows and the user: the "Save changes to %1?" question,
// message boxes, file choosers, the Workpiece Setup dialog and the save that a Yes asks for. The GUI
// answers with Qt dialogs; tests answer from a script.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

enum class MessageIcon { kNone, kInformation, kExclamation, kQuestion, kStop };

enum class SaveChangesAnswer { kYes, kNo, kCancel };

// Dialog results: OK and Cancel as the settings dialogs return them.
inline constexpr int32_t kDialogOk = 1;
inline constexpr int32_t kDialogCancel = 2;

inline constexpr const char* kOutOfMemory = "Out of memory.";
inline constexpr const char* kUntitled = "Untitled";

// The values the Workpiece Setup dialog is filled with and hands back on OK.
struct WorkpieceSetupValues {
  float materialSizeX = 0.0f;  // mm
  float materialSizeY = 0.0f;
  float materialSizeZ = 0.0f;
  int32_t toolKind = 0;
  float toolDiameter = 0.0f;
  float tipAngle = 0.0f;
  float tipDiameter = 0.0f;
  float originX = 0.0f;
  float originY = 0.0f;
  int32_t scale = 4;
  int32_t zSmoothing = 0;
  int32_t resolutionChoice = 0;  // 0: 1016, 1: 2540, 2: any other resolution (kept)
  int32_t resolution = 1016;     // the document's resolution, shown for choice 2

  bool operator==(const WorkpieceSetupValues&) const = default;
};

// What a file chooser is asked.
struct FileRequest {
  std::string title;             // "Output to a BMP file"
  std::string filter;            // "BMP File (*.bmp)|*.bmp|All Files (*.*)|*.*||"
  std::string defaultExtension;  // "bmp", added to a name typed without one
  std::string proposedName;
  std::string initialFolder;  // e.g. "FOLDER"/"EXPORT"
};

class DocumentPrompts {
 public:
  virtual ~DocumentPrompts() = default;
  // Asks `question` (see SaveChangesQuestion) with Yes, No and Cancel.
  virtual SaveChangesAnswer AskSaveChanges(const std::string& question) = 0;
  // A message box with OK.
  virtual void ShowMessage(const std::string& text, MessageIcon icon) = 0;
  // Shows the Workpiece Setup dialog on `values`; kDialogOk with the values changed by the
  // user, or kDialogCancel with `values` to be ignored.
  virtual int32_t RunWorkpieceSetup(WorkpieceSetupValues& values) = 0;
  // The full path of an existing file the user chose, or nothing when they cancelled.
  virtual std::optional<std::string> ChooseFileToOpen(const FileRequest& request) = 0;
  // The full path to write to, or nothing on cancel. The chooser confirms before overwriting
  // an existing file.
  virtual std::optional<std::string> ChooseFileToSave(const FileRequest& request) = 0;
  // Saves the document as the answer Yes asks (file chooser, then the write). True only when
  // a file was chosen and written.
  virtual bool SaveDocument() = 0;
  // Asks `question` with Yes and No; true for Yes. Prompts without a user to ask answer No.
  virtual bool AskYesNo(const std::string& /*question*/) { return false; }
};

// "Save changes to %1?" with `name` in place of %1.
inline std::string SaveChangesQuestion(std::string_view name) { return "Save changes to " + std::string(name) + "?"; }

}  // namespace kelvora
