#pragma once
// CMainFrame: the program's one top-level window. Menus and toolbar, the status bar with
// the progress display, the 2D view in the client area; opening, dropped files, saving the
// cutting configuration, the busy state of long operations and the settings written at close.

#include <QMainWindow>
#include <array>
#include <memory>

#include "app/kelvora_app.h"
#include "doc/document_prompts.h"
#include "doc/kelvora_doc.h"
#include "qt/qt_settings_store.h"

class QAction;

namespace kelvora {

class CKelvoraView;
class CPrintCommands;
class CProgressStatusBar;

struct FrameActions {
  QAction* open = nullptr;
  QAction* saveConfiguration = nullptr;
  QAction* exportBmp = nullptr;
  QAction* exportClipboard = nullptr;
  QAction* exit = nullptr;
  QAction* startResume = nullptr;
  QAction* stop = nullptr;
  QAction* redo = nullptr;
  QAction* estimate = nullptr;
  QAction* animate = nullptr;
  QAction* zSmoothing = nullptr;
  QAction* planView = nullptr;
  QAction* reliefView = nullptr;
  QAction* rotateClockwise = nullptr;
  QAction* rotateCounterclockwise = nullptr;
  QAction* colorSurface = nullptr;
  QAction* printingLayout = nullptr;
  QAction* print = nullptr;
  QAction* printPreview = nullptr;
  QAction* printSetup = nullptr;
  QAction* volumeGraph = nullptr;
  QAction* bladeLengthGraph = nullptr;
  std::array<QAction*, 12> graphIntervals{};
};

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  // The document and the store outlive the frame; the view reads its settings here. The
  // frame asks the user through Qt dialogs of its own.
  CMainFrame(CKelvoraApp& app, QtSettingsStore& store, CKelvoraDoc& doc, QWidget* parent = nullptr);
  // The same with the questions answered by `prompts` (tests answer from a script).
  CMainFrame(CKelvoraApp& app, QtSettingsStore& store, CKelvoraDoc& doc, DocumentPrompts& prompts,
             QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Every way of opening ends here: "Save changes to %1?" first, then the load step, the
  // view's initialisation and the automatic start. False when nothing was loaded.
  bool OpenFileInDocument(const QString& path);
  // "Open...": the file dialog, then OpenFileInDocument.
  void OpenWithDialog();
  // "Save Cutting Configuration...": the file dialog, then SaveConfigurationTo. True only
  // when a file was chosen and written.
  bool SaveCuttingConfiguration();
  // Writes the configuration; a failure is shown and leaves the document modified.
  bool SaveConfigurationTo(const QString& path);

  // Greys (false) or restores (true) the menus and the toolbar buttons of commands that
  // could start a second long operation.
  void EnableCommands(bool enabled);
  // Enable and check marks from the rules of the commands.
  void UpdateCommandStates();

  CKelvoraView* view() const { return view_; }
  CProgressStatusBar* progressStatusBar() const { return statusBar_; }
  CPrintCommands& printCommands() { return *printCommands_; }
  const FrameActions& actions() const { return actions_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  CMainFrame(CKelvoraApp& app, QtSettingsStore& store, CKelvoraDoc& doc, std::unique_ptr<DocumentPrompts> ownPrompts,
             DocumentPrompts* prompts, QWidget* parent);
  void CreateActions();
  void CreateMenusAndToolbar();
  void SetBusy(bool busy);
  void UpdateTitle();

  CKelvoraApp& app_;
  QtSettingsStore& store_;
  CKelvoraDoc& doc_;
  std::unique_ptr<DocumentPrompts> ownPrompts_;  // when the frame asks through its own dialogs
  DocumentPrompts& prompts_;
  std::unique_ptr<CPrintCommands> printCommands_;
  CKelvoraView* view_ = nullptr;
  CProgressStatusBar* statusBar_ = nullptr;
  FrameActions actions_;
  bool settingsWritten_ = false;
};

}  // namespace kelvora
