#include "doc/archive.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace kelvora {
namespace {

constexpr uint8_t kLongLength = 255;
constexpr uint16_t kWideMarker = 65534;
constexpr uint16_t kHugeLength = 65535;

template <typename T>
T FromLittleEndian(const char* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) {
    auto raw = std::bit_cast<std::array<char, sizeof(T)>>(value);
    std::reverse(raw.begin(), raw.end());
    value = std::bit_cast<T>(raw);
  }
  return value;
}

template <typename T>
void AppendLittleEndian(std::vector<char>& out, T value) {
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(raw, raw + sizeof(T));
  out.insert(out.end(), raw, raw + sizeof(T));
}

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

std::string Utf16LeToUtf8(const char* bytes, size_t units) {
  constexpr uint32_t kReplacement = 0xFFFD;
  std::string out;
  out.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    uint32_t unit = FromLittleEndian<uint16_t>(bytes + 2 * i);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units) {
      uint32_t low = FromLittleEndian<uint16_t>(bytes + 2 * (i + 1));
      if (low >= 0xDC00 && low < 0xE000) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    AppendUtf8(out, (unit >= 0xD800 && unit < 0xE000) ? kReplacement : unit);
  }
  return out;
}

}  // namespace

const char* ArchiveReader::Take(size_t count) {
  if (failed_ || count > size_ - position_) {
    failed_ = true;
    return nullptr;
  }
  const char* at = data_ + position_;
  position_ += count;
  return at;
}

bool ArchiveReader::ReadByte(uint8_t& value) {
  const char* at = Take(1);
  if (at == nullptr) return false;
  value = static_cast<uint8_t>(*at);
  return true;
}

bool ArchiveReader::ReadUint16(uint16_t& value) {
  const char* at = Take(2);
  if (at == nullptr) return false;
  value = FromLittleEndian<uint16_t>(at);
  return true;
}

bool ArchiveReader::ReadInt32(int32_t& value) {
  const char* at = Take(4);
  if (at == nullptr) return false;
  value = FromLittleEndian<int32_t>(at);
  return true;
}

bool ArchiveReader::ReadUint32(uint32_t& value) {
  const char* at = Take(4);
  if (at == nullptr) return false;
  value = FromLittleEndian<uint32_t>(at);
  return true;
}

bool ArchiveReader::ReadFloat(float& value) {
  const char* at = Take(4);
  if (at == nullptr) return false;
  value = FromLittleEndian<float>(at);
  return true;
}

bool ArchiveReader::ReadFloats(float* out, size_t count) {
  if (!failed_ && count > (size_ - position_) / 4) {
    failed_ = true;
    return false;
  }
  const char* at = Take(count * 4);
  if (at == nullptr) return false;
  if constexpr (std::endian::native == std::endian::little) {
    if (count > 0) std::memcpy(out, at, count * 4);
  } else {
    for (size_t i = 0; i < count; ++i) out[i] = FromLittleEndian<float>(at + 4 * i);
  }
  return true;
}

bool ArchiveReader::ReadBytes(char* out, size_t count) {
  const char* at = Take(count);
  if (at == nullptr) return false;
  if (count > 0) std::memcpy(out, at, count);
  return true;
}

bool ArchiveReader::ReadLongLength(uint16_t word, uint64_t& length) {
  if (word != kHugeLength) {
    length = word;
    return true;
  }
  uint32_t huge = 0;
  if (!ReadUint32(huge)) return false;
  length = huge;
  return true;
}

bool ArchiveReader::ReadString(std::string& value) {
  uint8_t first = 0;
  if (!ReadByte(first)) return false;
  uint64_t length = first;
  bool wide = false;
  if (first == kLongLength) {
    uint16_t word = 0;
    if (!ReadUint16(word)) return false;
    if (word == kWideMarker) {
      wide = true;
      // The length of the wide text, in the same form; a second marker is not a length.
      if (!ReadByte(first)) return false;
      length = first;
      if (first == kLongLength) {
        if (!ReadUint16(word)) return false;
        if (word == kWideMarker) {
          failed_ = true;
          return false;
        }
        if (!ReadLongLength(word, length)) return false;
      }
    } else if (!ReadLongLength(word, length)) {
      return false;
    }
  }
  // Compared before anything is allocated, so a corrupt length cannot ask for gigabytes.
  const uint64_t bytes = wide ? 2 * length : length;
  if (bytes > Remaining()) {
    failed_ = true;
    return false;
  }
  const char* at = Take(static_cast<size_t>(bytes));
  if (at == nullptr) return false;
  value = wide ? Utf16LeToUtf8(at, static_cast<size_t>(length)) : std::string(at, static_cast<size_t>(length));
  return true;
}

void ArchiveWriter::WriteUint16(uint16_t value) { AppendLittleEndian(bytes_, value); }
void ArchiveWriter::WriteInt32(int32_t value) { AppendLittleEndian(bytes_, value); }
void ArchiveWriter::WriteUint32(uint32_t value) { AppendLittleEndian(bytes_, value); }
void ArchiveWriter::WriteFloat(float value) { AppendLittleEndian(bytes_, value); }

void ArchiveWriter::WriteFloats(const float* values, size_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    const char* raw = reinterpret_cast<const char*>(values);
    bytes_.insert(bytes_.end(), raw, raw + count * 4);
  } else {
    for (size_t i = 0; i < count; ++i) WriteFloat(values[i]);
  }
}

void ArchiveWriter::WriteBytes(const char* data, size_t count) { bytes_.insert(bytes_.end(), data, data + count); }

void ArchiveWriter::WriteString(const std::string& value) {
  const size_t length = value.size() > UINT32_MAX ? UINT32_MAX : value.size();
  if (length < kLongLength) {
    WriteByte(static_cast<uint8_t>(length));
  } else if (length < kWideMarker) {
    WriteByte(kLongLength);
    WriteUint16(static_cast<uint16_t>(length));
  } else {
    WriteByte(kLongLength);
    WriteUint16(kHugeLength);
    WriteUint32(static_cast<uint32_t>(length));
  }
  WriteBytes(value.data(), length);
}

}  // namespace kelvora
