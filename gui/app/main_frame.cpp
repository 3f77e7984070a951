#include "app/main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QToolBar>

#include "app/progress_status_bar.h"
#include "app/qt_prompts.h"
#include "dialogs/print_commands.h"
#include "doc/bmp_export.h"
#include "doc/config_file.h"
#include "doc/settings_keys.h"
#include "doc/tool_path_loader.h"
#include "view2d/kelvora_view.h"

namespace kelvora {
namespace {

constexpr const char* kOpenFilter = "Kelvora File (*.kvd)|*.kvd|Tool-path File (*.prn)|*.prn|All Files (*.*)|*.*||";
constexpr const char* kSaveFilter = "Kelvora File (*.kvd)|*.kvd|All Files (*.*)|*.*||";

std::string ProposedConfigurationName(const std::string& title) {
  const size_t dot = title.rfind('.');
  return (dot == std::string::npos ? title : title.substr(0, dot)) + ".kvd";
}

}  // namespace

CMainFrame::CMainFrame(CKelvoraApp& app, QtSettingsStore& store, CKelvoraDoc& doc, QWidget* parent)
    : CMainFrame(app, store, doc, std::make_unique<CQtPrompts>(this, [this] { return SaveCuttingConfiguration(); }),
                 nullptr, parent) {}

CMainFrame::CMainFrame(CKelvoraApp& app, QtSettingsStore& store, CKelvoraDoc& doc, DocumentPrompts& prompts,
                       QWidget* parent)
    : CMainFrame(app, store, doc, nullptr, &prompts, parent) {}

CMainFrame::~CMainFrame() = default;

CMainFrame::CMainFrame(CKelvoraApp& app, QtSettingsStore& store, CKelvoraDoc& doc,
                       std::unique_ptr<DocumentPrompts> ownPrompts, DocumentPrompts* prompts, QWidget* parent)
    : QMainWindow(parent),
      app_(app),
      store_(store),
      doc_(doc),
      ownPrompts_(std::move(ownPrompts)),
      prompts_(prompts != nullptr ? *prompts : *ownPrompts_),
      printCommands_(std::make_unique<CPrintCommands>()) {
  const IntRect placed = StoredWindowRect(store_);
  resize(std::max(320, placed.right - placed.left), std::max(240, placed.bottom - placed.top));

  statusBar_ = new CProgressStatusBar([this](bool busy) { SetBusy(busy); }, this);
  setStatusBar(statusBar_);
  view_ = new CKelvoraView(app_, doc_, prompts_, *statusBar_, store_, this);
  setCentralWidget(view_);
  view_->SetPrintCommands(printCommands_.get());
  view_->ReadSettings(store_);

  CreateActions();
  CreateMenusAndToolbar();
  connect(view_, &CKelvoraView::CommandStatesChanged, this, &CMainFrame::UpdateCommandStates);
  setAcceptDrops(true);

  view_->InitialiseForDocument();
  statusBar_->SetZoomText(QStringLiteral("%1x").arg(doc_.data().workpiece.zoom));
  UpdateTitle();
  UpdateCommandStates();
}

void CMainFrame::CreateActions() {
  auto make = [this](const char* text, auto slot) {
    auto* action = new QAction(QString::fromLatin1(text), this);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  auto viewCommand = [this](const char* text, void (CKelvoraView::*command)()) {
    auto* action = new QAction(QString::fromLatin1(text), this);
    connect(action, &QAction::triggered, view_, command);
    return action;
  };
  FrameActions& a = actions_;
  a.open = make("Open...", &CMainFrame::OpenWithDialog);
  a.open->setShortcut(QKeySequence::Open);
  a.saveConfiguration = make("Save Cutting Configuration...", &CMainFrame::SaveCuttingConfiguration);
  a.saveConfiguration->setShortcut(QKeySequence::Save);
  a.exportBmp = viewCommand("BMP File...", &CKelvoraView::ExportBmpFile);
  a.exportClipboard = viewCommand("Clipboard", &CKelvoraView::CopyPictureToClipboard);
  a.exportClipboard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  a.exit = make("Exit", &QWidget::close);
  a.startResume = viewCommand("Start/Resume Cutting", &CKelvoraView::StartResumeCutting);
  a.stop = viewCommand("Stops cutting", &CKelvoraView::StopCutting);
  a.redo = viewCommand("Redo Cutting", &CKelvoraView::RedoCutting);
  a.estimate = viewCommand("Estimate Cutting Time", &CKelvoraView::EstimateCuttingTime);
  a.animate = viewCommand("Animate", &CKelvoraView::ToggleAnimate);
  a.zSmoothing = viewCommand("Z-axis Smoothing", &CKelvoraView::ToggleZSmoothing);
  a.planView = viewCommand("2D Simulation", &CKelvoraView::ShowPlanView);
  a.reliefView = viewCommand("3D Simulation", &CKelvoraView::ShowReliefView);
  a.rotateClockwise = viewCommand("Clockwise rotation", &CKelvoraView::RotateClockwise);
  a.rotateCounterclockwise = viewCommand("Counterclockwise rotation", &CKelvoraView::RotateCounterclockwise);
  a.colorSurface = viewCommand("Color Surface", &CKelvoraView::ToggleColorSurface);
  a.printingLayout = viewCommand("Printing Layout...", &CKelvoraView::PrintingLayout);
  a.print = viewCommand("Print...", &CKelvoraView::Print);
  a.print->setShortcut(QKeySequence::Print);
  a.printPreview = viewCommand("Print Preview", &CKelvoraView::PrintPreview);
  a.printSetup = make("Print Setup...", [this] { printCommands_->PrintSetup(this); });
  a.volumeGraph = viewCommand("Cutting Volume", &CKelvoraView::ToggleVolumeGraph);
  a.bladeLengthGraph = viewCommand("Used Blade Length", &CKelvoraView::ToggleBladeLengthGraph);
  static constexpr const char* kIntervalNames[12] = {
      "0.1-second interval", "0.2-second interval", "0.5-second interval", "1-second interval",
      "2-second interval",   "5-second interval",   "10-second interval",  "30-second interval",
      "1-minute interval",   "2-minute interval",   "5-minute interval",   "10-minute interval"};
  auto* intervals = new QActionGroup(this);
  for (int32_t i = 0; i < 12; ++i) {
    QAction* action = new QAction(QString::fromLatin1(kIntervalNames[i]), this);
    connect(action, &QAction::triggered, view_, [this, i] { view_->SetGraphInterval(i); });
    action->setCheckable(true);
    intervals->addAction(action);
    a.graphIntervals[static_cast<size_t>(i)] = action;
  }
  for (QAction* checkable :
       {a.animate, a.zSmoothing, a.planView, a.reliefView, a.colorSurface, a.volumeGraph, a.bladeLengthGraph}) {
    checkable->setCheckable(true);
  }
  // The check marks follow the view's state, not the click.
  auto* screens = new QActionGroup(this);
  screens->addAction(a.planView);
  screens->addAction(a.reliefView);
}

void CMainFrame::CreateMenusAndToolbar() {
  const FrameActions& a = actions_;
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(a.open);
  file->addAction(a.saveConfiguration);
  file->addSeparator();
  QMenu* exportMenu = file->addMenu(QStringLiteral("Export"));
  exportMenu->addAction(a.exportBmp);
  exportMenu->addAction(a.exportClipboard);
  file->addSeparator();
  for (QAction* action : {a.print, a.printPreview, a.printSetup, a.printingLayout}) file->addAction(action);
  file->addSeparator();
  file->addAction(a.exit);

  QMenu* cutting = menuBar()->addMenu(QStringLiteral("&Cutting"));
  for (QAction* action : {a.startResume, a.stop, a.redo, a.estimate}) cutting->addAction(action);
  cutting->addSeparator();
  cutting->addAction(a.animate);
  cutting->addAction(a.zSmoothing);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  view->addAction(a.planView);
  view->addAction(a.reliefView);
  view->addSeparator();
  view->addAction(a.rotateClockwise);
  view->addAction(a.rotateCounterclockwise);
  view->addSeparator();
  view->addAction(a.colorSurface);

  QMenu* graph = menuBar()->addMenu(QStringLiteral("&Graph"));
  graph->addAction(a.volumeGraph);
  graph->addAction(a.bladeLengthGraph);
  QMenu* interval = graph->addMenu(QStringLiteral("Update Interval"));
  for (QAction* action : a.graphIntervals) interval->addAction(action);
  for (QMenu* menu : {file, cutting, view, graph})
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);

  // Text buttons need more room than icons: the view buttons get a row of their own.
  QToolBar* bar = addToolBar(QStringLiteral("Main"));
  bar->setObjectName(QStringLiteral("MainToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (QAction* action : {a.open, a.saveConfiguration}) bar->addAction(action);
  bar->addSeparator();
  for (QAction* action : {a.startResume, a.stop, a.redo, a.estimate}) bar->addAction(action);
  addToolBarBreak();
  QToolBar* viewBar = addToolBar(QStringLiteral("View"));
  viewBar->setObjectName(QStringLiteral("ViewToolBar"));
  viewBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  viewBar->addAction(a.animate);
  viewBar->addSeparator();
  for (QAction* action : {a.planView, a.reliefView, a.rotateClockwise, a.rotateCounterclockwise}) {
    viewBar->addAction(action);
  }
}

void CMainFrame::EnableCommands(bool enabled) {
  for (QAction* menu : menuBar()->actions()) menu->setEnabled(enabled);
  UpdateCommandStates();
}

void CMainFrame::UpdateCommandStates() {
  const FrameActions& a = actions_;
  const bool idle = app_.idle();
  a.open->setEnabled(idle);
  a.saveConfiguration->setEnabled(idle);
  a.exportBmp->setEnabled(idle);
  a.exportClipboard->setEnabled(idle);
  a.exit->setEnabled(idle);
  a.startResume->setEnabled(view_->CanStartResume());
  a.stop->setEnabled(!idle);
  a.redo->setEnabled(view_->CanRedo());
  a.estimate->setEnabled(idle && view_->CanEstimate());
  a.animate->setChecked(view_->animateCutting());
  a.zSmoothing->setChecked(view_->zSmoothing());
  a.zSmoothing->setEnabled(idle);
  a.colorSurface->setChecked(view_->colorSurface());
  a.colorSurface->setEnabled(idle);
  // A run draws into the picture of the orientation it started with: no switching meanwhile.
  a.planView->setEnabled(idle);
  a.reliefView->setEnabled(idle);
  a.planView->setChecked(view_->IsPlanView());
  a.reliefView->setChecked(view_->IsReliefView());
  a.rotateClockwise->setEnabled(idle && view_->IsReliefView());
  a.rotateCounterclockwise->setEnabled(idle && view_->IsReliefView());
  a.volumeGraph->setChecked(view_->volumeGraphShown());
  a.bladeLengthGraph->setChecked(view_->bladeLengthGraphShown());
  for (size_t i = 0; i < a.graphIntervals.size(); ++i) {
    a.graphIntervals[i]->setChecked(static_cast<int32_t>(i) == view_->graphInterval());
  }
  for (QAction* action : {a.printingLayout, a.print, a.printPreview, a.printSetup}) action->setEnabled(idle);
}

void CMainFrame::SetBusy(bool busy) {
  app_.SetIdle(!busy);
  EnableCommands(!busy);
  setAcceptDrops(!busy);
}

void CMainFrame::UpdateTitle() {
  const std::string& title = doc_.data().title;
  setWindowTitle(title.empty() ? QStringLiteral("Kelvora")
                               : QString::fromStdString(title) + QStringLiteral(" - Kelvora"));
}

bool CMainFrame::OpenFileInDocument(const QString& path) {
  if (!app_.idle()) return false;
  if (!doc_.SaveModified(prompts_)) return false;
  doc_.OnNewDocument();
  LoadContext context;
  context.startupComplete = app_.startupComplete();
  context.specialMode = app_.specialMode();
  context.lenient = LenientSettingOn(store_);
  context.window = StoredWindowRect(store_);
  context.reliefView = view_->IsReliefView();
  const LoadOutcome outcome = LoadFile(doc_, path.toStdString(), context, prompts_);
  // A refused file leaves the workpiece and the previous tool path as they were; the view is
  // not initialised again, so that the refusal does not start cutting the old tool path anew.
  if (outcome.result.ok) {
    view_->InitialiseForDocument();
    statusBar_->SetZoomText(QStringLiteral("%1x").arg(doc_.data().workpiece.zoom));
  }
  UpdateTitle();
  UpdateCommandStates();
  return outcome.result.ok;
}

void CMainFrame::OpenWithDialog() {
  if (!app_.idle()) return;
  const FileRequest request{"Open", kOpenFilter, "kvd", "", ReadText(store_, settings::kDocumentFolder)};
  const std::optional<std::string> path = prompts_.ChooseFileToOpen(request);
  if (!path) return;
  WriteText(store_, settings::kDocumentFolder, FolderOfPath(*path));
  OpenFileInDocument(QString::fromStdString(*path));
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
  const Result saved = WriteConfiguration(doc_.data(), path.toStdString());
  if (!saved.ok) {
    prompts_.ShowMessage(saved.message, MessageIcon::kExclamation);
    return false;
  }
  DocumentData& d = doc_.data();
  d.title = QFileInfo(path).fileName().toStdString();
  d.pathName = path.toStdString();
  d.modified = false;
  UpdateTitle();
  return true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // A run in progress keeps the window: it is pumping events from inside a command.
  if (!app_.idle() || !doc_.SaveModified(prompts_)) {
    event->ignore();
    return;
  }
  if (!settingsWritten_) {
    doc_.WriteSettings(store_);
    view_->WriteSettings(store_);
    store_.Sync();
    settingsWritten_ = true;
  }
  event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (app_.idle() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  if (!app_.idle()) return;
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  // Opened after the drop has finished: loading may start a run that pumps events.
  QTimer::singleShot(0, this, [this, paths] {
    for (const QString& path : paths) OpenFileInDocument(path);
  });
}

}  // namespace kelvora
