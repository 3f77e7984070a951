#pragma once
// CKelvoraDoc: the program's one document. It owns the workpiece, the CuttingProfile, the
// display options of the workpiece, the loaded tool path and the snapshot taken before it.
// The operations on the data are also offered as free functions on DocumentData, so that a
// file can be loaded into a copy and the copy taken over only when the load succeeded.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "doc/document_data.h"
#include "doc/document_prompts.h"
#include "doc/picture_reader.h"
#include "doc/settings_store.h"
#include "doc/tool_values.h"
#include "sim/int_rect.h"
#include "sim/result.h"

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

// Why a workpiece could not be made: for a grid beyond kMaxHeightCells, its cells, the limit,
// the largest block of the same proportions that fits at this resolution and scale, and the
// smallest scale of the Workpiece Setup list at which the profile's block fits; otherwise
// kOutOfMemory.
std::string WorkpieceNotMadeMessage(const CuttingProfile& profile, const Workpiece& workpiece);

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
  // If that allocation fails the document starts with heights none. The texture picture
  // "OPTION" "TXT_FILE" names is read through `pictures`.
  explicit CKelvoraDoc(const SettingsStore& store, std::optional<IntRect> window = std::nullopt,
                       const PictureReader& pictures = BmpPictureReader{});

  // Writes every key the document owns, the profile included. The application calls it at
  // exit, before the document is destroyed (the destructor has no store to write to).
  void WriteSettings(SettingsStore& store) const;

  // What the front ends read. They change the document only through the named operations
  // below; each of those that changes what the pictures show gives a new revision().
  const DocumentData& data() const { return data_; }
  // For the core's own flows (the cutting session, the loaders) and for tests that set a
  // document up; no front end calls it.
  DocumentData& EditData() { return data_; }
  uint64_t revision() const { return data_.revision; }

  // Why the stored tool table ("TOOL" "TABLE") did not load, for the user to be told; empty
  // when it loaded. Such a table is not written back: the store keeps it as it was, so a
  // table that cannot be read now (a later program's, a hand-edited one) is never lost by
  // an exit, until SetToolTable puts another in its place.
  const std::string& storedToolTableProblem() const { return storedToolTableProblem_; }

  void FitScaleToWindow(const IntRect& window, bool reliefView) {
    kelvora::FitScaleToWindow(data_, window, reliefView);
  }

  // New flat workpiece at matZ * zoom / scale; sets the uncut flag, a new revision. On memory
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
  // modified flag cleared (and no longer resized by a header). A size of 0 or below is refused
  // by WorkpieceSizeProblem's message, a workpiece that cannot be allocated with "Out of
  // memory."; either failure shows the message, leaves the document as it was and returns
  // false.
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

  // "Save Cutting Configuration" to `fullPath`: the file written safely; on success the title
  // and path name are the file's and the document is no longer modified. A failure leaves the
  // document as it was.
  Result SaveConfiguration(const std::string& fullPath);

  // "OPTION" "GCODE": which reader NC files get (GcodeReaderChoice).
  void SetGcodeReader(int32_t choice) { data_.gcodeReader = choice; }
  // Where standard G-code finds the files of the subs it calls, besides the program's folder.
  void SetSubroutineFolders(std::vector<std::string> folders) { data_.subroutineFolders = std::move(folders); }
  // The table of M6 from now on (the Tool Table dialog's, a --tool-table file's); it replaces
  // a stored table that did not read, and is written at exit.
  void SetToolTable(gcode::ToolTable table) {
    data_.toolTable = std::move(table);
    storedToolTableProblem_.clear();
  }
  // The tool fields of the profile, as Tool Setup hands them back.
  void SetTool(const ToolSetupValues& values) { ApplyToolSetup(values, data_.profile); }
  // The loading position (originX, originY) and the origin's height (originZ), in mm.
  void SetOrigin(float x, float y, float z);
  void SetZSmoothing(bool on) { data_.zSmoothing = on ? 1 : 0; }
  // No tool path any more (ReleaseToolPath).
  void ReleaseToolPath() { kelvora::ReleaseToolPath(data_); }

  // The workpiece colour, each channel brought into 0..255. True, with a new revision, when
  // it differs from before.
  bool SetWorkpieceColor(int32_t red, int32_t green, int32_t blue);
  // The surface colour (0x00BBGGRR, the upper byte dropped), kept either way. True when it
  // differs from before; only the 2D picture with "Color Surface" shows it, so no revision.
  bool SetSurfaceColor(uint32_t color);
  // One of the three palette modes; true when it is not the active one (and is a mode). The
  // palette is the 2D view's alone: no revision.
  bool SelectPaletteMode(int32_t mode);
  // The light as entered, with its unit vector (NormalizedLight), and the three brightness
  // values. True, with a new revision, when any of them differs from before.
  bool SetLight(const std::array<float, 3>& entered, int32_t primary, int32_t secondary, int32_t threshold);
  // The unit light vector alone, while the light is dragged: the picture being dragged is the
  // only one that shows it, so no revision.
  void TurnLight(const std::array<float, 3>& unitVector) { data_.lightVector = unitVector; }
  // The end of a light drag: the entered vector that gives the dragged one; a new revision.
  void SetEnteredLight(const std::array<float, 3>& entered);
  // The texture: the picture when `picture` is given (an empty one: none), the flags and the
  // file's name. `lookChanged`: the surface now looks different (mapping on, and the picture
  // or the options changed), which gives a new revision.
  void SetTexture(std::optional<PixelBuffer> picture, int32_t flags, std::string file, bool lookChanged);
  // "Texture Mapping": bit 0 of the flags inverted; a new revision. Offered only while there
  // is a picture.
  void ToggleTextureMapping();
  bool CanToggleTextureMapping() const { return !data_.textureBitmap.Empty(); }

  // The effective range's commands and drag (effective_range.h).
  void ToggleEffectiveRange();
  void BeginRangeDrag(int32_t x, int32_t y);
  void DragRangeCorner(int32_t x, int32_t y);
  void FinishRangeDrag();

  // "Original Reduced Scale" (zoom 1, no offsets) and the commit of "Partial Zoom"
  // (ZoomIntoRegion; false, changing nothing, when zoom cannot double). The caller then cuts
  // again at the new zoom (CuttingSession::RedoAtNewZoom).
  void ResetZoom() { kelvora::ResetZoom(data_.workpiece); }
  bool ZoomIntoRegion(int32_t left, int32_t bottom) { return kelvora::ZoomIntoRegion(data_.workpiece, left, bottom); }

 private:
  DocumentData data_;
  std::string storedToolTableProblem_;
};

// The document the application and kelvora-cli start with: constructed from `store` (the grid
// fitted to `window`, the texture read through `pictures`), then the block as thick as its
// material height unless "OPTION" "MATZ" is stored (UseMaterialThicknessUnlessStored).
std::unique_ptr<CKelvoraDoc> StartDocument(const SettingsStore& store, const PictureReader& pictures,
                                           std::optional<IntRect> window = std::nullopt);

}  // namespace kelvora
