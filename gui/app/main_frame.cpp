#include "app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QUrl>

#include "app/about_dialog.h"
#include "app/command_ids.h"
#include "app/progress_status_bar.h"
#include "app/qt_prompts.h"
#include "app/resources.h"
#include "app/splash_window.h"
#include "app/tool_path_watcher.h"
#include "dialogs/print_commands.h"
#include "dialogs/tool_table_dialog.h"
#include "dialogs/workpiece_setup_dialog.h"
#include "doc/bmp_export.h"
#include "doc/config_file.h"
#include "doc/profile_settings.h"
#include "doc/settings_keys.h"
#include "doc/shell/hand_over.h"
#include "doc/tool_path_loader.h"
#include "doc/tool_table_json.h"
#include "render2d/pointer_readout.h"
#include "session/tool_path_reload.h"
#include "view2d/kelvora_view.h"
#include "view3d/kelvora_3d_view.h"

namespace kelvora {
namespace {

constexpr const char* kOpenFilter =
    "Kelvora File (*.kvd)|*.kvd|Tool-path File (*.prn)|*.prn|"
    "G-code File (*.nc;*.ngc;*.gcode;*.tap;*.cnc)|*.nc;*.ngc;*.gcode;*.tap;*.cnc|All Files (*.*)|*.*||";
constexpr const char* kSaveFilter = "Kelvora File (*.kvd)|*.kvd|All Files (*.*)|*.*||";
// The refusal of an unexpected opening names the switch of this window.
constexpr const char* kMenuLenientHint =
    "To simulate tool paths that lack the usual opening, turn on \"Accept Any Opening\" in the Cutting menu.";

std::string ProposedConfigurationName(const std::string& title) {
  const size_t dot = title.rfind('.');
  return (dot == std::string::npos ? title : title.substr(0, dot)) + ".kvd";
}

IntRect ToIntRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

QRect ToQRect(const IntRect& r) {
  return QRect(r.left, r.top, std::max(320, r.right - r.left), std::max(240, r.bottom - r.top));
}

IntRect PrimaryWorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? ToIntRect(screen->availableGeometry()) : IntRect{0, 0, 1024, 768};
}

}  // namespace

CMainFrame::CMainFrame(CKelvoraApp& app, QtSettingsStore& store, CKelvoraDoc& doc, const FrameOptions& options,
                       QWidget* parent)
    : CMainFrame(app, store, doc,
                 std::make_unique<CQtPrompts>(
                     this, [this] { return SaveCuttingConfiguration(); },
                     [this](WorkpieceSetupValues& values) {
                       return RunWorkpieceSetupDialog(this, values, app_.useInch(), store_);
                     }),
                 nullptr, options, parent) {}

CMainFrame::CMainFrame(CKelvoraApp& app, QtSettingsStore& store, CKelvoraDoc& doc, DocumentPrompts& prompts,
                       const FrameOptions& options, QWidget* parent)
    : CMainFrame(app, store, doc, nullptr, &prompts, options, parent) {}

