/*
 * Checks the logic behind the texture dialog without a window or a disk: turning the flag word
 * into options and back, the list of recent files, and what an accepted dialog changes in the
 * document. A session is built from document data and a settings store, takes files through a
 * loader, and on Accept stores its list and returns a result, which ApplyTextureSetup then puts
 * into a document. An in-memory store and a fake loader stand behind the session, and the pictures
 * differ in width so that a test can tell which one it got.
 */
#include "setup/texture_setup.h"

#include <gtest/gtest.h>

#include <map>

#include "doc/settings_keys.h"

namespace kelvora {
namespace {

PixelBuffer Picture(int32_t width, uint8_t shade) {
  PixelBuffer p;
  p.width = width;
  p.height = 2;
  p.stride = StrideForWidth(width);
  p.bytes.assign(static_cast<size_t>(p.stride) * p.height, shade);
  return p;
}

// Files that load, by path; every other path fails. Counts the loads.
struct FakeFiles {
  // An unlisted path gives an empty PixelBuffer, which is how a failed load looks to the session.
  std::map<std::string, PixelBuffer> files;
  std::vector<std::string> loads;
  // The loader captures this object by pointer, so the FakeFiles must outlive it and stay where it
  // is.
  PictureLoader Loader() {
    return [this](const std::string& path) {
      loads.push_back(path);
      const auto found = files.find(path);
      return found == files.end() ? PixelBuffer{} : found->second;
    };
  }
};

// Writes the count under NUM and the entries under keys numbered from 0. Empty paths are written
// and counted too, which lets a test store a list with a gap in it.
void StoreRecent(SettingsStore& store, const std::vector<std::string>& paths) {
  store.SetInt("TEXTURE", "NUM", static_cast<int32_t>(paths.size()));
  for (size_t i = 0; i < paths.size(); ++i)
    store.SetString("TEXTURE", TextureListKey(static_cast<int32_t>(i)), paths[i]);
}

// A missing count reads as -1, so the loop does not run and the list comes back empty. A missing
// entry comes back as "?" and so shows up in a comparison instead of vanishing.
std::vector<std::string> StoredRecent(const SettingsStore& store) {
  std::vector<std::string> paths;
  const int32_t count = store.GetInt("TEXTURE", "NUM", -1);
  for (int32_t i = 0; i < count; ++i) paths.push_back(store.GetString("TEXTURE", TextureListKey(i), "?"));
  return paths;
}

// As the cases show, 2 is fit, 4 and 8 hold the rotation code, 16 is mirror, 32 is projection and
// the top two bits are the mode. So 2 | 12 | 32 | 0x40 reads as rotation 3, fit, projection, mode
// 1. Mode 0 is written back as 0xc0, which makes 2 come back as 0xc2.
TEST(TextureOptions, FlagsBothWays) {
  const struct {
    int32_t flags;
    TextureOptions options;
    int32_t back;  // with bit 0 of the same flags
  } cases[] = {
      {2, {0, true, false, false, 0}, 2 | 0xc0},  // "From Front" sets both mode bits
      {0xc2, {0, true, false, false, 3}, 0xc2},
      {1 | 4 | 16, {1, false, true, false, 0}, 1 | 4 | 16 | 0xc0},
      {2 | 12 | 32 | 0x40, {3, true, false, true, 1}, 2 | 12 | 32 | 0x40},
      {32 | 0x80, {0, false, false, true, 2}, 32 | 0x80},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextureOptionsOfFlags(c.flags).rotationCode, c.options.rotationCode) << c.flags;
    EXPECT_EQ(TextureOptionsOfFlags(c.flags).fit, c.options.fit) << c.flags;
    EXPECT_EQ(TextureOptionsOfFlags(c.flags).mirror, c.options.mirror) << c.flags;
    EXPECT_EQ(TextureOptionsOfFlags(c.flags).projection, c.options.projection) << c.flags;
    // The mode has no meaning without projection, so it is compared just for the cases that switch
    // projection on.
    if (c.options.projection) {
      EXPECT_EQ(TextureOptionsOfFlags(c.flags).projectionMode, c.options.projectionMode);
    }
    // The options carry no bit 0, so it is taken from the flags passed along: 21 comes back as 21
    // | 0xc0, with its lowest bit still set.
    EXPECT_EQ(TextureFlagsOfOptions(c.options, c.flags), c.back) << c.flags;
  }
}

// The name starts after the last slash, backslash or drive colon, so "C:wood.bmp", which has no
// separator, still loses its drive.
TEST(TextureOptions, DisplayNames) {
  EXPECT_EQ(TextureDisplayName("/home/user/wood.bmp"), "wood.bmp");
  EXPECT_EQ(TextureDisplayName("C:\\Pictures\\wood.bmp"), "wood.bmp");
  EXPECT_EQ(TextureDisplayName("C:wood.bmp"), "wood.bmp");
  EXPECT_EQ(TextureDisplayName("wood.bmp"), "wood.bmp");
}

// A document holding `data`, for the operations that take the dialog's result.
CKelvoraDoc DocumentHolding(const DocumentData& data) {
  MemorySettingsStore store;
  CKelvoraDoc document(store);
  document.EditData() = data;
  return document;
}

// The session points into the document data it was given, so doc must outlive the sessions a test
// builds on it.
class TextureSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.files["/t/a.bmp"] = Picture(4, 10);
    fake.files["/t/b.png"] = Picture(5, 20);
    fake.files["/u/c.bmp"] = Picture(6, 30);
  }
  MemorySettingsStore store;
  FakeFiles fake;
  DocumentData doc;
};

