// The settings dialogs reached from the main window: "New Workpiece..." through the document's
// flow, the view's setup commands and what they change, and the dialogs that a file handed
// over by a further start closes.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QRadioButton>
#include <QSlider>

#include "../doc/document_test_support.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "dialog_test_support.h"
#include "dialogs/light_setup_dialog.h"
#include "dialogs/loading_position_dialog.h"
#include "dialogs/numeric_edit.h"
#include "dialogs/texture_setup_dialog.h"
#include "dialogs/tool_setup_dialog.h"
#include "dialogs/workpiece_setup_dialog.h"
#include "doc/profile_settings.h"
#include "frame_fixture.h"
#include "view2d/kelvora_view.h"

namespace kelvora {
namespace {

using testing::DialogButton;
using testing::OnNextModal;
using testing::TypeInto;

template <typename Dialog>
Dialog* As(QWidget* modal) {
  auto* dialog = qobject_cast<Dialog*>(modal);
  EXPECT_NE(dialog, nullptr) << modal->metaObject()->className();
  return dialog;
}

class DialogFrameTest : public ::testing::Test {
 protected:
  // `ownPrompts`: the frame asks through its Qt dialogs, otherwise from the script.
  void Create(bool ownPrompts) {
    store = std::make_unique<QtSettingsStore>(QString::fromStdString((folder.path() / "kelvora.ini").string()));
    // An opened file waits to be cut, so that opening it runs no cutting inside a test.
    store->SetInt("OPTION", "BEGINCUT", kWaitForInstructions);
    doc = std::make_unique<CKelvoraDoc>(*store);
    frame = ownPrompts ? std::make_unique<CMainFrame>(app, *store, *doc)
                       : std::make_unique<CMainFrame>(app, *store, *doc, prompts);
    frame->show();
    for (int i = 0; i < 1000 && !frame->view()->firstDisplayDone(); ++i) QApplication::processEvents();
    ASSERT_TRUE(frame->view()->firstDisplayDone());
  }
  const std::vector<uint8_t>& Picture() { return frame->view()->simulationPicture().picture().bytes; }
  QAction* Command(int id) { return frame->command(id); }

