#include "doc/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvora {
namespace {

std::vector<uint8_t> Unsigned(const std::vector<char>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(Archive, NumbersAreLittleEndian) {
  ArchiveWriter out;
  out.WriteInt32(0x01020304);
  out.WriteInt32(-2);
  out.WriteFloat(1.0f);
  out.WriteUint16(0xABCD);
  EXPECT_EQ(Unsigned(out.Bytes()),
            (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0xCD, 0xAB}));

  ArchiveReader in(out.Bytes().data(), out.Bytes().size());
  int32_t a = 0, b = 0;
  float f = 0.0f;
  uint16_t w = 0;
  ASSERT_TRUE(in.ReadInt32(a) && in.ReadInt32(b) && in.ReadFloat(f) && in.ReadUint16(w));
  EXPECT_EQ(a, 0x01020304);
  EXPECT_EQ(b, -2);
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(w, 0xABCD);
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(Archive, ReadingPastTheEndFailsAndStaysFailed) {
  const char bytes[] = {1, 2, 3, 4, 5, 6};
  ArchiveReader in(bytes, sizeof bytes);
  int32_t value = 77;
  ASSERT_TRUE(in.ReadInt32(value));
  int32_t untouched = 77;
  EXPECT_FALSE(in.ReadInt32(untouched));  // only two bytes left
  EXPECT_EQ(untouched, 77);
  EXPECT_TRUE(in.Failed());
  uint8_t byte = 9;
  EXPECT_FALSE(in.ReadByte(byte));  // a byte is there, but the archive has failed
  EXPECT_EQ(byte, 9);
  EXPECT_EQ(in.Remaining(), 0u);

  ArchiveReader floats(bytes, sizeof bytes);
  float out[2] = {0.5f, 0.5f};
  EXPECT_FALSE(floats.ReadFloats(out, 2));
  EXPECT_EQ(out[0], 0.5f);
  ArchiveReader huge(bytes, sizeof bytes);
  EXPECT_FALSE(huge.ReadFloats(out, SIZE_MAX / 2));  // count * 4 would wrap around
}

struct LengthForm {
  size_t length;
  std::vector<uint8_t> prefix;
};

TEST(Archive, StringLengthForms) {
  const LengthForm forms[] = {
      {0, {0}},
      {254, {254}},
      {255, {255, 0xFF, 0x00}},
      {65533, {255, 0xFD, 0xFF}},
      {65534, {255, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {70000, {255, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const auto& form : forms) {
    std::string text(form.length, 'k');
    if (!text.empty()) text.back() = 'z';
    ArchiveWriter out;
    out.WriteString(text);
    out.WriteByte(42);
    const auto bytes = Unsigned(out.Bytes());
    ASSERT_EQ(bytes.size(), form.prefix.size() + form.length + 1) << form.length;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + form.prefix.size()), form.prefix) << form.length;

    ArchiveReader in(out.Bytes().data(), out.Bytes().size());
    std::string back;
    uint8_t after = 0;
    ASSERT_TRUE(in.ReadString(back) && in.ReadByte(after)) << form.length;
    EXPECT_EQ(back, text);
    EXPECT_EQ(after, 42);

    // Every shorter file ends within the string.
    for (size_t cut : {size_t{0}, form.prefix.size() - 1, form.prefix.size() + form.length - 1}) {
      if (cut >= bytes.size() - 1) continue;
      ArchiveReader truncated(out.Bytes().data(), cut);
      std::string partial = "before";
      EXPECT_FALSE(truncated.ReadString(partial)) << form.length << " cut at " << cut;
      EXPECT_EQ(partial, "before");
    }
  }
}

std::vector<char> Utf16(const std::u16string& text) {
  std::vector<char> bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// The marker for 16-bit text, then the length in one of its forms, then the characters.
std::vector<char> WideString(const std::u16string& text, const std::vector<uint8_t>& lengthForm) {
  std::vector<char> bytes(3 + lengthForm.size());
  bytes[0] = char(255), bytes[1] = char(0xFE), bytes[2] = char(0xFF);
  std::copy(lengthForm.begin(), lengthForm.end(), bytes.begin() + 3);
  const auto units = Utf16(text);
  bytes.insert(bytes.end(), units.begin(), units.end());
  return bytes;
}

TEST(Archive, WideStringsBecomeUtf8) {
  const std::u16string mixed = u"A\u00e9\u20ac\U0001F600";
  auto bytes = WideString(mixed, {5});  // the emoji is a surrogate pair: 5 units
  ArchiveReader in(bytes.data(), bytes.size());
  std::string text;
  ASSERT_TRUE(in.ReadString(text));
  EXPECT_EQ(text, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(in.Remaining(), 0u);

  // A lone surrogate has no character; it becomes the replacement character.
  bytes = WideString(std::u16string{u'x', char16_t(0xD800), u'y'}, {3});
  ArchiveReader lone(bytes.data(), bytes.size());
  ASSERT_TRUE(lone.ReadString(text));
  EXPECT_EQ(text, "x\xEF\xBF\xBDy");

  const std::u16string longText(300, u'q');
  bytes = WideString(longText, {255, 0x2C, 0x01});
  ArchiveReader longer(bytes.data(), bytes.size());
  ASSERT_TRUE(longer.ReadString(text));
  EXPECT_EQ(text, std::string(300, 'q'));

  const std::u16string hugeText(65534, u'h');
  bytes = WideString(hugeText, {255, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00});
  ArchiveReader huge(bytes.data(), bytes.size());
  ASSERT_TRUE(huge.ReadString(text));
  EXPECT_EQ(text, std::string(65534, 'h'));
}

TEST(Archive, ImpossibleStringLengthsAreRefused) {
  const std::vector<std::vector<char>> files = {
      // 4 GiB announced, 3 bytes present: refused before anything is allocated.
      {char(255), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), 'a', 'b', 'c'},
      // 3 wide characters need 6 bytes.
      WideString(u"ab", {3}),
      // A second 16-bit marker where the length belongs.
      {char(255), char(0xFE), char(0xFF), char(255), char(0xFE), char(0xFF), 'a', 0},
  };
  for (const auto& file : files) {
    ArchiveReader in(file.data(), file.size());
    std::string text = "kept";
    EXPECT_FALSE(in.ReadString(text));
    EXPECT_EQ(text, "kept");
  }
}

}  // namespace
}  // namespace kelvora