TEST_F(TextureSessionTest, OpeningShowsTheFirstEntryOnlyWithAPicture) {
  StoreRecent(store, {"/t/a.bmp", "", "/t/b.png"});
  TextureSetupSession without(doc, store);
  EXPECT_EQ(without.recent(), (std::vector<std::string>{"/t/a.bmp", "/t/b.png"}));  // an empty entry is left out
  EXPECT_EQ(without.shownEntry(), -1);
  EXPECT_EQ(without.picture(), nullptr);

  doc.textureBitmap = Picture(3, 1);
  doc.textureFile = "/t/a.bmp";
  TextureSetupSession with(doc, store);
  EXPECT_EQ(with.shownEntry(), 0);
  // Compares addresses: until another file is picked, the session shows the document's own bitmap
  // and not a copy.
  EXPECT_EQ(with.picture(), &doc.textureBitmap);
}

TEST_F(TextureSessionTest, SelectFileMovesItToTheFrontAndStoresItsFolder) {
  StoreRecent(store, {"/t/a.bmp", "/t/b.png"});
  TextureSetupSession session(doc, store);
  EXPECT_TRUE(session.SelectFile("/t/b.png", fake.Loader(), store));
  EXPECT_EQ(store.GetString("FOLDER", "TEXTURE", ""), "/t");
  EXPECT_EQ(session.recent(), (std::vector<std::string>{"/t/b.png", "/t/a.bmp"}));  // not added twice
  EXPECT_EQ(session.shownEntry(), 0);
  ASSERT_NE(session.picture(), nullptr);
  EXPECT_EQ(session.picture()->width, 5);

  // A file that does not load: no picture, nothing selected, the list as it was.
  EXPECT_FALSE(session.SelectFile("/x/broken.bmp", fake.Loader(), store));
  // The folder is stored even though the load failed.
  EXPECT_EQ(store.GetString("FOLDER", "TEXTURE", ""), "/x");
  EXPECT_EQ(session.picture(), nullptr);
  EXPECT_EQ(session.shownEntry(), -1);
  EXPECT_EQ(session.recent().size(), 2u);

  const TextureSetupResult result = session.Accept(TextureOptionsOfFlags(doc.textureFlags), store);
  EXPECT_EQ(result.fileName, "");
  // A change is judged against the document's picture at the start. It had none and ends with
  // none, so the failed load counts for nothing here.
  EXPECT_FALSE(result.pictureChanged);  // there was no picture before either
}

TEST_F(TextureSessionTest, ChoosingEntries) {
  StoreRecent(store, {"/t/a.bmp", "/gone.bmp", "/t/b.png"});
  TextureSetupSession session(doc, store);
  // With nothing selected yet, even the entry shown is loaded when chosen.
  EXPECT_TRUE(session.ChooseEntry(0, fake.Loader()));
  EXPECT_EQ(fake.loads, (std::vector<std::string>{"/t/a.bmp"}));
  // The selected entry again: nothing happens.
  EXPECT_FALSE(session.ChooseEntry(0, fake.Loader()));
  EXPECT_EQ(fake.loads.size(), 1u);

  // Choosing entry 2 moves b.png to the front and pushes /gone.bmp down to index 2, so the next
  // call with the same index means a different file.
  EXPECT_TRUE(session.ChooseEntry(2, fake.Loader()));
  EXPECT_EQ(session.recent(), (std::vector<std::string>{"/t/b.png", "/t/a.bmp", "/gone.bmp"}));
  EXPECT_EQ(session.picture()->width, 5);

  // A file that has gone leaves the list.
  EXPECT_TRUE(session.ChooseEntry(2, fake.Loader()));
  EXPECT_EQ(session.recent(), (std::vector<std::string>{"/t/b.png", "/t/a.bmp"}));
  EXPECT_EQ(session.picture(), nullptr);
  EXPECT_EQ(session.shownEntry(), -1);
}