  testing::TempFolder folder;
  CKelvoraApp app{QLocale::MetricSystem};
  testing::ScriptedPrompts prompts;
  std::unique_ptr<QtSettingsStore> store;
  std::unique_ptr<CKelvoraDoc> doc;
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(DialogFrameTest, NewWorkpieceRunsTheWorkpieceSetupDialog) {
  Create(true);
  ASSERT_EQ(doc->data().workpiece.matX, 402);
  int registered = 0;
  OnNextModal([&](QWidget* modal) {
    CWorkpieceSetupDialog* setup = As<CWorkpieceSetupDialog>(modal);
    registered = frame->dialogCount();
    TypeInto(setup->sizeField(0), QStringLiteral("2*40"));
    setup->resolutionButton(1)->click();
    DialogButton(setup, QDialogButtonBox::Ok)->click();
  });
  Command(command::kNewWorkpiece)->trigger();
  EXPECT_EQ(registered, 1);
  EXPECT_EQ(frame->dialogCount(), 0);
  EXPECT_EQ(doc->data().profile.materialSizeX, 80.0f);
  EXPECT_EQ(doc->data().profile.resolution, 2540);
  EXPECT_EQ(doc->data().workpiece.matX, 2002);
  EXPECT_EQ(frame->view()->simulationPicture().picture().width, 2002);
  EXPECT_EQ(frame->view()->session().runState().stepsPerMm, 100);
}

TEST_F(DialogFrameTest, AHandOverClosesTheOpenDialogsInnermostFirstThenOpensTheFile) {
  Create(true);
  app.SetStartupComplete();
  const CuttingProfile before = doc->data().profile;
  const std::string handedOver = std::string(KELVORA_SOURCE_DIR) + "/examples/pocket.prn";
  int nested = 0;
  OnNextModal([&](QWidget* modal) {
    CWorkpieceSetupDialog* setup = As<CWorkpieceSetupDialog>(modal);
    TypeInto(setup->sizeField(0), QStringLiteral("55"));
    OnNextModal(
        [&](QWidget* inner) {
          CToolSetupDialog* tool = As<CToolSetupDialog>(inner);
          TypeInto(tool->field(ToolSpin::kDiameter), QStringLiteral("9"));
          nested = frame->dialogCount();
          // What the running instance does when a further start hands it a file.
          app.AddPendingPath(handedOver);
          frame->OnOpenPending();
        },
        setup);
    setup->toolSetupButton()->click();
  });
  Command(command::kNewWorkpiece)->trigger();
  EXPECT_EQ(nested, 2);
  EXPECT_EQ(frame->dialogCount(), 0);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // Both were cancelled: the values typed were not taken.
  EXPECT_EQ(doc->data().profile.toolDiameter, before.toolDiameter);
  EXPECT_EQ(doc->data().profile.materialSizeX, before.materialSizeX);
  // Once they have gone, the file handed over is opened.
  for (int i = 0; i < 1000 && doc->data().title != "pocket.prn"; ++i) QApplication::processEvents();
  EXPECT_EQ(doc->data().title, "pocket.prn");
  EXPECT_TRUE(app.pendingPath().empty());
}

TEST_F(DialogFrameTest, ToolSetupAndLoadingPositionChangeTheProfile) {
  Create(false);
  const int32_t side = frame->view()->session().footprint().w();
  const std::vector<uint8_t> picture = Picture();
  OnNextModal([](QWidget* modal) {
    CToolSetupDialog* tool = As<CToolSetupDialog>(modal);
    tool->kindButton(kBallEndMill)->click();
    TypeInto(tool->field(ToolSpin::kDiameter), QStringLiteral("2*3"));
    DialogButton(tool, QDialogButtonBox::Ok)->click();
  });
  Command(command::kToolSetup)->trigger();
  EXPECT_EQ(doc->data().profile.toolKind, kBallEndMill);
  EXPECT_EQ(doc->data().profile.toolDiameter, 6.0f);
  EXPECT_GT(frame->view()->session().footprint().w(), side);
  EXPECT_EQ(Picture(), picture);  // nothing is redrawn

  OnNextModal([](QWidget* modal) {
    CLoadingPositionDialog* position = As<CLoadingPositionDialog>(modal);
    TypeInto(position->field(0), QStringLiteral("-12.5"));
    DialogButton(position, QDialogButtonBox::Ok)->click();
  });
  Command(command::kLoadingPosition)->trigger();
  EXPECT_EQ(doc->data().profile.originX, -12.5f);
  EXPECT_EQ(doc->data().profile.originY, 0.0f);
}

TEST_F(DialogFrameTest, AHeadersCustomToolIsKeptAcrossARestartOrSaidToCutNothing) {
  // A tool path whose header names a custom tool with its profile.
  const std::string header =
      "ZERANT INTEGRATED TOOL PATH DATA\r\nTOOL 3\r\nBEGIN_TOOL\r\n0,0;\r\n1.5,0.5;\r\nEND_TOOL\r\n"
      "END OF HEADER\r\n;;^IN;V 15;\r\nZ400,360,80;\r\nZ400,360,-40;Z1200,360,-40;\r\n";
  Create(false);
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(folder.Write("custom.prn", header))));
  ASSERT_EQ(doc->data().profile.toolKind, kCustomTool);
  const std::vector<float> fresh = doc->data().workpiece.heights;
  Command(command::kStartResume)->trigger();
  EXPECT_NE(doc->data().workpiece.heights, fresh);
  EXPECT_TRUE(prompts.messages.empty());
  doc->SetModified(false);
  ASSERT_TRUE(frame->close());
  frame.reset();
  doc.reset();

  // After the restart the same tool cuts a plain tool path as deep as its profile says.
  Create(false);
  EXPECT_EQ(doc->data().profile.toolKind, kCustomTool);
  EXPECT_EQ(doc->data().profile.toolProfileText, "0,0;\r\n1.5,0.5;\r\n");
  EXPECT_TRUE(frame->view()->session().ToolCutsNothingMessage().empty());
  ASSERT_TRUE(
      frame->OpenFileInDocument(QString::fromStdString(std::string(KELVORA_SOURCE_DIR) + "/examples/pocket.prn")));
  const std::vector<float> uncut = doc->data().workpiece.heights;
  Command(command::kStartResume)->trigger();
  EXPECT_NE(doc->data().workpiece.heights, uncut);
  EXPECT_TRUE(prompts.messages.empty());
  doc->SetModified(false);
  ASSERT_TRUE(frame->close());
  frame.reset();
  doc.reset();