CMainFrame::CMainFrame(CKelvoraApp& app, QtSettingsStore& store, CKelvoraDoc& doc,
                       std::unique_ptr<DocumentPrompts> ownPrompts, DocumentPrompts* prompts,
                       const FrameOptions& options, QWidget* parent)
    : QMainWindow(parent),
      app_(app),
      store_(store),
      doc_(doc),
      ownPrompts_(std::move(ownPrompts)),
      prompts_(prompts != nullptr ? *prompts : *ownPrompts_),
      printCommands_(std::make_unique<CPrintCommands>()) {
  EnsureResources();
  setWindowIcon(QIcon(QStringLiteral(":/kelvora.svg")));
  placement_ = ReadWindowPlacement(store_, DefaultWindowRect(options.workArea ? *options.workArea : PrimaryWorkArea()));
  setGeometry(ToQRect(placement_.normal));

  statusBar_ = new CProgressStatusBar([this](bool busy) { SetBusy(busy); }, this);
  setStatusBar(statusBar_);
  // The 3D view joins the 2D view here the first time it is shown.
  views_ = new QStackedWidget(this);
  view_ = new CKelvoraView(app_, doc_, prompts_, *statusBar_, store_, views_);
  views_->addWidget(view_);
  setCentralWidget(views_);
  view_->SetFrame(this);
  view_->SetPrintCommands(printCommands_.get());
  view_->ReadSettings(store_);
  recentFiles_.Read(store_);

  CreateCommands();
  ConnectView3DCommands();
  CreateMenus();
  CreateToolBar();
  CreateProgramPane();
  connect(view_, &CKelvoraView::CommandStatesChanged, this, &CMainFrame::UpdateCommandStates);
  setAcceptDrops(true);

  blinkTimer_.setInterval(500);
  connect(&blinkTimer_, &QTimer::timeout, this, &CMainFrame::ToggleBlink);
  idleTimer_.setSingleShot(true);
  connect(&idleTimer_, &QTimer::timeout, this, &CMainFrame::IdlePass);
  toolPathWatcher_ = new CToolPathWatcher(this);
  connect(toolPathWatcher_, &CToolPathWatcher::Changed, this, &CMainFrame::OnToolPathChanged);

  view_->InitialiseForDocument();
  UpdateCommandStates();
  if (options.showSplash) ShowSplash(this);
  // The document has fallen back to the square end mill; said once the window is up.
  if (StoredCustomToolLacksProfile(store_)) {
    QTimer::singleShot(0, this, [this] {
      prompts_.ShowMessage(std::string(kCustomToolWithoutProfile) + kChooseAnotherTool, MessageIcon::kInformation);
    });
  }
}

CMainFrame::~CMainFrame() {
  blinkTimer_.stop();
  // Before the 2D view, whose cutting session the 3D view listens to.
  delete view3D_;
}

void CMainFrame::ShowPlaced() {
  if (placement_.maximized) {
    showMaximized();
  } else {
    showNormal();
  }
}

void CMainFrame::TellStoredProblems() {
  if (!doc_.storedToolTableProblem().empty()) {
    prompts_.ShowMessage(doc_.storedToolTableProblem(), MessageIcon::kExclamation);
  }
}

// ViewFrame

void CMainFrame::SetTitleText(const std::string& text) {
  titleText_ = text;
  UpdateCaption();
}

void CMainFrame::UpdateCaption() {
  // The document's name first, as a file manager's window list shows it, then the block.
  const std::string& title = doc_.data().title;
  const QString name = QString::fromStdString(title.empty() ? std::string(kUntitled) : title);
  setWindowTitle(titleText_.empty() ? name : name + QStringLiteral(" - ") + QString::fromStdString(titleText_));
}

void CMainFrame::SetZoomText(int zoom) { statusBar_->SetZoomText(QString::fromStdString(FormatZoomText(zoom))); }

void CMainFrame::SetCoordinates(const PointerPosition& position) {
  statusBar_->SetCoordinateText(QString::fromStdString(FormatCoordinates(position, app_.useInch())));
}

void CMainFrame::ClearCoordinates() { statusBar_->SetCoordinateText(QString()); }

void CMainFrame::EnableRotationButtons(bool) { UpdateCommandStates(); }

void CMainFrame::ShowRunNotice(const std::string& text) { statusBar_->SetNotice(QString::fromStdString(text)); }

void CMainFrame::ShowMeasurement(const std::string& text) {
  if (text.empty()) {
    statusBar_->clearMessage();
    statusBar_->ShowIdleMessage();
  } else {
    statusBar_->showMessage(QString::fromStdString(text));
  }
}

void CMainFrame::ShowMachineTime(const std::string& text) { statusBar_->SetElapsedText(QString::fromStdString(text)); }

void CMainFrame::ShowViewScale(const std::string& text) { statusBar_->showMessage(QString::fromStdString(text), 2000); }

void CMainFrame::ClearRunFigures() {
  statusBar_->SetNotice({});
  statusBar_->ClearElapsedTime();
}

void CMainFrame::SetBlinking(bool on) {
  if (on) {
    if (!blinkTimer_.isActive()) blinkTimer_.start();
    return;
  }
  if (!blinkTimer_.isActive()) return;
  blinkTimer_.stop();
  if (blinkDimmed_) ToggleBlink();
}