TEST_F(TextureSessionTest, TheStoredListNeverHoldsMoreThanSixteen) {
  std::vector<std::string> sixteen;
  for (int i = 0; i < 16; ++i) sixteen.push_back("/old/" + std::to_string(i) + ".bmp");
  StoreRecent(store, sixteen);
  TextureSetupSession session(doc, store);
  ASSERT_TRUE(session.SelectFile("/u/c.bmp", fake.Loader(), store));
  // The list may grow past sixteen while the dialog is open. Accept cuts it on storing and drops
  // the oldest: of 17 paths, /old/15.bmp goes and /old/14.bmp becomes the last.
  EXPECT_EQ(session.recent().size(), 17u);
  TextureSetupResult result = session.Accept(TextureOptions{}, store);
  const std::vector<std::string> stored = StoredRecent(store);
  ASSERT_EQ(stored.size(), 16u);
  EXPECT_EQ(stored.front(), "/u/c.bmp");
  EXPECT_EQ(stored.back(), "/old/14.bmp");
  EXPECT_EQ(result.fileName, "/u/c.bmp");
  EXPECT_TRUE(result.pictureChanged);
  EXPECT_EQ(result.picture.width, 6);
}

TEST_F(TextureSessionTest, ApplyReportsAChangeOnlyWhenMappingIsOnAndSomethingChanged) {
  doc.textureBitmap = Picture(3, 1);
  doc.textureFile = "/t/start.bmp";
  const struct {
    bool mappingOn;
    bool loadPicture;
    bool changeFlags;
    bool reported;
  } cases[] = {
      {true, false, false, false}, {true, true, false, true},   {true, false, true, true},
      {false, true, true, false},  {false, true, false, false}, {false, false, true, false},
  };
  for (const auto& c : cases) {
    MemorySettingsStore s;
    CKelvoraDoc document(s);
    // A reference to the document's live data, so the checks below see what ApplyTextureSetup
    // wrote.
    DocumentData& d = document.EditData();
    d = doc;
    // Both mode bits are set from the start, so flags that go through the options and back come
    // out the same, and the first case really has no change to report.
    d.textureFlags = 2 | 0xc0 | (c.mappingOn ? 1 : 0);
    TextureSetupSession session(d, s);
    if (c.loadPicture) {
      ASSERT_TRUE(session.SelectFile("/t/a.bmp", fake.Loader(), s));
    }
    TextureOptions options = session.startOptions();
    if (c.changeFlags) options.mirror = true;
    const bool reported = ApplyTextureSetup(document, session.Accept(options, s));
    EXPECT_EQ(reported, c.reported) << c.mappingOn << c.loadPicture << c.changeFlags;
    // The revision moves together with the report: one step for a reported change, none otherwise.
    EXPECT_EQ(d.revision, c.reported ? 1u : 0u);
    EXPECT_EQ(d.textureFlags & 1, c.mappingOn ? 1 : 0);
    EXPECT_EQ((d.textureFlags & 16) != 0, c.changeFlags);
    // Picture, file name and flags are taken over even with mapping off; what mapping decides is
    // whether the change is reported.
    EXPECT_EQ(d.textureBitmap.width, c.loadPicture ? 4 : 3);
    EXPECT_EQ(d.textureFile, c.loadPicture ? "/t/a.bmp" : "/t/start.bmp");
  }
}

TEST_F(TextureSessionTest, AFailedLoadRemovesTheDocumentsPictureOnOk) {
  doc.textureBitmap = Picture(3, 1);
  doc.textureFile = "/t/start.bmp";
  // Bit 0 is set, so mapping is on and losing the picture counts as a change.
  doc.textureFlags = 3;
  TextureSetupSession session(doc, store);
  EXPECT_FALSE(session.SelectFile("/t/missing.bmp", fake.Loader(), store));
  CKelvoraDoc document = DocumentHolding(doc);
  EXPECT_TRUE(ApplyTextureSetup(document, session.Accept(session.startOptions(), store)));
  EXPECT_TRUE(document.data().textureBitmap.Empty());
  EXPECT_EQ(document.data().textureFile, "");
  EXPECT_FALSE(document.CanToggleTextureMapping());
}

TEST_F(TextureSessionTest, TheStoredDefaultFlagsAreNoChange) {
  doc.textureBitmap = Picture(3, 1);
  doc.textureFlags = 3;  // the default 2 with mapping switched on: no mode bits for "From Front"
  TextureSetupSession session(doc, store);
  CKelvoraDoc document = DocumentHolding(doc);
  EXPECT_FALSE(ApplyTextureSetup(document, session.Accept(session.startOptions(), store)));
  // The flags are stored in their full form, 3 becoming 0xc3, yet that difference alone is not
  // reported.
  EXPECT_EQ(document.data().textureFlags, 3 | 0xc0);
}

// No picture is set here and the flag still flips, so ToggleTextureMapping does not ask
// CanToggleTextureMapping itself. Each toggle, on or off, raises the revision by one.
TEST(TextureMapping, ToggleInvertsBitZero) {
  MemorySettingsStore store;
  CKelvoraDoc document(store);
  document.EditData().textureFlags = 2;
  const uint64_t revision = document.revision();
  document.ToggleTextureMapping();
  EXPECT_EQ(document.data().textureFlags, 3);
  EXPECT_EQ(document.revision(), revision + 1);
  document.ToggleTextureMapping();
  EXPECT_EQ(document.data().textureFlags, 2);
}

}  // namespace
}  // namespace kelvora
