// Light-source Setup and Texture Setup as a user drives them: sliders, fields, Defaults, the
// preview, the recent pictures, OK and Cancel.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "../doc/document_test_support.h"
#include "dialog_test_support.h"
#include "dialogs/light_setup_dialog.h"
#include "dialogs/texture_setup_dialog.h"
#include "doc/kelvora_doc.h"
#include "doc/settings_keys.h"
#include "qt/qt_picture_reader.h"

namespace kelvora {
namespace {

using testing::AnswerNextMessage;
using testing::DialogButton;
using testing::ShowActive;
using testing::TypeInto;

using Control = CLightSetupDialog::Control;

// A slider's position as the dialog counts it: 0 at the top.
int Position(const QSlider* slider) { return slider->minimum() + slider->maximum() - slider->value(); }
void DragTo(QSlider* slider, int position) { slider->setValue(slider->minimum() + slider->maximum() - position); }

LightSetupValues StoredDefaults() {
  // What an empty store gives the document: 0.5 and 1 come back a little below.
  MemorySettingsStore store;
  return LightSetupOf(CKelvoraDoc(store).data());
}

TEST(LightSetupDialog, OkWithoutChangesHandsBackTheExactValues) {
  const LightSetupValues given = StoredDefaults();
  ASSERT_NE(given.vector[1], 0.5f);
  CLightSetupDialog dialog(given);
  ShowActive(dialog);
  EXPECT_EQ(dialog.field(Control::kY)->text(), QStringLiteral("0.5"));
  EXPECT_EQ(dialog.field(Control::kZ)->text(), QStringLiteral("1"));
  EXPECT_EQ(Position(dialog.slider(Control::kX)), 150);
  EXPECT_EQ(Position(dialog.slider(Control::kPrimary)), 50);
  EXPECT_EQ(Position(dialog.slider(Control::kThreshold)), 250);
  // Through every field and out again, then OK.
  for (int i = 0; i < 12; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  DialogButton(&dialog, QDialogButtonBox::Ok)->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.values(), given);
}

TEST(LightSetupDialog, SlidersSetTheValuesAndRedrawThePreview) {
  CLightSetupDialog dialog(StoredDefaults());
  ShowActive(dialog);
  const std::vector<uint8_t> before = dialog.preview().picture().bytes;
  const struct {
    Control control;
    int position;
    const char* shown;
  } drags[] = {{Control::kX, 0, "1"},     {Control::kX, 200, "-1"},       {Control::kX, 100, "0"},
               {Control::kY, 67, "0.33"}, {Control::kPrimary, 0, "1000"}, {Control::kThreshold, 900, "100"}};
  for (const auto& d : drags) {
    DragTo(dialog.slider(d.control), d.position);
    EXPECT_EQ(dialog.field(d.control)->text(), QString::fromLatin1(d.shown)) << d.position;
  }
  EXPECT_NE(dialog.preview().picture().bytes, before);
  // The preview is the one of the values now shown.
  LightPreview expected(dialog.preview().side());
  expected.Draw(NormalizedLight({0.0f, 0.33f, 0.99999994f}), 1000, 50, 100);
  EXPECT_EQ(dialog.preview().picture().bytes, expected.picture().bytes);

  // Up on a focused slider raises its value.
  dialog.slider(Control::kSecondary)->setFocus();
  QTest::keyClick(dialog.slider(Control::kSecondary), Qt::Key_Up);
  EXPECT_EQ(dialog.field(Control::kSecondary)->text(), QStringLiteral("51"));

  DialogButton(&dialog, QDialogButtonBox::Ok)->click();
  EXPECT_EQ(dialog.values().vector, (std::array<float, 3>{0.0f, 0.33f, 0.99999994f}));
  EXPECT_EQ(dialog.values().primary, 1000);
  EXPECT_EQ(dialog.values().secondary, 51);
  EXPECT_EQ(dialog.values().threshold, 100);
}

TEST(LightSetupDialog, LeavingAFieldChecksItAndPlacesItsSlider) {
  CLightSetupDialog dialog(StoredDefaults());
  ShowActive(dialog);
  // In range: the slider follows; the value stays as typed.
  TypeInto(dialog.field(Control::kX), QStringLiteral("0.333"));
  EXPECT_EQ(Position(dialog.slider(Control::kX)), 67);
  TypeInto(dialog.field(Control::kPrimary), QStringLiteral(" 700 "));
  EXPECT_EQ(Position(dialog.slider(Control::kPrimary)), 300);

  const struct {
    Control control;
    const char* typed;
    const char* message;
  } refused[] = {
      {Control::kY, "1.5", "Please enter a number between -1 and 1."},
      {Control::kThreshold, "0", "Please enter an integer between 100 and 900."},
      {Control::kSecondary, "3/0", "Please enter an integer."},
      {Control::kPrimary, "1000+1", "Please enter an integer between 0 and 1000."},
      {Control::kZ, "", "Please enter a number."},
  };
  for (const auto& r : refused) {
    const int position = Position(dialog.slider(r.control));
    QString message;
    AnswerNextMessage(&message, QMessageBox::Ok, &dialog);
    TypeInto(dialog.field(r.control), QString::fromLatin1(r.typed));
    EXPECT_EQ(message, QString::fromLatin1(r.message)) << r.typed;
    EXPECT_EQ(Position(dialog.slider(r.control)), position) << r.typed;
    EXPECT_EQ(dialog.focusWidget(), dialog.field(r.control)) << r.typed;
    // Back from the message box; the field put right again before the next case.
    ShowActive(dialog);
    dialog.field(r.control)->setText(r.control == Control::kThreshold   ? QStringLiteral("750")
                                     : r.control == Control::kSecondary ? QStringLiteral("50")
                                     : r.control == Control::kPrimary   ? QStringLiteral("700")
                                                                        : QStringLiteral("0.5"));
  }
  DialogButton(&dialog, QDialogButtonBox::Ok)->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.values().vector[0], 0.333f);
  EXPECT_EQ(dialog.values().primary, 700);
}

TEST(LightSetupDialog, FieldsTakeExpressionsAsEveryNumericFieldDoes) {
  CLightSetupDialog dialog(StoredDefaults());
  ShowActive(dialog);
  const struct {
    Control control;
    const char* typed;
    const char* shown;
    int position;
  } cases[] = {
      {Control::kPrimary, "700+50", "750", 250},
      {Control::kThreshold, "(200+400)*1", "600", 400},
      {Control::kX, "(1+1)/4", "0.5", 50},
      {Control::kZ, "-1/8", "-0.125", 113},
  };
  for (const auto& c : cases) {
    TypeInto(dialog.field(c.control), QString::fromLatin1(c.typed));
    EXPECT_EQ(dialog.field(c.control)->text(), QString::fromLatin1(c.shown)) << c.typed;
    EXPECT_EQ(Position(dialog.slider(c.control)), c.position) << c.typed;
  }
  DialogButton(&dialog, QDialogButtonBox::Ok)->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.values().primary, 750);
  EXPECT_EQ(dialog.values().threshold, 600);
  EXPECT_EQ(dialog.values().vector[0], 0.5f);
  EXPECT_EQ(dialog.values().vector[2], -0.125f);
}

