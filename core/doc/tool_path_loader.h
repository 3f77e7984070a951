#pragma once
// The load step: every file the user opens comes here. A cutting configuration is handed
// to its reader; anything else is a tool path (with or without an integrated header) or a
// scan-data file. The file is read into a copy of the document's data, which is taken over
// only when the load succeeds.

#include <string>
#include <vector>

#include "doc/document_data.h"
#include "doc/document_prompts.h"
#include "doc/file_errors.h"
#include "doc/kelvora_doc.h"

namespace kelvora {

// Second line of the refusal of a tool path whose opening is not accepted.
inline constexpr const char* kLenientHint =
    "To simulate tool paths that lack the usual opening, turn on the setting OPTION/LENIENT.";

// "Unexpected file format." followed by the hint about "OPTION" "LENIENT", or by another hint
// that names the switch where the user can reach it.
std::string UnexpectedOpeningMessage(const char* lenientHint = kLenientHint);

// Name of the hand-over file of a second instance; deleted once it has been loaded.
inline constexpr const char* kHandOverFileName = "$KELVORA.TMP";

struct LoadContext {
  bool specialMode = false;             // any opening accepted, no re-dimensioning from a header
  bool lenient = false;                 // "OPTION" "LENIENT": accept any stream that has a command set
  IntRect window = kDefaultWindowRect;  // for the scale fit when a file changes the workpiece size
  bool reliefView = false;              // the 2D view shows a relief view
  // Second line of the refusal of an unexpected opening.
  const char* lenientHint = kLenientHint;
  // The file's name (LoadFile fills it in): its extension decides whether an NC file without
  // the classic opening is standard G-code.
  std::string fileName;
};

// "OPTION" "LENIENT" (default 0) is 1.
bool LenientSettingOn(const SettingsStore& store);

struct LoadOutcome {
  Result result;
  // The file was opened and read but then refused: the document's title became "Untitled"
  // and the data side of the new-document step has run; the GUI finishes that step.
  bool refusedAfterOpen = false;
  // Add the path to the recent-file list (not for the hand-over file, nor after a failure).
  bool addToRecentList = false;
  // The document's grid when the load gave the workpiece other storage (a grid of another
  // size); empty otherwise. A caller that lent the heights out in place keeps it alive.
  std::vector<float> replacedGrid;
};

// Loads the file at `path` into `doc`. On success the path is recorded (path name, title
// from the file name, modified flag cleared; the hand-over file is deleted). An empty file
// succeeds as an empty tool path: the previous one is released, the workpiece stays. A file
// that cannot be read leaves `doc` unchanged; a refused file leaves its data unchanged apart
// from the title and the new-document step.
LoadOutcome LoadFile(const std::string& path, const LoadContext& context, DocumentData& doc);

// The same for the document, showing a failure's message with the exclamation icon.
LoadOutcome LoadFile(CKelvoraDoc& doc, const std::string& path, const LoadContext& context, DocumentPrompts& prompts);

// The same for bytes that a program hands over instead of a file (the Python module's
// cut(bytes)): `fileName` stands for the file's name (its extension decides, as a file's
// would, whether NC code without the classic opening is standard G-code) and becomes the
// title; the document's path stays as it was.
LoadOutcome LoadFileBytes(CKelvoraDoc& doc, std::vector<char> bytes, const std::string& fileName,
                          const LoadContext& context, DocumentPrompts& prompts);

// Loads bytes already read from a file (the part of the load step after reading) into
// `doc`, which is left partly changed when the result is a failure.
Result LoadBytes(std::vector<char> bytes, const LoadContext& context, DocumentData& doc);

// Upper-cases every byte 'a'..'z'.
void UpperCaseToolPath(char* data, size_t size);

}  // namespace kelvora
