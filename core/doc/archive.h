#pragma once
// Little-endian binary archive of the configuration file: a reader over a byte span that never
// reads past its end, and a writer that appends to a byte vector.
//
// Strings carry their length in front: one byte below 255; the byte 255 and a uint16 for
// 255..65533; the byte 255, the uint16 65535 and a uint32 above. On reading, the byte 255
// followed by the uint16 65534 announces 16-bit characters (UTF-16LE) whose length follows in
// the same form; they are converted to UTF-8, unpaired surrogates becoming U+FFFD.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvora {

class ArchiveReader {
 public:
  ArchiveReader(const char* data, size_t size) : data_(data), size_(size) {}

  // Each read returns false and leaves its output untouched when the bytes it needs are not
  // there. A failure is sticky: every later read fails too, so a caller may check once at
  // the end of a sequence.
  bool ReadByte(uint8_t& value);
  bool ReadUint16(uint16_t& value);
  bool ReadInt32(int32_t& value);
  bool ReadUint32(uint32_t& value);
  bool ReadFloat(float& value);
  // `count` float32 values into `out`.
  bool ReadFloats(float* out, size_t count);
  // `count` raw bytes into `out`.
  bool ReadBytes(char* out, size_t count);
  bool ReadString(std::string& value);

  size_t Remaining() const { return failed_ ? 0 : size_ - position_; }
  size_t Position() const { return position_; }
  bool Failed() const { return failed_; }
  // Marks the archive as failed, for a caller that finds the content itself unacceptable.
  void Fail() { failed_ = true; }

 private:
  // Takes `count` bytes, or fails.
  const char* Take(size_t count);
  // The length of a string after its first byte b = 255 (the uint16 and maybe a uint32).
  bool ReadLongLength(uint16_t word, uint64_t& length);

  const char* data_;
  size_t size_;
  size_t position_ = 0;
  bool failed_ = false;
};

class ArchiveWriter {
 public:
  ArchiveWriter() = default;
  explicit ArchiveWriter(size_t expectedSize) { bytes_.reserve(expectedSize); }

  void WriteByte(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
  void WriteUint16(uint16_t value);
  void WriteInt32(int32_t value);
  void WriteUint32(uint32_t value);
  void WriteFloat(float value);
  void WriteFloats(const float* values, size_t count);
  void WriteBytes(const char* data, size_t count);
  // The 8-bit form; texts of 4 GiB or more do not occur and are cut to the uint32 length.
  void WriteString(const std::string& value);

  const std::vector<char>& Bytes() const { return bytes_; }
  std::vector<char> Take() { return std::move(bytes_); }

 private:
  std::vector<char> bytes_;
};

}  // namespace kelvora