  // Kind 3 kept without its profile (an older version's settings): the square end mill, said.
  store->SetInt("TOOL", "KIND", kCustomTool);
  store->SetString("TOOL", "PROFILE", "");
  store->Sync();
  Create(false);
  ASSERT_TRUE(WaitUntil([&] { return !prompts.messages.empty(); }));
  EXPECT_EQ(prompts.messages[0], std::string(kCustomToolWithoutProfile) + kChooseAnotherTool);
  EXPECT_EQ(doc->data().profile.toolKind, kSquareEndMill);

  // A header's TOOL 3 without a profile cuts nothing, and the run says so once for that tool.
  prompts.messages.clear();
  const std::string bare =
      "ZERANT INTEGRATED TOOL PATH DATA\r\nTOOL 3\r\nEND OF HEADER\r\n;;^IN;V 15;\r\n"
      "Z400,360,80;\r\nZ400,360,-40;Z1200,360,-40;\r\n";
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(folder.Write("bare.prn", bare))));
  const std::vector<float> before = doc->data().workpiece.heights;
  Command(command::kStartResume)->trigger();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], std::string(kCustomToolCutsNothing) + kChooseAnotherTool);
  EXPECT_EQ(doc->data().workpiece.heights, before);
  Command(command::kRedoCutting)->trigger();
  Command(command::kStartResume)->trigger();
  EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(DialogFrameTest, LightSetupRedrawsOnlyWhenSomethingChanged) {
  Create(false);
  const std::vector<uint8_t> picture = Picture();
  const uint64_t revision = doc->revision();
  OnNextModal([](QWidget* modal) { DialogButton(modal, QDialogButtonBox::Ok)->click(); });
  Command(command::kLightSetup)->trigger();
  EXPECT_EQ(doc->revision(), revision);

  OnNextModal([](QWidget* modal) {
    CLightSetupDialog* light = As<CLightSetupDialog>(modal);
    TypeInto(light->field(CLightSetupDialog::kThreshold), QStringLiteral("500"));
    DialogButton(light, QDialogButtonBox::Ok)->click();
  });
  Command(command::kLightSetup)->trigger();
  EXPECT_EQ(doc->data().shadingThreshold, 500);
  EXPECT_EQ(doc->revision(), revision + 1);
  EXPECT_NE(Picture(), picture);
}

TEST_F(DialogFrameTest, TextureSetupAndTextureMapping) {
  Create(false);
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(qRgb(250, 10, 10));
  const std::string path = (folder.path() / "red.png").string();
  ASSERT_TRUE(image.save(QString::fromStdString(path)));
  QAction* mapping = Command(command::kTextureMapping);
  frame->UpdateCommandStates();
  EXPECT_FALSE(mapping->isEnabled());

  const std::vector<uint8_t> plain = Picture();
  prompts.fileAnswers.push_back(path);
  OnNextModal([](QWidget* modal) {
    CTextureSetupDialog* texture = As<CTextureSetupDialog>(modal);
    texture->selectFileButton()->click();
    DialogButton(texture, QDialogButtonBox::Ok)->click();
  });
  Command(command::kTextureSetup)->trigger();
  EXPECT_EQ(doc->data().textureFile, path);
  EXPECT_EQ(doc->data().textureBitmap.width, 16);
  EXPECT_EQ(Picture(), plain);  // texture mapping is off: nothing to show yet
  EXPECT_TRUE(mapping->isEnabled());
  EXPECT_FALSE(mapping->isChecked());

  mapping->trigger();
  EXPECT_TRUE(mapping->isChecked());
  const std::vector<uint8_t> mapped = Picture();
  EXPECT_NE(mapped, plain);

  // Cancel changes nothing, even after choosing another picture.
  OnNextModal([](QWidget* modal) {
    CTextureSetupDialog* texture = As<CTextureSetupDialog>(modal);
    texture->rotationButton(1)->click();
    DialogButton(texture, QDialogButtonBox::Cancel)->click();
  });
  Command(command::kTextureSetup)->trigger();
  EXPECT_EQ(doc->data().textureFlags & ~1, 2 | 0xc0);  // not turned; "From Front" as the dialog writes it
  mapping->trigger();
  EXPECT_EQ(Picture(), plain);
}

}  // namespace
}  // namespace kelvora
