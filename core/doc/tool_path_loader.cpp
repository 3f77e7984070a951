#include "doc/tool_path_loader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

#include "doc/config_file.h"
#include "doc/scan_data.h"
#include "doc/settings_keys.h"
#include "sim/detection.h"
#include "sim/integrated_header.h"
#include "sim/machine_profiles.h"
#include "sim/units.h"

namespace kelvora {
namespace {

constexpr std::string_view kScanDataWord = "VERSION";

bool StartsWith(const std::vector<char>& bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view FileNameOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FullPath(const std::string& path) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.string();
}

struct ReadResult {
  bool ok = false;
  std::vector<char> bytes;
  std::string message;
};

constexpr size_t kLargestUnsizedFile = size_t{256} << 20;

// The pages of a big file's buffer mapped in one call before the copy into it, where the
// system offers that: otherwise the copy takes a page fault every 4 KB, which at 100 MB is a
// tenth of the time the program then takes to estimate. Only a hint; where it is not taken
// the copy faults the pages in as before.
void Prefault(char* data, size_t size) {
#ifdef MADV_POPULATE_WRITE
  constexpr uintptr_t kPage = 4096;
  if (size < (uintptr_t{1} << 20)) return;
  const auto begin = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
  const auto end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kPage - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)size;
#endif
}

// The whole file; failures of the file system give the message for their cause.
ReadResult ReadWholeFile(const std::string& fullPath) {
  ReadResult result;
  const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.message = FileErrorMessage(FileErrorCauseFromErrno(errno), fullPath);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.message = FileErrorMessage(FileErrorCauseFromErrno(errno), fullPath);
    ::close(fd);
    return result;
  }
  // toolPathSize is a 32-bit count. A pipe or a device declares no size (/dev/zero never
  // ends), so it is read up to a bound of its own.
  const bool sized = S_ISREG(info.st_mode) && info.st_size > 0;
  const size_t kLargestFile = sized ? static_cast<size_t>(std::numeric_limits<int32_t>::max()) : kLargestUnsizedFile;
  if (info.st_size > static_cast<off_t>(kLargestFile)) {
    result.message = kFailedToOpenDocument;
    ::close(fd);
    return result;
  }
  try {
    if (info.st_size > 0) {
      result.bytes.reserve(static_cast<size_t>(info.st_size));
      Prefault(result.bytes.data(), result.bytes.capacity());
    }
    char chunk[65536];
    for (;;) {
      const ssize_t got = ::read(fd, chunk, sizeof chunk);
      if (got < 0) {
        if (errno == EINTR) continue;
        result.message = FileErrorMessage(FileErrorCauseFromErrno(errno), fullPath);
        ::close(fd);
        return result;
      }
      if (got == 0) break;
      if (result.bytes.size() + static_cast<size_t>(got) > kLargestFile) {
        result.message = kFailedToOpenDocument;
        ::close(fd);
        return result;
      }
      result.bytes.insert(result.bytes.end(), chunk, chunk + got);
    }
  } catch (const std::bad_alloc&) {
    result.bytes = {};
    result.message = kFailedToOpenDocument;
    ::close(fd);
    return result;
  }
  ::close(fd);
  result.ok = true;
  return result;
}

// Standard G-code has no opening of its own: its name (or the user's choice) lets it in.
bool StandardGcodeAccepted(const std::vector<char>& bytes, const LoadContext& context, GcodeReaderChoice reader) {
  return reader != kGcodeClassic && !HasClassicOpening(bytes.data(), static_cast<int32_t>(bytes.size())) &&
         (reader == kGcodeStandard || HasGcodeExtension(context.fileName));
}

bool OpeningAccepted(const std::vector<char>& bytes, const LoadContext& context, GcodeReaderChoice reader) {
  if (context.specialMode) return true;
  // Compared with the upper-cased buffer. However the file comes (menu, command line at
  // start-up, drop, hand-over), the same openings are let in: a double click in a file manager
  // opens what Open... opens.
  for (std::string_view opening : kZCommandAndPlotterOpenings) {
    if (StartsWith(bytes, opening)) return true;
  }
  if (StartsWith(bytes, kClassicNcOpening)) return true;
  if (StandardGcodeAccepted(bytes, context, reader)) return true;
  return context.lenient && DetectCommandSet(bytes.data(), static_cast<int32_t>(bytes.size())).has_value();
}

