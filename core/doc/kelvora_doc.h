#pragma once
// CKelvoraDoc: the program's one document. It owns the workpiece, the CuttingProfile, the
// display options of the workpiece, the loaded tool path and the snapshot taken before it.
// The operations on the data are also offered as free functions on DocumentData, so that a
// file can be loaded into a copy and the copy taken over only when the load succeeded.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "doc/document_data.h"
#include "doc/document_prompts.h"
#include "doc/settings_store.h"
#include "sim/int_rect.h"

namespace kelvora {

// The main window's rectangle on the screen when nothing is stored.
inline constexpr IntRect kDefaultWindowRect{16, 16, 784, 584};

// The main window's rectangle as stored in "WINDOW" "LEFT", "TOP", "RIGHT", "BOTTOM".
IntRect StoredWindowRect(const SettingsStore& store);

// Largest grid the document allocates (cells); anything above is refused before allocating.
inline constexpr int64_t kMaxHeightCells = int64_t{1} << 28;

// The settings store's encoding of a light component: floor(c * 100 + 0.5) + 100.
int32_t EncodeLightComponent(float component);
// And back: the stored integer taken as unsigned 32-bit, i * 0.01f - 1.
float DecodeLightComponent(int32_t stored);
// `lightInput` divided by its length; a zero or non-finite vector gives (0, 0, 1), light
// from straight above.
std::array<float, 3> NormalizedLight(const std::array<float, 3>& lightInput);

// A channel of the workpiece colour brought into 0..255, as the colour dialog gives it: the
// shading arithmetic multiplies channels by levels up to 1000 in 32 bits.
inline int32_t ClampColorChannel(int32_t channel) { return channel < 0 ? 0 : (channel > 255 ? 255 : channel); }

// The smallest allowed scale for `resolution` that is not below `required`; 2000 at most.
int32_t ChooseScale(int32_t resolution, int64_t required);

// Picks `scale` so that the workpiece fits `window` and recomputes matX and matY from the
// material size (matZ stays). `reliefView`: the 2D view shows one of the relief views. A
// rectangle without area counts as the default 768 x 568 pixels.
void FitScaleToWindow(DocumentData& doc, const IntRect& window, bool reliefView);

// A grid of matX x matY cells that a workpiece may have: both sides above 0 and at most
// kMaxHeightCells cells. The one limit of creating, reading and writing a workpiece, so that
// nothing is saved that cannot be opened again.
bool GridWithinLimit(int64_t matX, int64_t matY);

// Sets heights to matX * matY cells at the flat top height. False when the grid is not within
// the limit or the memory is exhausted; the heights are then left as they were (the caller
// that changed the grid puts it back). Flags are not touched.
bool AllocateFlatHeights(Workpiece& workpiece);

// Empty when every side of a workpiece size (mm) is above 0; otherwise the message that
// refuses it.
std::string WorkpieceSizeProblem(float sizeX, float sizeY, float sizeZ);

// Snapshot operations (see CKelvoraDoc).
void TakeSnapshot(DocumentData& doc);
void RestoreSnapshot(DocumentData& doc);
void DiscardSnapshot(DocumentData& doc);
// trunc(matZ / scale + 2.5) with the lowest bit cleared: the even top height used to tell
// whether a snapshot still fits the grid.
int32_t EvenTopHeight(int32_t matZ, int32_t scale);
// The snapshot's grid equals the current one (matX, matY and the even top height).
bool SnapshotFitsGrid(const DocumentData& doc);

// The new-document step: clears the modified flag and the path name. Workpiece and tool
// path stay.
void OnNewDocument(DocumentData& doc);

// No tool path any more (after a file that was opened and refused, so that the untitled
// document offers nothing to cut). Workpiece and snapshot stay.
void ReleaseToolPath(DocumentData& doc);

// Without a stored "OPTION" "MATZ" the constructed block is 500 dots thick whatever the
// material height says; the application and kelvora-cli both call this right after
// constructing the document, so that a fresh settings store gives a block as thick as its
// material height (as the Workpiece Setup dialog computes it), the flat workpiece re-created.
void UseMaterialThicknessUnlessStored(const SettingsStore& store, DocumentData& doc);

class CKelvoraDoc {
 public:
  // Reads the document's keys and the profile from `store`, fits the grid to `window` (the
  // stored main-window rectangle when none is given; the caller passes the desktop's work
  // area when the window was maximised) for the plan view and creates the flat workpiece.
  // If that allocation fails the document starts with heights none.
  explicit CKelvoraDoc(const SettingsStore& store, std::optional<IntRect> window = std::nullopt);

