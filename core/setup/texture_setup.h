#pragma once
// The "Texture Setup" dialog without its window: the texture options it edits, the list of
// recently used pictures, the picture it is showing (the document's, one it loaded, or none)
// and what the document takes over on OK. The "Texture Mapping" switch is the document's own
// (CKelvoraDoc::ToggleTextureMapping).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "doc/document_data.h"
#include "doc/kelvora_doc.h"
#include "doc/settings_store.h"
#include "sim/pixel_buffer.h"

namespace kelvora {

inline constexpr int32_t kMaxRecentTextures = 16;
inline constexpr const char* kTextureFileFilter =
    "BMP File (*.bmp)|*.bmp|Picture Files (*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.ppm)|"
    "*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.ppm|All Files (*.*)|*.*||";

// The texture flags as the dialog's buttons show them.
struct TextureOptions {
  int32_t rotationCode = 0;  // 0 "Do Not Rotate" .. 3 "Rotate 90 Degrees Counterclockwise"
  bool fit = true;           // "Fit to Workpiece Size"
  bool mirror = false;
  bool projection = false;     // false: "From Front"
  int32_t projectionMode = 0;  // 0 above, 1 below, 2 left, 3 right; read only with `projection`

  bool operator==(const TextureOptions&) const = default;
};

TextureOptions TextureOptionsOfFlags(int32_t flags);
// The flags of `options` with bit 0 (texture mapping on) taken from `flags`. "From Front"
// sets both projection-mode bits.
int32_t TextureFlagsOfOptions(const TextureOptions& options, int32_t flags);

// What the drop-down list shows for a path: the part after its last "/" or "\", failing that
// after its last ":", failing that the whole path.
std::string TextureDisplayName(const std::string& path);

// Reads a picture file in the 24-bit form of the texel lookup; an empty buffer when it
// cannot be read.
using PictureLoader = std::function<PixelBuffer(const std::string& path)>;

// What OK hands to the document.
struct TextureSetupResult {
  bool pictureChanged = false;  // the picture is not the one the dialog started with
  PixelBuffer picture;          // the dialog's picture when pictureChanged; empty: none
  TextureOptions options;
  std::string fileName;
};

class TextureSetupSession {
 public:
  // Starts from the document's options, picture and file name and the stored recent list.
  // `doc` must outlive the session (its picture is shown until another one is loaded).
  TextureSetupSession(const DocumentData& doc, const SettingsStore& store);

  // "Select File" chose `path`: its folder is stored in "FOLDER" "TEXTURE"; the file becomes
  // the picture and moves to the front of the list, selected. When it does not load, there
  // is no picture and nothing is selected. True when it loaded.
  bool SelectFile(const std::string& path, const PictureLoader& load, SettingsStore& store);
  // An entry of the drop-down list was chosen. Nothing happens for the selected entry;
  // another one is loaded and moves to the front, selected, or, when it does not load,
  // leaves the list with nothing selected and no picture. True when something happened.
  bool ChooseEntry(int32_t index, const PictureLoader& load);

  // OK: the list is stored ("TEXTURE" "NUM", at most 16 "TEXT%d", most recent first) and
  // the result is handed over (the picture moved out of the session).
  TextureSetupResult Accept(const TextureOptions& options, SettingsStore& store);

  // The picture shown now, or nullptr.
  const PixelBuffer* picture() const;
  const std::vector<std::string>& recent() const { return recent_; }
  // The entry the drop-down list shows, or -1 for none.
  int32_t shownEntry() const { return shownEntry_; }
  const TextureOptions& startOptions() const { return startOptions_; }

 private:
  enum class Current { kStarting, kLoaded, kNone };
  void Release();
  void MoveToFront(const std::string& path);

  const PixelBuffer& starting_;
  Current current_;
  PixelBuffer loaded_;
  std::string fileName_;
  TextureOptions startOptions_;
  std::vector<std::string> recent_;
  std::optional<int32_t> selected_;
  int32_t shownEntry_ = -1;
};

// The document takes the dialog's result. True, with a new revision, when texture mapping is
// on and the picture or the flags changed: only then does the view redraw.
bool ApplyTextureSetup(CKelvoraDoc& doc, TextureSetupResult&& result);

}  // namespace kelvora