void CMainFrame::ToggleBlink() {
  // The greyed look without disabling the button: it stays clickable while it blinks.
  QAction* start = command(command::kStartResume);
  const QIcon normal(QStringLiteral(":/icons/start.svg"));
  if (dimmedStartIcon_.isNull()) {
    for (int side : {16, 24, 32, 48}) dimmedStartIcon_.addPixmap(normal.pixmap(QSize(side, side), QIcon::Disabled));
  }
  blinkDimmed_ = !blinkDimmed_;
  start->setIcon(blinkDimmed_ ? dimmedStartIcon_ : normal);
}

// DialogRegistry

void CMainFrame::RegisterDialog(QWidget* dialog) { dialogStack_.emplace_back(dialog); }

void CMainFrame::UnregisterDialog() {
  if (!dialogStack_.empty()) dialogStack_.pop_back();
  // A path handed over while the dialog was open is picked up once it has gone.
  if (dialogStack_.empty()) idleTimer_.start(0);
}

// Opening and saving

bool CMainFrame::OpenFileInDocument(const QString& path) {
  return OpenLocalFileInDocument(QFile::encodeName(path).toStdString());
}

bool CMainFrame::OpenLocalFileInDocument(const std::string& path) {
  if (!app_.idle()) return false;
  // A file handed over while this open asks "Save changes to %1?" waits for the answer
  // instead of closing the question as Cancel.
  ++openDepth_;
  bool loaded = false;
  if (doc_.SaveModified(prompts_)) loaded = LoadIntoDocument(path);
  --openDepth_;
  if (openDepth_ == 0 && !app_.pendingPath().empty()) idleTimer_.start(0);
  return loaded;
}

bool CMainFrame::LoadIntoDocument(const std::string& path) {
  doc_.OnNewDocument();
  DestroyView3D();
  // The fault of the last file's run says nothing about the next one.
  statusBar_->SetNotice({});
  LoadContext context;
  context.specialMode = app_.specialMode();
  context.lenient = LenientSettingOn(store_);
  context.window = StoredWindowRect(store_);
  context.reliefView = view_->IsReliefView();
  context.lenientHint = kMenuLenientHint;
  const LoadOutcome outcome = LoadFile(doc_, path, context, prompts_);
  if (outcome.result.ok) {
    if (outcome.addToRecentList) recentFiles_.Add(doc_.data().pathName);
    UpdateRecentFileMenu();
    // A tool path is watched for changes from its file; a configuration holds its own copy.
    const QString shownPath = QFile::decodeName(QByteArray::fromStdString(path));
    if (doc_.data().configLoaded == 0 && doc_.data().ToolPathCommands() != nullptr && QFileInfo::exists(shownPath)) {
      toolPathWatcher_->Watch(shownPath);
    } else {
      toolPathWatcher_->Clear();
    }
    view_->InitialiseForDocument();
  } else if (outcome.refusedAfterOpen) {
    // The document is "Untitled" now: it keeps the workpiece as it is but offers no tool path,
    // so that the title, the picture and the commands agree.
    view_->ToolPathRefused();
    toolPathWatcher_->Clear();
    SetBlinking(false);
  }
  UpdateCaption();
  UpdateCommandStates();
  return outcome.result.ok;
}

