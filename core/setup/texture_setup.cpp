#include "setup/texture_setup.h"

#include <algorithm>

#include "doc/bmp_export.h"
#include "doc/settings_keys.h"

namespace kelvora {
namespace {

constexpr int32_t kMappingOn = 1;
constexpr int32_t kFit = 2;
constexpr int32_t kMirror = 16;
constexpr int32_t kProjection = 32;

SettingKey TextureListEntry(const std::string& name) { return settings::Text("TEXTURE", name); }

}  // namespace

TextureOptions TextureOptionsOfFlags(int32_t flags) {
  TextureOptions options;
  options.rotationCode = (flags >> 2) & 3;
  options.fit = (flags & kFit) != 0;
  options.mirror = (flags & kMirror) != 0;
  options.projection = (flags & kProjection) != 0;
  options.projectionMode = (flags >> 6) & 3;
  return options;
}

int32_t TextureFlagsOfOptions(const TextureOptions& options, int32_t flags) {
  int32_t result = flags & kMappingOn;
  if (options.fit) result |= kFit;
  result |= (options.rotationCode & 3) << 2;
  if (options.mirror) result |= kMirror;
  if (options.projection) result |= kProjection;
  result |= (options.projection ? options.projectionMode & 3 : 3) << 6;
  return result;
}

std::string TextureDisplayName(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos) cut = path.rfind(':');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

TextureSetupSession::TextureSetupSession(const DocumentData& doc, const SettingsStore& store)
    : starting_(doc.textureBitmap),
      current_(doc.textureBitmap.Empty() ? Current::kNone : Current::kStarting),
      fileName_(doc.textureFile),
      startOptions_(TextureOptionsOfFlags(doc.textureFlags)) {
  const int32_t count = ReadSetting(store, settings::kTextureCount);
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = TextureListKey(i);
    std::string path = ReadText(store, TextureListEntry(name));
    // An entry emptied by hand names no file; it is left out rather than shown blank.
    if (!path.empty()) recent_.push_back(std::move(path));
  }
  if (!recent_.empty() && !fileName_.empty() && picture() != nullptr) shownEntry_ = 0;
}

const PixelBuffer* TextureSetupSession::picture() const {
  switch (current_) {
    case Current::kStarting:
      return &starting_;
    case Current::kLoaded:
      return &loaded_;
    case Current::kNone:
      break;
  }
  return nullptr;
}

void TextureSetupSession::Release() {
  loaded_ = PixelBuffer{};
  current_ = Current::kNone;
}

void TextureSetupSession::MoveToFront(const std::string& path) {
  recent_.erase(std::remove(recent_.begin(), recent_.end(), path), recent_.end());
  recent_.insert(recent_.begin(), path);
  selected_ = 0;
  shownEntry_ = 0;
}

bool TextureSetupSession::SelectFile(const std::string& path, const PictureLoader& load, SettingsStore& store) {
  WriteText(store, settings::kTextureFolder, FolderOfPath(path));
  Release();
  loaded_ = load(path);
  if (loaded_.Empty()) {
    selected_.reset();
    shownEntry_ = -1;
    return false;
  }
  current_ = Current::kLoaded;
  MoveToFront(path);
  return true;
}

bool TextureSetupSession::ChooseEntry(int32_t index, const PictureLoader& load) {
  if (index < 0 || index >= static_cast<int32_t>(recent_.size())) return false;
  if (selected_ && *selected_ == index) return false;
  Release();
  const std::string path = recent_[static_cast<size_t>(index)];
  loaded_ = load(path);
  if (loaded_.Empty()) {
    recent_.erase(recent_.begin() + index);
    selected_.reset();
    shownEntry_ = -1;
    return true;
  }
  current_ = Current::kLoaded;
  MoveToFront(path);
  return true;
}

TextureSetupResult TextureSetupSession::Accept(const TextureOptions& options, SettingsStore& store) {
  const int32_t count = std::min<int32_t>(static_cast<int32_t>(recent_.size()), kMaxRecentTextures);
  WriteSetting(store, settings::kTextureCount, count);
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = TextureListKey(i);
    WriteText(store, TextureListEntry(name), recent_[static_cast<size_t>(i)]);
  }
  TextureSetupResult result;
  result.options = options;
  result.pictureChanged = current_ != Current::kStarting && !(current_ == Current::kNone && starting_.Empty());
  if (current_ == Current::kLoaded) result.picture = std::move(loaded_);
  result.fileName = fileName_;
  if (current_ == Current::kNone) result.fileName.clear();
  if (selected_ && current_ != Current::kNone) result.fileName = recent_[static_cast<size_t>(*selected_)];
  current_ = Current::kNone;
  return result;
}

bool ApplyTextureSetup(CKelvoraDoc& doc, TextureSetupResult&& result) {
  const int32_t old = doc.data().textureFlags;
  const int32_t flags = TextureFlagsOfOptions(result.options, old);
  // Compared with the old flags as the dialog would write them: the stored default 2 has no
  // mode bits for "From Front", which does not make an unchanged dialog a change.
  const int32_t before = TextureFlagsOfOptions(TextureOptionsOfFlags(old), old);
  const bool changed = (old & kMappingOn) != 0 && (result.pictureChanged || flags != before);
  std::optional<PixelBuffer> picture;
  if (result.pictureChanged) picture = std::move(result.picture);
  doc.SetTexture(std::move(picture), flags, std::move(result.fileName), changed);
  return changed;
}

}  // namespace kelvora
