#pragma once
// CMainFrame: the program's one top-level window. Menus and toolbar, the status bar with the
// progress display and its panes, the 2D view in the client area; its placement, the title,
// the blinking Start/Resume reminder, the busy state of long operations, the dialogs open over
// it, opening (menu, recent list, command line, drops, a further start of the program) and
// saving the cutting configuration, help and About, and the settings written at close.

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/dialog_registry.h"
#include "app/kelvora_app.h"
#include "doc/document_prompts.h"
#include "doc/kelvora_doc.h"
#include "doc/shell/recent_files.h"
#include "doc/shell/window_placement.h"
#include "qt/qt_settings_store.h"
#include "sim/int_rect.h"
#include "view2d/view_frame.h"

class QAction;
class QComboBox;
class QMenu;
class QStackedWidget;
class QToolBar;

namespace kelvora {

class CKelvoraView;
class CKelvora3DView;
class CPrintCommands;
class CProgressStatusBar;
class CToolPathWatcher;
class CSectionWindow;
class CDeviationWindow;
class CProgramPane;

struct FrameOptions {
  bool showSplash = false;  // the splash picture at creation
  // The desktop's work area for the default rectangle; the primary screen's when none.
  std::optional<IntRect> workArea;
};

class CMainFrame : public QMainWindow, public ViewFrame, public DialogRegistry {
  Q_OBJECT
 public:
  // The document and the store outlive the frame; the view reads its settings here. The
  // frame asks the user through Qt dialogs of its own.
  CMainFrame(CKelvoraApp& app, QtSettingsStore& store, CKelvoraDoc& doc, const FrameOptions& options = {},
             QWidget* parent = nullptr);
  // The same with the questions answered by `prompts` (tests answer from a script).
  CMainFrame(CKelvoraApp& app, QtSettingsStore& store, CKelvoraDoc& doc, DocumentPrompts& prompts,
             const FrameOptions& options = {}, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Shows the window as it was placed: maximised or at its stored rectangle.
  void ShowPlaced();
  // What the start-up could not take from the settings and must not drop silently (a stored
  // tool table that does not read), told once the window is shown.
  void TellStoredProblems();

  // Every way of opening ends here: "Save changes to %1?" first, then the load step, the
  // view's initialisation and the automatic start. False when nothing was loaded.
  bool OpenFileInDocument(const QString& path);
  // The same for a path as the system gives it (bytes, which need not be valid UTF-8).
  bool OpenLocalFileInDocument(const std::string& path);
  // Reload on change: the tool-path file opened last has been written again. Asks "The tool
  // path %1 changed on disk. Reload and cut again?" when its bytes differ from the loaded
  // ones (once the run and any dialog are over); Yes returns to the workpiece before the tool
  // path, loads the file again and cuts it.
  void OnToolPathChanged(const QString& path);
  CToolPathWatcher& toolPathWatcher() { return *toolPathWatcher_; }

  // "Open...": the file dialog, then OpenFileInDocument.
  void OpenWithDialog();
  // An entry of the recent-file list; a file that cannot be opened any more leaves the list.
  void OpenRecentFile(int index);
  // "Save Cutting Configuration...": the file dialog, then SaveConfigurationTo. True only
  // when a file was chosen and written.
  bool SaveCuttingConfiguration();
  // Writes the configuration; a failure is shown and leaves the document modified.
  bool SaveConfigurationTo(const QString& path);

  // A further start of the program has left a path in the store (or wants to): the dialogs
  // open over the window close, and the next idle pass opens the file.
  void OpenPendingRequested();
  // The open request itself: ignored while a long operation runs; otherwise closes the
  // registered dialogs and opens a pending path.
  void OnOpenPending();
  // A further start has sent `path` through the socket: it waits behind any earlier one.
  void OnPathHandedOver(const std::string& path);
  // Takes a path offered through the store and posts the open request for it.
  void IdlePass();

  // Greys (false) or restores (true) the menus and the toolbar buttons of commands that
  // could start a second long operation; "Stops cutting" follows the opposite state.
  void EnableCommands(bool enabled);
  // Enable and check marks from the rules of the commands.
  void UpdateCommandStates();

  // ViewFrame.
  void SetTitleText(const std::string& text) override;
  void SetZoomText(int zoom) override;
  void SetCoordinates(const PointerPosition& position) override;
  void ClearCoordinates() override;
  void EnableRotationButtons(bool enabled) override;
  void SetBlinking(bool on) override;
  void ShowRunNotice(const std::string& text) override;
  void ClearRunFigures() override;
  void ShowMeasurement(const std::string& text) override;
  void ShowMachineTime(const std::string& text) override;
  void ShowViewScale(const std::string& text) override;
  bool blinking() const { return blinkTimer_.isActive(); }

  // DialogRegistry.
  void RegisterDialog(QWidget* dialog) override;
  void UnregisterDialog() override;
  int dialogCount() const { return static_cast<int>(dialogStack_.size()); }

  // "Contents": the help page beside the program in the desktop's browser. The page's path,
  // empty when none is installed.
  static QString HelpPagePath(const QString& programFolder);
  void ShowHelp();
  void ShowAbout();
  // "Section Along Measured Line": the section window for the Measure mode's two points,
  // drawn anew after every run. In main_frame_section.cpp.
  void ShowSection();
  // Null until a section is first shown.
  CSectionWindow* sectionWindow() const { return sectionWindow_; }
  // "Compare with Design Model...": an STL file chosen and compared with the cut in the
  // deviation window, compared again after every run. CompareWithModelFile says why a file
  // cannot be read and returns false.
  void CompareWithModel();
  bool CompareWithModelFile(const QString& path);
  CDeviationWindow* deviationWindow() const { return deviationWindow_; }
  // View > "Program": the tool path's text beside the picture (hidden at first).
  CProgramPane* programPane() const { return programPane_; }
  // The toolbar's playback speed (kPlaybackSpeeds, "As fast as possible" first).
  QComboBox* playbackSpeed() const { return playbackSpeed_; }

  // "3D View": shows the 3D view in place of the 2D view (made the first time) or the 2D
  // view again; either way the mouse tool becomes rotation.
  void ToggleView3D();
  // The new-document step's part: back to the 2D view, and the 3D view destroyed.
  void DestroyView3D();

  CKelvoraView* view() const { return view_; }
  // Null until "3D View" is first chosen (and after a new document).
  CKelvora3DView* view3D() const { return view3D_; }
  bool show3D() const { return show3D_; }
  CPrintCommands& printCommands() { return *printCommands_; }
  CProgressStatusBar* progressStatusBar() const { return statusBar_; }
  // The action of a command identity (command_ids.h); null for an unknown one.
  QAction* command(int id) const;
  QToolBar* toolBar() const { return toolBar_; }
  const RecentFileList& recentFiles() const { return recentFiles_; }
  const WindowPlacement& placement() const { return placement_; }
  CKelvoraApp& app() { return app_; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  CMainFrame(CKelvoraApp& app, QtSettingsStore& store, CKelvoraDoc& doc, std::unique_ptr<DocumentPrompts> ownPrompts,
             DocumentPrompts* prompts, const FrameOptions& options, QWidget* parent);
  // In main_frame_commands.cpp.
  void CreateCommands();
  void CreateMenus();
  void CreateToolBar();
  QAction* AddCommand(int id, const char* text, const char* prompt, const char* icon = nullptr);
  void UpdateRecentFileMenu();
  void UpdateViewCommandStates(bool idle);
  // In main_frame_section.cpp: the Program pane and the playback speed.
  void CreateProgramPane();
  // In main_frame_view3d.cpp.
  void ConnectView3DCommands();
  void UpdateView3DCommandStates(bool idle);

  // The load step and the view's initialisation of an open, without the save question.
  bool LoadIntoDocument(const std::string& path);
  void SetBusy(bool busy);
  void ToggleBlink();
  void UpdateCaption();
  void ToggleLenient();
  // "G-code Reader": kGcodeByFile, kGcodeClassic or kGcodeStandard for the next run and file.
  void SetGcodeReader(int32_t choice);
  // "Tool Table...": the tools of M6, kept in the document and the settings.
  void EditToolTable();
  void WriteSettings();

  CKelvoraApp& app_;
  QtSettingsStore& store_;
  CKelvoraDoc& doc_;
  std::unique_ptr<DocumentPrompts> ownPrompts_;  // when the frame asks through its own dialogs
  DocumentPrompts& prompts_;
  std::unique_ptr<CPrintCommands> printCommands_;
  CKelvoraView* view_ = nullptr;
  QStackedWidget* views_ = nullptr;
  CKelvora3DView* view3D_ = nullptr;
  bool show3D_ = false;
  CProgressStatusBar* statusBar_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  std::map<int, QAction*> commands_;
  std::vector<QAction*> recentActions_;
  QAction* recentSeparator_ = nullptr;
  RecentFileList recentFiles_;
  WindowPlacement placement_;
  QTimer blinkTimer_;
  bool blinkDimmed_ = false;
  QIcon dimmedStartIcon_;
  QTimer idleTimer_;
  std::vector<QPointer<QWidget>> dialogStack_;
  std::string titleText_;
  bool settingsWritten_ = false;
  CToolPathWatcher* toolPathWatcher_ = nullptr;
  CSectionWindow* sectionWindow_ = nullptr;
  CDeviationWindow* deviationWindow_ = nullptr;
  CProgramPane* programPane_ = nullptr;
  QComboBox* playbackSpeed_ = nullptr;
  bool reloadCheckWaiting_ = false;  // a change came during a run or a dialog
  int openDepth_ = 0;                // OpenLocalFileInDocument is running (and may be asking)
};

}  // namespace kelvora