void CMainFrame::OnToolPathChanged(const QString& path) {
  if (path != toolPathWatcher_->path()) return;
  // Asked between runs with no dialog open; a change in the middle of either waits for it.
  if (!app_.idle() || !dialogStack_.empty() || QApplication::activeModalWidget() != nullptr) {
    if (!reloadCheckWaiting_) {
      reloadCheckWaiting_ = true;
      QTimer::singleShot(500, this, [this, path] {
        reloadCheckWaiting_ = false;
        OnToolPathChanged(path);
      });
    }
    return;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  if (SameToolPathBytes(doc_.data(), std::vector<char>(bytes.begin(), bytes.end()))) return;
  if (!prompts_.AskYesNo(ReloadQuestion(QFileInfo(path).fileName().toStdString()))) return;
  if (!app_.idle()) return;
  view_->ReturnToWorkpieceBeforeToolPath();
  const bool loaded = LoadIntoDocument(QFile::encodeName(path).toStdString());
  UpdateCaption();
  UpdateCommandStates();
  // "Reload and cut again": cut, whatever the cutting-start timing has done with it.
  if (loaded && view_->session().AtToolPathStart()) view_->StartResumeCutting();
}

void CMainFrame::OpenWithDialog() {
  if (!app_.idle()) return;
  const FileRequest request{"Open", kOpenFilter, "kvd", "", ReadText(store_, settings::kDocumentFolder)};
  const std::optional<std::string> path = prompts_.ChooseFileToOpen(request);
  if (!path) return;
  WriteText(store_, settings::kDocumentFolder, FolderOfPath(*path));
  OpenFileInDocument(QString::fromStdString(*path));
}

void CMainFrame::OpenRecentFile(int index) {
  const std::vector<std::string>& paths = recentFiles_.paths();
  if (index < 0 || static_cast<size_t>(index) >= paths.size()) return;
  const QString path = QString::fromStdString(paths[static_cast<size_t>(index)]);
  if (!QFileInfo::exists(path)) {
    // The file has gone: say so, and let it leave the list.
    OpenFileInDocument(path);
    recentFiles_.Remove(static_cast<size_t>(index));
    UpdateRecentFileMenu();
    return;
  }
  OpenFileInDocument(path);
}

bool CMainFrame::SaveCuttingConfiguration() {
  if (!app_.idle()) return false;
  const FileRequest request{"Save As", kSaveFilter, "kvd", ProposedConfigurationName(doc_.data().title),
                            ReadText(store_, settings::kDocumentFolder)};
  const std::optional<std::string> path = prompts_.ChooseFileToSave(request);
  if (!path) return false;
  WriteText(store_, settings::kDocumentFolder, FolderOfPath(*path));
  return SaveConfigurationTo(QString::fromStdString(*path));
}

bool CMainFrame::SaveConfigurationTo(const QString& path) {
  const QString fullPath = QFileInfo(path).absoluteFilePath();
  const Result saved = doc_.SaveConfiguration(fullPath.toStdString());
  if (!saved.ok) {
    prompts_.ShowMessage(saved.message, MessageIcon::kExclamation);
    return false;
  }
  recentFiles_.Add(doc_.data().pathName);
  UpdateRecentFileMenu();
  UpdateCaption();
  return true;
}

// Hand-over from a further start

void CMainFrame::OpenPendingRequested() {
  QMetaObject::invokeMethod(this, &CMainFrame::OnOpenPending, Qt::QueuedConnection);
  idleTimer_.start(0);
}

void CMainFrame::OnOpenPending() {
  // The path waits while a run is busy or another open asks its questions; the idle pass
  // after either posts the request again.
  if (!app_.idle() || openDepth_ > 0) return;
  for (auto it = dialogStack_.rbegin(); it != dialogStack_.rend(); ++it) {
    if (auto* dialog = qobject_cast<QDialog*>(it->data())) {
      QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    } else if (QWidget* widget = it->data()) {
      QMetaObject::invokeMethod(widget, &QWidget::close, Qt::QueuedConnection);
    }
  }
  setEnabled(true);
  if (app_.pendingPath().empty() || !dialogStack_.empty() || QApplication::activeModalWidget() != nullptr) return;
  const std::string path = app_.TakePendingPath();
  raise();
  activateWindow();
  OpenLocalFileInDocument(path);
}

void CMainFrame::OnPathHandedOver(const std::string& path) {
  app_.AddPendingPath(path);
  OpenPendingRequested();
}

void CMainFrame::IdlePass() {
  // Like the platform's idle processing, this does not run inside a dialog's own loop.
  if (!dialogStack_.empty() || QApplication::activeModalWidget() != nullptr || !app_.idle()) {
    if (app_.idle()) idleTimer_.start(50);
    return;
  }
  store_.Sync();
  std::string offered;
  TakeOfferedPath(store_, offered);
  app_.AddPendingPath(std::move(offered));
  if (app_.pendingPath().empty() || openDepth_ > 0) return;
  store_.Sync();
  QMetaObject::invokeMethod(this, &CMainFrame::OnOpenPending, Qt::QueuedConnection);
}

// Busy bracket, help, About

void CMainFrame::SetBusy(bool busy) {
  app_.SetIdle(!busy);
  EnableCommands(!busy);
  setAcceptDrops(!busy);
  view_->OnRunBusy(busy);
  // A path handed over during the run is opened now.
  if (!busy) idleTimer_.start(0);
}

void CMainFrame::ToggleLenient() {
  WriteSetting(store_, settings::kLenient, LenientSettingOn(store_) ? 0 : 1);
  UpdateCommandStates();
}

void CMainFrame::SetGcodeReader(int32_t choice) {
  // Kept at once, like "Accept Any Opening": a further start of the program reads it too.
  doc_.SetGcodeReader(choice);
  WriteSetting(store_, settings::kGcodeReader, choice);
  UpdateCommandStates();
}

void CMainFrame::EditToolTable() {
  if (!app_.idle()) return;
  CToolTableDialog dialog(doc_.data().toolTable, doc_.data().profile.maxToolDiameter, this);
  if (dialog.exec() != QDialog::Accepted) return;
  doc_.SetToolTable(dialog.table());
  WriteText(store_, settings::kToolTable, WriteToolTableJson(dialog.table()));
}

QString CMainFrame::HelpPagePath(const QString& programFolder) {
  const QStringList candidates = {programFolder + QStringLiteral("/kelvora-help.html"),
                                  programFolder + QStringLiteral("/../share/kelvora/kelvora-help.html")};
  for (const QString& candidate : candidates) {
    if (QFileInfo::exists(candidate)) return QDir::cleanPath(candidate);
  }
  return {};
}

void CMainFrame::ShowHelp() {
  const QString page = HelpPagePath(QCoreApplication::applicationDirPath());
  if (page.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(page))) {
    prompts_.ShowMessage("The help page could not be shown.", MessageIcon::kExclamation);
  }
}

