/*
 * Reads a design model from an STL file, binary or text, into a list of triangles. ReadStlFile
 * checks and loads the whole file, and DecodeStl picks the form and passes the bytes to the
 * matching decoder. Stored normals are skipped in both forms; just the corners are kept. A fault
 * anywhere gives a result with a message that starts with the file's name and no triangles.
 */
#include "export/stl_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace kelvora {
namespace {

uint32_t ReadUint32(const char* at) {
  // Through unsigned char, since a plain char of 0x80 or more could be negative and spread its
  // sign over the higher bytes.
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

float ReadFloat(const char* at) {
  const uint32_t bits = ReadUint32(at);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool Finite(const MeshPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

StlRead Failure(const std::string& name, const std::string& why) {
  StlRead read;
  read.message = name + ": " + why;
  return read;
}

// Relies on the caller having matched count to the size of bytes; that keeps the reads inside the
// text and the resize in proportion to the file.
StlRead DecodeBinary(std::string_view bytes, uint32_t count, const std::string& name) {
  StlRead read;
  read.triangles.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    // 84 is the 80-byte header and the 4-byte count, 12 the normal's three floats; the first
    // triangle's corners begin at byte 96.
    const char* facet = bytes.data() + 84 + 50 * static_cast<size_t>(i) + 12;  // past the normal
    for (int corner = 0; corner < 3; ++corner) {
      const char* at = facet + 12 * corner;
      MeshPoint& p = read.triangles[i][corner];
      p = {ReadFloat(at), ReadFloat(at + 4), ReadFloat(at + 8)};
      if (!Finite(p)) return Failure(name, "triangle " + std::to_string(i + 1) + " has a corner that is not a number");
    }
  }
  read.ok = true;
  return read;
}

// The text form, word by word: only "vertex x y z" and "endfacet" matter.
class TextReader {
 public:
  explicit TextReader(std::string_view text) : text_(text) {}

  // Returns the next run of characters between white space, as a view into the text; an empty word
  // means the end. Newlines are counted as they are skipped, so line() is the line of the word
  // last returned.
  std::string_view Word() {
    while (at_ < text_.size() && IsSpace(text_[at_])) {
      if (text_[at_] == '\n') ++line_;
      ++at_;
    }
    const size_t start = at_;
    while (at_ < text_.size() && !IsSpace(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }
  bool Number(float& value) {
    const std::string_view word = Word();
    const char* end = word.data() + word.size();
    const char* first = word.data();
    // std::from_chars does not take a leading '+'.
    if (first != end && *first == '+') ++first;
    const auto [ptr, error] = std::from_chars(first, end, value);
    // Refuses a word with anything after the number, "inf" and "nan", and the empty word at the
    // end of the text.
    return error == std::errc() && ptr == end && std::isfinite(value);
  }
  int32_t line() const { return line_; }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
  std::string_view text_;
  size_t at_ = 0;
  int32_t line_ = 1;
};

StlRead DecodeText(std::string_view bytes, const std::string& name) {
  StlRead read;
  TextReader reader(bytes);
  StlTriangle triangle{};
  int corners = 0;
  bool inFacet = false;
  // Words not tested here, such as "outer", "loop" and the normal's numbers, are passed over.
  for (std::string_view word = reader.Word(); !word.empty(); word = reader.Word()) {
    if (word == "facet") {
      inFacet = true;
      corners = 0;
    } else if (word == "vertex") {
      // The test for three corners also keeps the index below within the triangle.
      if (!inFacet || corners == 3) {
        return Failure(name, "line " + std::to_string(reader.line()) + ": a vertex outside a facet of three");
      }
      MeshPoint& p = triangle[corners++];
      if (!reader.Number(p.x) || !reader.Number(p.y) || !reader.Number(p.z)) {
        return Failure(name, "line " + std::to_string(reader.line()) + ": a vertex needs three numbers");
      }
    } else if (word == "endfacet") {
      if (!inFacet || corners != 3) {
        return Failure(name, "line " + std::to_string(reader.line()) + ": a facet needs three vertices");
      }
      read.triangles.push_back(triangle);
      inFacet = false;
    }
  }
  // A text cut off in mid-facet is refused instead of giving a shorter model.
  if (inFacet) return Failure(name, "the file ends inside a facet");
  read.ok = true;
  return read;
}

}  // namespace

StlRead DecodeStl(std::string_view bytes, const std::string& name) {
  if (bytes.size() >= 84) {
    const uint32_t count = ReadUint32(bytes.data() + 80);
    // The exact size is tested before the word "solid", because some binary files have headers
    // that begin with it. Two triangles make 184 bytes. The product is taken in 64 bits, as a
    // large count times 50 overflows 32.
    if (bytes.size() == 84 + 50 * static_cast<uint64_t>(count)) return DecodeBinary(bytes, count, name);
  }
  if (bytes.substr(0, 5) == "solid") return DecodeText(bytes, name);
  return Failure(name, "not an STL file (neither the binary form nor text beginning with \"solid\")");
}

StlRead ReadStlFile(const std::string& path) {
  std::error_code error;
  // With an error code the query reports failure by returning false instead of throwing; folders
  // are refused here too.
  if (!std::filesystem::is_regular_file(path, error)) return Failure(path, "is not a file that can be read");
  // Opened at the end so that tellg gives the size.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return Failure(path, "cannot be opened for reading");
  const std::streamoff size = file.tellg();
  if (size < 0) return Failure(path, "cannot be read");
  // Checked before the buffer of that size is allocated.
  if (static_cast<uint64_t>(size) > kMostStlBytes) return Failure(path, "is too large for a design model");
  std::string bytes(static_cast<size_t>(size), '\0');
  file.seekg(0);
  if (!file.read(bytes.data(), size)) return Failure(path, "cannot be read");
  return DecodeStl(bytes, path);
}

}  // namespace kelvora