  // Writes every key the document owns, the profile included. The application calls it at
  // exit, before the document is destroyed (the destructor has no store to write to).
  void WriteSettings(SettingsStore& store) const;

  DocumentData& data() { return data_; }
  const DocumentData& data() const { return data_; }

  // Why the stored tool table ("TOOL" "TABLE") did not load, for the user to be told; empty
  // when it loaded. Such a table is not written back: the store keeps it as it was, so a
  // table that cannot be read now (a later program's, a hand-edited one) is never lost by
  // an exit, until ReplaceToolTable puts another in its place.
  const std::string& storedToolTableProblem() const { return storedToolTableProblem_; }
  // The table of M6 from now on (the Tool Table dialog's, a --tool-table file's); written
  // at exit.
  void ReplaceToolTable(gcode::ToolTable table);

  void FitScaleToWindow(const IntRect& window, bool reliefView) {
    kelvora::FitScaleToWindow(data_, window, reliefView);
  }

  // New flat workpiece at matZ * zoom / scale; sets the uncut and refresh flags. On memory
  // failure shows "Out of memory.", leaves the heights and the flags as they were, and
  // returns false.
  bool CreateHeights(DocumentPrompts& prompts);

  // Copies heights into the snapshot unless the workpiece is still uncut.
  void TakeSnapshot() { kelvora::TakeSnapshot(data_); }
  // Copies the snapshot back when it fits the grid, otherwise discards it.
  void RestoreSnapshot() { kelvora::RestoreSnapshot(data_); }
  void DiscardSnapshot() { kelvora::DiscardSnapshot(data_); }
  void ResetEffectiveRange();

  // "Save changes to %1?" when modified; Yes runs the save hook. False when the user
  // cancelled or the save failed: the caller's action stops.
  bool SaveModified(DocumentPrompts& prompts);

  // "New Workpiece...": kDialogOk or kDialogCancel. After OK with a workpiece that could not
  // be set up the dialog is shown again (the previous workpiece stays meanwhile); Cancel ends
  // the flow unless there is no workpiece at all.
  int32_t NewWorkpiece(DocumentPrompts& prompts);
  // The values the Workpiece Setup dialog is filled with.
  WorkpieceSetupValues SetupValues() const;
  // Takes the dialog's values as its OK does: the grid from the sizes and the scale, zoom and
  // effective range reset when the grid changed, a fresh workpiece without snapshot, the
  // modified flag cleared. A size of 0 or below is refused by WorkpieceSizeProblem's message,
  // a workpiece that cannot be allocated with "Out of memory."; either failure shows the
  // message, leaves the document as it was and returns false.
  bool ApplyWorkpieceSetup(const WorkpieceSetupValues& values, DocumentPrompts& prompts);

  // Takes the title from docName when there is one and proposes "<title without extension>.kvd"
  // as the path name.
  void UpdateTitleAndPath();

  // Roughens the workpiece by "SECRET" "NOISE", the generator seeded with the time.
  void AddNoise(const SettingsStore& store);
  // The same with the mode and seed given.
  void AddNoise(int32_t mode, uint32_t seed);

  void OnNewDocument() { kelvora::OnNewDocument(data_); }
  bool IsModified() const { return data_.modified; }
  void SetModified(bool modified) { data_.modified = modified; }

 private:
  DocumentData data_;
  std::string storedToolTableProblem_;
};

}  // namespace kelvora