void CMainFrame::ShowAbout() {
  CAboutDialog about(app_, this);
  ExecRegistered(about);
}

// Close and drops

bool CMainFrame::event(QEvent* event) {
  // When the pointer leaves a command, its prompt gives way to "Ready" again.
  if (event->type() == QEvent::StatusTip && static_cast<QStatusTipEvent*>(event)->tip().isEmpty()) {
    statusBar_->ShowIdleMessage();
    return true;
  }
  return QMainWindow::event(event);
}

void CMainFrame::WriteSettings() {
  if (settingsWritten_) return;
  placement_.maximized = isMaximized();
  placement_.normal = ToIntRect(isMaximized() || isMinimized() ? normalGeometry() : geometry());
  WriteWindowPlacement(store_, placement_);
  recentFiles_.Write(store_);
  doc_.WriteSettings(store_);
  view_->WriteSettings(store_);
  if (view3D_ != nullptr) view3D_->WriteSettings(store_);
  store_.Sync();
  settingsWritten_ = true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // A run in progress keeps the window: it is pumping events from inside a command.
  if (!app_.idle() || !doc_.SaveModified(prompts_)) {
    event->ignore();
    return;
  }
  SetBlinking(false);
  WriteSettings();
  event->accept();
}

namespace {

// A drop only reads the file: taken as a copy whatever the source proposes, since a source
// that honours Move would delete the user's file once the drop is accepted.
void AcceptAsCopy(QDropEvent* event) {
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

}  // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (app_.idle() && event->mimeData()->hasUrls() && (event->possibleActions() & Qt::CopyAction) != 0)
    AcceptAsCopy(event);
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) {
  if (app_.idle() && event->mimeData()->hasUrls() && (event->possibleActions() & Qt::CopyAction) != 0) {
    AcceptAsCopy(event);
  } else {
    event->ignore();
  }
}

void CMainFrame::dropEvent(QDropEvent* event) {
  if (!app_.idle()) return;
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // The bytes of the encoded path: a name that is not valid UTF-8 survives, where
    // toLocalFile would replace its bytes.
    if (url.isLocalFile())
      paths.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
  }
  if (paths.empty() || (event->possibleActions() & Qt::CopyAction) == 0) return;
  AcceptAsCopy(event);
  // Opened after the drop has finished: loading may start a run that pumps events.
  QTimer::singleShot(0, this, [this, paths] {
    for (const std::string& path : paths) OpenLocalFileInDocument(path);
  });
}

}  // namespace kelvora