// Re-dimensioning after an integrated header: keep the workpiece when the header describes
// the same grid, otherwise fit a new one (the 2D view re-creates it).
void ApplyHeaderSize(const LoadContext& context, DocumentData& doc) {
  Workpiece& w = doc.workpiece;
  const CuttingProfile& profile = doc.profile;
  const int32_t s = StepsPerMm(profile.resolution);
  const int32_t oldMatX = w.matX, oldMatY = w.matY, oldMatZ = w.matZ;
  w.matX = GridCells(s, profile.materialSizeX, w.scale);
  w.matY = GridCells(s, profile.materialSizeY, w.scale);
  w.matZ = ThicknessSteps(s, profile.materialSizeZ);
  if (profile.newWorkpiece == 0 && w.matX == oldMatX && w.matY == oldMatY &&
      EvenTopHeight(oldMatZ, w.scale) == EvenTopHeight(w.matZ, w.scale)) {
    w.matZ = oldMatZ;
    doc.workpieceResized = 0;
    return;
  }
  FitScaleToWindow(doc, context.window, context.reliefView);
  doc.workpieceResized = 1;
}

// A grid of the same size that the load took over is copied into the document's storage,
// which the loaded data then holds, so that whatever looks at the heights in place (the
// Python module's array) still sees the document's grid after a load. A grid of another size
// replaces the storage; the old one goes to `replaced`, for a caller that must keep it alive.
void KeepGridStorage(std::vector<float>& current, std::vector<float>& loaded, std::vector<float>& replaced) {
  if (current.empty() || current.size() != loaded.size()) {
    replaced = std::move(current);
    return;
  }
  std::copy(loaded.begin(), loaded.end(), current.begin());
  current.swap(loaded);
}

void RecordPath(const std::string& fullPath, LoadOutcome& outcome, DocumentData& doc) {
  doc.pathName = fullPath;
  doc.openedFrom = fullPath;
  doc.title = std::string(FileNameOf(fullPath));
  doc.modified = false;
  if (EqualsIgnoringCase(doc.title, kHandOverFileName)) {
    ::unlink(fullPath.c_str());
    outcome.addToRecentList = false;
  } else {
    outcome.addToRecentList = true;
  }
}

}  // namespace

std::string UnexpectedOpeningMessage(const char* lenientHint) {
  return std::string(kUnexpectedFileFormat) + "\n" + (lenientHint != nullptr ? lenientHint : kLenientHint);
}

bool LenientSettingOn(const SettingsStore& store) { return ReadSetting(store, settings::kLenient) == 1; }

void UpperCaseToolPath(char* data, size_t size) {
  // Text here is UTF-8 or Latin-1: no byte leads a double-byte character, so every byte is
  // looked at on its own.
  // Eight bytes at a time: per byte, the top bit of `lower` is set exactly for 'a' to 'z'
  // (seven-bit sums that cannot carry into the next byte), and clearing bit 5 upper-cases.
  constexpr uint64_t kOnes = 0x0101010101010101ull, kTops = 0x8080808080808080ull;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, sizeof word);
    const uint64_t low7 = word & ~kTops;
    const uint64_t fromA = low7 + (0x80 - 'a') * kOnes;
    const uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes;
    const uint64_t lower = fromA & ~pastZ & ~word & kTops;
    if (lower == 0) continue;
    word ^= lower >> 2;
    std::memcpy(data + i, &word, sizeof word);
  }
  for (; i < size; ++i) {
    if (data[i] >= 'a' && data[i] <= 'z') data[i] = static_cast<char>(data[i] - 32);
  }
}

Result LoadBytes(std::vector<char> bytes, const LoadContext& context, DocumentData& doc) {
  // A leading string the file ends within (any tool path shorter than its first byte's
  // value) only says that the file is not a configuration.
  if (ClassifyLeadingString(bytes.data(), bytes.size()) == LeadingString::kConfiguration) {
    Result read = ReadConfiguration(bytes.data(), bytes.size(), doc);
    // The file the tool path came from is not recorded; without a classic opening it can only
    // have been let in as standard G-code.
    if (read.ok) {
      const char* commands = doc.ToolPathCommands();
      doc.toolPathGcodeFile = commands != nullptr && !HasClassicOpening(commands, doc.toolPathLength) ? 1 : 0;
      doc.toolPathLenient = context.lenient ? 1 : 0;
    }
    return read;
  }
  doc.configLoaded = 0;
  TakeSnapshot(doc);
  const auto n = static_cast<int32_t>(bytes.size());
  doc.toolPathBuffer = std::move(bytes);
  doc.toolPathSize = n;
  // A header's NEWWORKPIECE belongs to that header alone.
  doc.profile.newWorkpiece = 0;
  doc.toolPathStart = ReadIntegratedHeader(doc.toolPathBuffer.data(), n, doc.profile);
  UpperCaseToolPath(doc.toolPathBuffer.data(), doc.toolPathBuffer.size());
  doc.toolPathLength = n - doc.toolPathStart;
  doc.toolPathGcodeFile = HasGcodeExtension(context.fileName) ? 1 : 0;
  doc.toolPathLenient = context.lenient ? 1 : 0;

  if (doc.toolPathStart > 0) {
    const CuttingProfile& p = doc.profile;
    const std::string sizeProblem = WorkpieceSizeProblem(p.materialSizeX, p.materialSizeY, p.materialSizeZ);
    if (!sizeProblem.empty()) return Result::Failure(sizeProblem);
    doc.workpieceResized = 0;
    if (!context.specialMode) ApplyHeaderSize(context, doc);
    if (doc.workpieceResized != 0) {
      // The view re-creates the workpiece at zoom 1; it is made here already, so that a grid
      // that does not fit in memory refuses the file and leaves the document as it was.
      ResetZoom(doc.workpiece);
      doc.workpiece.heights = {};
      if (!AllocateFlatHeights(doc.workpiece)) {
        return Result::Failure(WorkpieceNotMadeMessage(doc.profile, doc.workpiece));
      }
    }
    return Result::Success();
  }
  doc.workpieceResized = 0;
  if (StartsWith(doc.toolPathBuffer, kScanDataWord)) {
    Result scan =
        ImportScanData(doc.toolPathBuffer.data(), doc.toolPathBuffer.size(), context.window, context.reliefView, doc);
    if (!scan.ok) return scan;
    ClearHeaderStrings(doc.profile);
    doc.toolPathBuffer = {};
    doc.toolPathStart = 0;
    doc.toolPathLength = 0;
    doc.toolPathSize = 0;
    doc.toolPathGcodeFile = 0;
    doc.workpieceUncut = 0;
    doc.configLoaded = 1;
    return Result::Success();
  }
  if (!OpeningAccepted(doc.toolPathBuffer, context, static_cast<GcodeReaderChoice>(doc.gcodeReader))) {
    return Result::Failure(UnexpectedOpeningMessage(context.lenientHint));
  }
  return Result::Success();
}