TEST(LightSetupDialog, DefaultsButtons) {
  LightSetupValues odd{{0.1f, 0.2f, 0.0f}, 10, 20, 300};
  CLightSetupDialog dialog(odd);
  ShowActive(dialog);
  dialog.vectorDefaults()->click();
  EXPECT_EQ(dialog.field(Control::kX)->text(), QStringLiteral("-0.5"));
  EXPECT_EQ(Position(dialog.slider(Control::kZ)), 0);
  EXPECT_EQ(dialog.field(Control::kPrimary)->text(), QStringLiteral("10"));
  dialog.brightnessDefaults()->click();
  DialogButton(&dialog, QDialogButtonBox::Ok)->click();
  EXPECT_EQ(dialog.values(), (LightSetupValues{{-0.5f, 0.5f, 1.0f}, 950, 50, 750}));
}

TEST(LightSetupDialog, CancelNeverAsksAboutAFieldBeingEdited) {
  CLightSetupDialog dialog(StoredDefaults());
  ShowActive(dialog);
  dialog.field(Control::kX)->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(dialog.field(Control::kX), QStringLiteral("7"));
  QTest::mouseClick(DialogButton(&dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(dialog.values(), StoredDefaults());
}

TEST(LightSetupDialog, AZeroVectorIsAcceptedAndLitFromAbove) {
  CLightSetupDialog dialog(StoredDefaults());
  ShowActive(dialog);
  for (Control c : {Control::kX, Control::kY, Control::kZ}) TypeInto(dialog.field(c), QStringLiteral("0"));
  LightPreview fromAbove(dialog.preview().side());
  fromAbove.Draw({0.0f, 0.0f, 1.0f}, 950, 50, 750);
  EXPECT_EQ(dialog.preview().picture().bytes, fromAbove.picture().bytes);
  DialogButton(&dialog, QDialogButtonBox::Ok)->click();
  EXPECT_EQ(dialog.values().vector, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}

// Texture Setup over a document and a store of its own, with pictures on disk.
class TextureSetupDialogTest : public ::testing::Test {
 protected:
  std::string SavePicture(const char* name, const QImage& image, const char* format) {
    const std::string path = (folder.path() / name).string();
    EXPECT_TRUE(image.save(QString::fromStdString(path), format));
    return path;
  }
  // 8 x 4 pixels: the left half red, the right half blue.
  QImage Halves() {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
  }
  // The preview's top-left and top-right pixels as 0xRRGGBB.
  std::pair<uint32_t, uint32_t> TopCorners(const CTextureSetupDialog& dialog) {
    const PixelBuffer& p = dialog.previewPicture();
    const auto rgb = [](const uint8_t* px) { return uint32_t{px[2]} << 16 | uint32_t{px[1]} << 8 | px[0]; };
    return {rgb(p.PixelAt(0, p.height - 1)), rgb(p.PixelAt(p.width - 1, p.height - 1))};
  }

  testing::TempFolder folder;
  MemorySettingsStore store;
  testing::ScriptedPrompts prompts;
  DocumentData doc;
};

TEST_F(TextureSetupDialogTest, SelectFileShowsThePictureAndOkHandsItOver) {
  const std::string png = SavePicture("halves.png", Halves(), "PNG");
  store.SetString("FOLDER", "TEXTURE", "/start/here");
  CTextureSetupDialog dialog(doc, store, prompts);
  ShowActive(dialog);
  EXPECT_EQ(TopCorners(dialog), std::make_pair(0xffffffu, 0xffffffu));  // no picture yet
  EXPECT_TRUE(dialog.projectionButton(0)->isChecked());                 // "From Front" for the default 2
  EXPECT_TRUE(dialog.fitBox()->isChecked());

  prompts.fileAnswers.push_back(png);
  dialog.selectFileButton()->click();
  ASSERT_EQ(prompts.fileRequests.size(), 1u);
  EXPECT_EQ(prompts.fileRequests[0].initialFolder, "/start/here");
  EXPECT_EQ(prompts.fileRequests[0].filter.rfind("BMP File (*.bmp)|*.bmp|", 0), 0u);
  EXPECT_EQ(store.GetString("FOLDER", "TEXTURE", ""), folder.path().string());
  EXPECT_EQ(dialog.recentList()->currentText(), QStringLiteral("halves.png"));
  EXPECT_EQ(TopCorners(dialog), std::make_pair(0xff0000u, 0x0000ffu));

  // Turned 180 degrees the halves change sides; mirrored back they return.
  dialog.rotationButton(2)->click();
  EXPECT_EQ(TopCorners(dialog), std::make_pair(0x0000ffu, 0xff0000u));
  dialog.mirrorBox()->click();
  EXPECT_EQ(TopCorners(dialog), std::make_pair(0xff0000u, 0x0000ffu));
  dialog.projectionButton(3)->click();  // "From Left at an Angle"
  EXPECT_FALSE(dialog.projectionButton(0)->isChecked());

  DialogButton(&dialog, QDialogButtonBox::Ok)->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  TextureSetupResult result = dialog.TakeResult();
  EXPECT_TRUE(result.pictureChanged);
  EXPECT_EQ(result.fileName, png);
  EXPECT_EQ(result.picture.width, 8);
  EXPECT_EQ(result.picture.height, 4);
  EXPECT_EQ(result.options, (TextureOptions{2, true, true, true, 2}));
  EXPECT_EQ(store.GetInt("TEXTURE", "NUM", -1), 1);
  EXPECT_EQ(store.GetString("TEXTURE", "TEXT0", ""), png);
}

TEST_F(TextureSetupDialogTest, APaletteBmpBecomesA24BitPicture) {
  QImage indexed(4, 2, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
  indexed.fill(0);
  indexed.setPixel(3, 0, 1);  // top right
  const std::string bmp = SavePicture("palette.bmp", indexed, "BMP");
  CTextureSetupDialog dialog(doc, store, prompts);
  ShowActive(dialog);
  prompts.fileAnswers.push_back(bmp);
  dialog.selectFileButton()->click();
  DialogButton(&dialog, QDialogButtonBox::Ok)->click();
  const TextureSetupResult result = dialog.TakeResult();
  ASSERT_EQ(result.picture.width, 4);
  EXPECT_EQ(result.picture.stride, StrideForWidth(4));
  const uint8_t* topRight = result.picture.PixelAt(3, 1);  // rows bottom-up
  EXPECT_EQ((std::array<int, 3>{topRight[0], topRight[1], topRight[2]}), (std::array<int, 3>{50, 100, 200}));
  const uint8_t* bottomLeft = result.picture.PixelAt(0, 0);
  EXPECT_EQ((std::array<int, 3>{bottomLeft[0], bottomLeft[1], bottomLeft[2]}), (std::array<int, 3>{30, 20, 10}));
}

TEST_F(TextureSetupDialogTest, TheRecentListLoadsItsEntriesAndDropsBrokenOnes) {
  const std::string png = SavePicture("halves.png", Halves(), "PNG");
  const std::string missing = (folder.path() / "gone.bmp").string();
  store.SetInt("TEXTURE", "NUM", 2);
  store.SetString("TEXTURE", "TEXT0", missing);
  store.SetString("TEXTURE", "TEXT1", png);
  CTextureSetupDialog dialog(doc, store, prompts);
  ShowActive(dialog);
  ASSERT_EQ(dialog.recentList()->count(), 2);
  EXPECT_EQ(dialog.recentList()->currentIndex(), -1);  // entries, but no picture
  QComboBox* list = dialog.recentList();
  emit list->activated(1);
  EXPECT_EQ(list->itemText(0), QStringLiteral("halves.png"));
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_EQ(TopCorners(dialog).first, 0xff0000u);
  emit list->activated(1);  // the file that has gone
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(list->currentIndex(), -1);
  EXPECT_EQ(TopCorners(dialog).first, 0xffffffu);
  // Cancel stores nothing.
  DialogButton(&dialog, QDialogButtonBox::Cancel)->click();
  EXPECT_EQ(store.GetString("TEXTURE", "TEXT0", ""), missing);
}

// The platform's reader: a PNG in the 24-bit bottom-up form, and the core's size limits
// before anything is decoded.
TEST(QtPictureReaderTest, ReadsAnyFormatWithinTheLimits) {
  testing::TempFolder folder;
  QImage small(2, 3, QImage::Format_RGB32);
  small.fill(QColor(255, 0, 0));
  small.setPixelColor(0, 2, QColor(0, 0, 255));  // the bottom-left pixel
  const QString smallPath = QString::fromStdString((folder.path() / "small.png").string());
  ASSERT_TRUE(small.save(smallPath, "PNG"));
  const PixelBuffer read = QtPictureReader{}.Read(smallPath.toStdString());
  ASSERT_EQ(read.width, 2);
  ASSERT_EQ(read.height, 3);
  EXPECT_EQ(std::vector<uint8_t>(read.bytes.begin(), read.bytes.begin() + 6),
            (std::vector<uint8_t>{255, 0, 0, 0, 0, 255}));

  QImage wide(static_cast<int>(kMostPictureSide) + 1, 1, QImage::Format_RGB32);
  wide.fill(Qt::white);
  const QString widePath = QString::fromStdString((folder.path() / "wide.png").string());
  ASSERT_TRUE(wide.save(widePath, "PNG"));
  EXPECT_TRUE(QtPictureReader{}.Read(widePath.toStdString()).Empty());
  EXPECT_TRUE(QtPictureReader{}.Read((folder.path() / "missing.png").string()).Empty());
}

}  // namespace
}  // namespace kelvora