namespace {

// The part of a load after the file was read: the bytes go into a copy of the data, which
// the document takes over only when the load succeeds.
LoadOutcome LoadReadBytes(std::vector<char> bytes, std::string_view fileName, const LoadContext& context,
                          DocumentData& doc) {
  LoadOutcome outcome;
  if (bytes.empty()) {
    // An empty file is an empty tool path: the document holds what its title will name, so the
    // last tool path is neither drawn nor cut again by Redo. The workpiece stays.
    doc.configLoaded = 0;
    doc.workpieceResized = 0;
    TakeSnapshot(doc);
    ReleaseToolPath(doc);
    doc.toolPathGcodeFile = 0;
    ClearHeaderStrings(doc.profile);
    outcome.result = Result::Success();
    return outcome;
  }
  // A refused file must leave the document as it was before the open, tool path and
  // snapshot included, so the load works on a copy.
  Result loaded;
  LoadContext named = context;
  named.fileName = std::string(fileName);
  try {
    DocumentData staged = doc;
    loaded = LoadBytes(std::move(bytes), named, staged);
    if (loaded.ok) {
      KeepGridStorage(doc.workpiece.heights, staged.workpiece.heights, outcome.replacedGrid);
      doc = std::move(staged);
    }
  } catch (const std::bad_alloc&) {
    loaded = Result::Failure(kFailedToOpenDocument);
  }
  if (!loaded.ok) {
    doc.title = kUntitled;
    OnNewDocument(doc);
    outcome.refusedAfterOpen = true;
  }
  outcome.result = loaded;
  return outcome;
}

}  // namespace

LoadOutcome LoadFile(const std::string& path, const LoadContext& context, DocumentData& doc) {
  const std::string fullPath = FullPath(path);
  ReadResult read = ReadWholeFile(fullPath);
  if (!read.ok) {
    LoadOutcome outcome;
    outcome.result = Result::Failure(read.message);
    return outcome;
  }
  LoadOutcome outcome = LoadReadBytes(std::move(read.bytes), FileNameOf(fullPath), context, doc);
  if (outcome.result.ok) RecordPath(fullPath, outcome, doc);
  return outcome;
}

LoadOutcome LoadFileBytes(CKelvoraDoc& doc, std::vector<char> bytes, const std::string& fileName,
                          const LoadContext& context, DocumentPrompts& prompts) {
  DocumentData& data = doc.EditData();
  LoadOutcome outcome = LoadReadBytes(std::move(bytes), fileName, context, data);
  if (outcome.result.ok) {
    data.title = fileName;
    data.modified = false;
    // Bytes come from no folder: the subs of the last file's folder are not this program's.
    data.openedFrom.clear();
  } else {
    prompts.ShowMessage(outcome.result.message, MessageIcon::kExclamation);
  }
  return outcome;
}

LoadOutcome LoadFile(CKelvoraDoc& doc, const std::string& path, const LoadContext& context, DocumentPrompts& prompts) {
  LoadOutcome outcome = LoadFile(path, context, doc.EditData());
  if (!outcome.result.ok) prompts.ShowMessage(outcome.result.message, MessageIcon::kExclamation);
  return outcome;
}

}  // namespace kelvora
