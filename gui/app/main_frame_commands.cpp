// The main frame's commands: the actions with their texts, prompts (shown in the first status
// pane while the pointer is over an item), icons and accelerators; the menus and the toolbar;
// and the enable and check rules evaluated whenever something they read changes.
#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenuBar>
#include <QToolBar>
#include <map>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/progress_status_bar.h"
#include "dialogs/print_commands.h"
#include "doc/tool_path_loader.h"
#include "view2d/kelvora_view.h"

namespace kelvora {
namespace {

using namespace command;

// Toolbar buttons that stay usable while a cutting run pumps its events: what changes only how
// the run is shown, not what it cuts.
bool UsableWhileBusy(int id) {
  return id == kStopCutting || id == kAnimate || id == kShowGrid || id == kShowToolPath || id == kShowRapidCuts ||
         id == kPlanView || id == kReliefView || id == kRotateClockwise || id == kRotateCounterclockwise ||
         id == kFitToWindow;
}

constexpr const char* kIntervalTexts[12] = {"0.1-second interval", "0.2-second interval", "0.5-second interval",
                                            "1-second interval",   "2-second interval",   "5-second interval",
                                            "10-second interval",  "30-second interval",  "1-minute interval",
                                            "2-minute interval",   "5-minute interval",   "10-minute interval"};

}  // namespace

QAction* CMainFrame::AddCommand(int id, const char* text, const char* prompt, const char* icon) {
  auto* action = new QAction(QString::fromUtf8(text), this);
  action->setStatusTip(QString::fromUtf8(prompt));
  if (icon != nullptr) action->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
  action->setData(id);
  // Accelerators work whatever the state of the menu that shows the command.
  addAction(action);
  commands_[id] = action;
  return action;
}

QAction* CMainFrame::command(int id) const {
  const auto found = commands_.find(id);
  return found == commands_.end() ? nullptr : found->second;
}

void CMainFrame::CreateCommands() {
  auto on = [this](QAction* action, auto slot) { connect(action, &QAction::triggered, this, slot); };
  auto onView = [this](QAction* action, auto slot) { connect(action, &QAction::triggered, view_, slot); };
  auto check = [](QAction* action) { action->setCheckable(true); };

  // File
  onView(AddCommand(kNewWorkpiece, "&New Workpiece...", "Sets up a new workpiece", "new-workpiece"),
         &CKelvoraView::NewWorkpiece);
  command(kNewWorkpiece)->setShortcut(QKeySequence::New);
  on(AddCommand(kOpen, "&Open...", "Opens a tool path or a cutting configuration", "open"),
     &CMainFrame::OpenWithDialog);
  command(kOpen)->setShortcut(QKeySequence::Open);
  on(AddCommand(kSaveConfiguration, "&Save Cutting Configuration...",
                "Saves the workpiece, its settings and the tool path as a cutting configuration", "save"),
     &CMainFrame::SaveCuttingConfiguration);
  command(kSaveConfiguration)->setShortcut(QKeySequence::Save);
  onView(AddCommand(kExportBmp, "&BMP File...", "Saves the picture as a BMP file"), &CKelvoraView::ExportBmpFile);
  onView(AddCommand(kExportClipboard, "&Clipboard", "Outputs the clipboard contents"),
         &CKelvoraView::CopyPictureToClipboard);
  command(kExportClipboard)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  onView(AddCommand(kExportStl, "&STL File...", "Saves the cut workpiece as an STL file, in millimetres"),
         &CKelvoraView::ExportStlFile);
  onView(AddCommand(kPrintingLayout, "Printing &Layout...", "Sets the size and place of the printed picture"),
         &CKelvoraView::PrintingLayout);
  onView(AddCommand(kPrint, "&Print...", "Prints the picture"), &CKelvoraView::Print);
  command(kPrint)->setShortcut(QKeySequence::Print);
  onView(AddCommand(kPrintPreview, "Print Pre&view", "Shows the printed page"), &CKelvoraView::PrintPreview);
  connect(AddCommand(kPrintSetup, "P&rint Setup...", "Chooses the printer and the paper"), &QAction::triggered, this,
          [this] { printCommands_->PrintSetup(this); });
  for (int i = 0; i < RecentFileList::kSize; ++i) {
    QAction* recent = AddCommand(kRecentFile1 + i, "", "Opens this file");
    connect(recent, &QAction::triggered, this, [this, i] { OpenRecentFile(i); });
    recentActions_.push_back(recent);
  }
  on(AddCommand(kExit, "E&xit", "Quits Kelvora; asks to save changes"), &QWidget::close);
  command(kExit)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  // Cutting
  onView(AddCommand(kStartResume, "&Start/Resume Cutting", "Cuts the tool path, or goes on where it stopped", "start"),
         &CKelvoraView::StartResumeCutting);
  command(kStartResume)->setShortcut(QKeySequence(Qt::Key_F5));
  onView(AddCommand(kStopCutting, "S&top Cutting", "Stops cutting", "stop"), &CKelvoraView::StopCutting);
  command(kStopCutting)->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
  onView(AddCommand(kStepMove, "Step &Move", "Cuts one move of the tool path and stops again", "step"),
         &CKelvoraView::StepMove);
  command(kStepMove)->setShortcut(QKeySequence(Qt::Key_F10));
  onView(AddCommand(kRedoCutting, "&Redo Cutting", "Returns to the workpiece before this tool path and cuts it again",
                    "redo"),
         &CKelvoraView::RedoCutting);
  command(kRedoCutting)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  onView(AddCommand(kEstimate, "&Estimate Cutting Time...", "Estimates the cutting time and the movement range",
                    "estimate"),
         &CKelvoraView::EstimateCuttingTime);
  auto* timings = new QActionGroup(this);
  const struct {
    int id;
    const char* text;
    const char* prompt;
  } timingCommands[] = {
      {kTimingStartImmediately, "Start Cutting &Immediately", "Cuts every tool path as soon as it is opened"},
      {kTimingCutUncutImmediately, "Cut &Uncut Workpiece Immediately", "Cuts at once only when the workpiece is uncut"},
      {kTimingWaitForInstructions, "&Wait for Instructions", "Waits for Start/Resume Cutting"},
  };
  for (const auto& t : timingCommands) {
    QAction* timing = AddCommand(t.id, t.text, t.prompt);
    check(timing);
    timings->addAction(timing);
    connect(timing, &QAction::triggered, view_, [this, id = t.id] { view_->SetCuttingStartTiming(id); });
  }
  onView(AddCommand(kAnimate, "&Animate", "Shows every move while cutting", "animate"), &CKelvoraView::ToggleAnimate);
  onView(AddCommand(kZSmoothing, "&Z-axis Smoothing", "Interpolates the depth smoothly along each move"),
         &CKelvoraView::ToggleZSmoothing);
  on(AddCommand(kAcceptAnyOpening, "Accept Any &Opening", "Simulates tool paths that lack the usual opening"),
     &CMainFrame::ToggleLenient);
  for (int id : {kAnimate, kZSmoothing, kAcceptAnyOpening}) check(command(id));
  auto* readers = new QActionGroup(this);
  const struct {
    int id;
    const char* text;
    const char* prompt;
  } readerCommands[] = {
      {kGcodeReaderByFile, "By &File Name",
       "Reads .nc, .ngc, .gcode, .tap and .cnc files as standard G-code unless they begin as classic NC code"},
      {kGcodeReaderClassic, "&Classic NC", "Reads every tool path with the classic interpreters"},
      {kGcodeReaderStandard, "&Standard G-code", "Reads every tool path as standard G-code"},
  };
  for (const auto& r : readerCommands) {
    QAction* reader = AddCommand(r.id, r.text, r.prompt);
    check(reader);
    readers->addAction(reader);
    connect(reader, &QAction::triggered, this, [this, id = r.id] { SetGcodeReader(id - kGcodeReaderByFile); });
  }

  // View
  QAction* toolbarSwitch = AddCommand(kToolbar, "&Toolbar", "Shows or hides the toolbar");
  QAction* statusSwitch = AddCommand(kStatusBar, "&Status Bar", "Shows or hides the status bar");
  for (QAction* a : {toolbarSwitch, statusSwitch}) {
    check(a);
    a->setChecked(true);
  }
  connect(statusSwitch, &QAction::toggled, this, [this](bool on) { statusBar_->setVisible(on); });
  onView(AddCommand(kPlanView, "&2D Simulation", "Shows the workpiece from above", "plan-view"),
         &CKelvoraView::ShowPlanView);
  onView(AddCommand(kReliefView, "3D &Simulation", "Shows the workpiece as a relief from one side", "relief-view"),
         &CKelvoraView::ShowReliefView);
  AddCommand(kView3D, "3D &View", "Shows the workpiece in perspective", "view3d");
  onView(AddCommand(kRotateClockwise, "&Clockwise rotation", "Clockwise rotation", "rotate-cw"),
         &CKelvoraView::RotateClockwise);
  onView(AddCommand(kRotateCounterclockwise, "Co&unterclockwise rotation", "Counterclockwise rotation", "rotate-ccw"),
         &CKelvoraView::RotateCounterclockwise);
  onView(AddCommand(kShowGrid, "Show &Grid", "Draws a measuring grid over the plan view", "show-grid"),
         &CKelvoraView::ToggleShowGrid);
  command(kShowGrid)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  onView(AddCommand(kShowToolPath, "Show Too&l Path",
                    "Draws the tool path over the plan view: feed moves green, rapid moves orange", "tool-path"),
         &CKelvoraView::ToggleShowToolPath);
  onView(AddCommand(kShowRapidCuts, "Show Rapi&d Cuts", "Marks where rapid moves cut material in the plan view"),
         &CKelvoraView::ToggleShowRapidCuts);
  onView(AddCommand(kMeasureMode, "Measure", "Measures distance and depths between two points of the plan view",
                    "measure"),
         &CKelvoraView::ToggleMeasureMode);
  command(kMeasureMode)->setShortcut(QKeySequence(Qt::Key_M));
  check(command(kMeasureMode));
  on(AddCommand(kSectionWindow, "Sect&ion Along Measured Line", "Shows the profile of the cut along the measured line"),
     &CMainFrame::ShowSection);
  on(AddCommand(kCompareModel, "Compare with Design Model...",
                "Compares the cut with the STL file of the part it should make"),
     &CMainFrame::CompareWithModel);
  onView(AddCommand(kShowDeviation, "Show De&viation Map",
                    "Draws the deviation from the design model over the plan view (the deepest gouge ringed) "
                    "or the realistic 3D view"),
         &CKelvoraView::ToggleShowDeviation);
  onView(AddCommand(kShowChecks, "Show Chec&k Findings",
                    "Marks where the checks found the shank, holder, fixtures or table, one colour per check"),
         &CKelvoraView::ToggleShowChecks);
  onView(AddCommand(kChecksWindow, "C&hecks", "Lists what the checks found, line by line"),
         &CKelvoraView::ShowChecksWindow);
  onView(AddCommand(kEffectiveRange, "Set &Effective Range", "Specifies the area for printing and 3D display",
                    "effective-range"),
         &CKelvoraView::ToggleEffectiveRange);
  onView(AddCommand(kPartialZoom, "&Partial Zoom", "Shows a quarter of the workpiece at twice the resolution",
                    "partial-zoom"),
         &CKelvoraView::StartPartialZoom);
  onView(AddCommand(kOriginalScale, "&Original Reduced Scale", "Shows the whole workpiece again"),
         &CKelvoraView::OriginalReducedScale);
  // One command for both views, each fitting its own picture (the 3D view's connection is
  // made with its commands). F is the 2D view's key, no accelerator: the 3D view's F is
  // "Fit to Screen".
  onView(AddCommand(kFitToWindow, "Fit to &Window\tF", "Shows the whole picture as large as the window"),
         &CKelvoraView::FitToWindow);
  onView(AddCommand(kFitOnOpen, "Fit on Ope&n", "Shows every opened file and new workpiece as large as the window"),
         &CKelvoraView::ToggleFitOnOpen);
  check(command(kFitOnOpen));
  onView(AddCommand(kColorSurface, "Color Su&rface", "Shows the uncut surface in the surface colour"),
         &CKelvoraView::ToggleColorSurface);
  onView(AddCommand(kDepthColors, "&Depth Colours", "Shows the cut depth in colours, with a legend in mm"),
         &CKelvoraView::ToggleDepthColors);
  onView(
      AddCommand(kTextureMapping, "Te&xture Mapping", "Shows the texture picture on the workpiece", "texture-mapping"),
      &CKelvoraView::ToggleTextureMapping);
  auto* palettes = new QActionGroup(this);
  const struct {
    int id;
    const char* text;
    const char* prompt;
  } paletteCommands[] = {
      {kPaletteModeDoNotUse, "&Do Not Use", "Shows the picture in true colour"},
      {kPaletteModeHalftone, "&Halftone", "Uses a general 256-colour palette"},
      {kPaletteModeOptimized, "&Optimize Workpiece Colors", "Uses a palette made for the workpiece colours"},
  };
  for (const auto& p : paletteCommands) {
    QAction* palette = AddCommand(p.id, p.text, p.prompt);
    check(palette);
    palettes->addAction(palette);
    connect(palette, &QAction::triggered, view_, [this, id = p.id] { view_->SelectPaletteMode(id); });
  }
  for (int id : {kPlanView, kReliefView, kView3D, kShowGrid, kShowToolPath, kShowRapidCuts, kShowChecks, kShowDeviation,
                 kEffectiveRange, kColorSurface, kDepthColors, kTextureMapping})
    check(command(id));
  AddCommand(kMouseRotation, "&Rotation", "Turns the 3D view with the mouse", "mouse-rotation");
  AddCommand(kMouseZoom, "&Zoom in/out", "Zooms the 3D view with the mouse", "mouse-zoom");
  AddCommand(kMouseMovement, "&Movement", "Moves the 3D view with the mouse", "mouse-movement");
  AddCommand(kFitToScreen, "&Fit to Screen", "Fits the 3D view into the window", "fit-to-screen");
  AddCommand(kSpecifySize, "Specify Si&ze...", "Sets the size of the 3D picture in pixels");
  AddCommand(kConfirmWireFrame, "&Wire Frame", "Draws the 3D view as a wire frame", "wire-frame");
  AddCommand(kConfirmQuick, "&Quick Rendering", "Draws the 3D view quickly", "quick-rendering");
  AddCommand(kConfirmDetail, "&Detail Rendering", "Draws the 3D view in detail", "detail-rendering");
  AddCommand(kConfirmRealistic, "&Realistic", "Draws the 3D view lit per pixel, with the tool");
  AddCommand(kViewTop, "&Top\t7", "Looks at the 3D view from above");
  AddCommand(kViewFront, "&Front\t1", "Looks at the 3D view from the front");
  AddCommand(kViewRight, "&Right\t3", "Looks at the 3D view from the right");
  AddCommand(kViewIsometric, "&Isometric\t0", "Looks at the 3D view from above the front right corner");
  AddCommand(kMovingWireFrame, "&Wire Frame", "Draws a wire frame while the 3D view moves");
  AddCommand(kMovingQuick, "&Quick Rendering", "Draws quickly while the 3D view moves");

  // Settings
  onView(AddCommand(kToolSetup, "&Tool Setup...", "Sets up the cutting tool"), &CKelvoraView::ToolSetup);
  onView(AddCommand(kLoadingPosition, "Workpiece &Loading Position...", "Sets where the workpiece lies on the machine"),
         &CKelvoraView::WorkpieceLoadingPosition);
  onView(AddCommand(kTextureSetup, "Te&xture Setup...", "Chooses the texture picture", "texture-setup"),
         &CKelvoraView::TextureSetup);
  onView(AddCommand(kWorkpieceColor, "&Workpiece Color...", "Chooses the colour of the material", "workpiece-color"),
         &CKelvoraView::ChooseWorkpieceColor);
  onView(AddCommand(kSurfaceColor, "&Surface Color...", "Chooses the colour of the uncut surface"),
         &CKelvoraView::ChooseSurfaceColor);
  onView(AddCommand(kLightSetup, "&Light-source Setup...", "Sets the direction and brightness of the light",
                    "light-setup"),
         &CKelvoraView::LightSourceSetup);
  on(AddCommand(kToolTable, "Tool T&able...", "Sets up the tools that M6 changes to in standard G-code"),
     &CMainFrame::EditToolTable);
  onView(
      AddCommand(kChecksSetup, "Chec&ks Setup...",
                 "Sets the tool's flutes, shank and holder, the fixtures and the machine's travel to check runs for"),
      &CKelvoraView::ChecksSetup);

  // Graph
  onView(AddCommand(kCuttingVolume, "Cutting &Volume", "Shows the volume cut per interval"),
         &CKelvoraView::ToggleVolumeGraph);
  onView(AddCommand(kBladeLength, "Used &Blade Length", "Shows how deep the blade is engaged"),
         &CKelvoraView::ToggleBladeLengthGraph);
  check(command(kCuttingVolume));
  check(command(kBladeLength));
  auto* intervals = new QActionGroup(this);
  for (int i = 0; i < 12; ++i) {
    QAction* interval = AddCommand(kInterval0 + i, kIntervalTexts[i], "Sets the sampling interval of the graphs");
    check(interval);
    intervals->addAction(interval);
    connect(interval, &QAction::triggered, view_, [this, i] { view_->SetGraphInterval(i); });
  }

  // Help
  on(AddCommand(kHelpContents, "&Contents", "Opens the help page", "help"), &CMainFrame::ShowHelp);
  command(kHelpContents)->setShortcut(QKeySequence::HelpContents);
  on(AddCommand(kAbout, "&About Kelvora...", "Shows the version and the notice of Kelvora"), &CMainFrame::ShowAbout);

  // Tooltips are the commands' short names; where a menu text says more, the short name is given.
  const std::map<int, const char*> shortNames = {{kStopCutting, "Stops cutting"},
                                                 {kExportBmp, "Export BMP File"},
                                                 {kExportClipboard, "Outputs the clipboard contents"}};
  for (auto& [id, action] : commands_) {
    const auto named = shortNames.find(id);
    QString tip = named != shortNames.end() ? QString::fromUtf8(named->second)
                                            : action->text().remove(QLatin1Char('&')).remove(QStringLiteral("..."));
    if (!action->shortcut().isEmpty())
      tip += QStringLiteral(" (") + action->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')');
    action->setToolTip(tip);
  }
}

void CMainFrame::CreateMenus() {
  auto add = [this](QMenu* menu, std::initializer_list<int> ids) {
    for (int id : ids) {
      if (id == 0) {
        menu->addSeparator();
      } else {
        menu->addAction(command(id));
      }
    }
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  add(file, {kNewWorkpiece, kOpen, kSaveConfiguration, 0});
  add(file->addMenu(QStringLiteral("&Export")), {kExportBmp, kExportClipboard, kExportStl});
  add(file, {0, kPrint, kPrintPreview, kPrintSetup, kPrintingLayout, 0});
  for (QAction* recent : recentActions_) file->addAction(recent);
  recentSeparator_ = file->addSeparator();
  add(file, {kExit});

  QMenu* cutting = menuBar()->addMenu(QStringLiteral("&Cutting"));
  add(cutting, {kStartResume, kStopCutting, kStepMove, kRedoCutting, kEstimate, 0});
  add(cutting->addMenu(QStringLiteral("Cutting &Start")),
      {kTimingStartImmediately, kTimingCutUncutImmediately, kTimingWaitForInstructions});
  add(cutting, {kAnimate, kZSmoothing, 0, kAcceptAnyOpening});
  add(cutting->addMenu(QStringLiteral("&G-code Reader")),
      {kGcodeReaderByFile, kGcodeReaderClassic, kGcodeReaderStandard});

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  add(view, {kToolbar,
             kStatusBar,
             0,
             kPlanView,
             kReliefView,
             kView3D,
             0,
             kRotateClockwise,
             kRotateCounterclockwise,
             0,
             kShowGrid,
             kShowToolPath,
             kShowRapidCuts,
             kEffectiveRange,
             kPartialZoom,
             kOriginalScale,
             kFitToWindow,
             kFitOnOpen,
             0,
             kColorSurface,
             kDepthColors,
             kTextureMapping});
  // The checks' drawing and window, after the other drawings over the plan view.
  view->insertActions(command(kEffectiveRange), {command(kShowChecks), command(kChecksWindow)});
  // Measuring, the section and the comparison with the design model, after them.
  view->insertActions(command(kEffectiveRange), {command(kMeasureMode), command(kSectionWindow), command(kCompareModel),
                                                 command(kShowDeviation)});
  add(view->addMenu(QStringLiteral("P&alette")), {kPaletteModeDoNotUse, kPaletteModeHalftone, kPaletteModeOptimized});
  view->addSeparator();
  add(view->addMenu(QStringLiteral("3D &Mouse")), {kMouseRotation, kMouseZoom, kMouseMovement});
  add(view, {kFitToScreen, kSpecifySize});
  add(view->addMenu(QStringLiteral("Co&nfirmation Drawing")),
      {kConfirmWireFrame, kConfirmQuick, kConfirmDetail, kConfirmRealistic});
  add(view->addMenu(QStringLiteral("3D View &Presets")), {kViewTop, kViewFront, kViewRight, kViewIsometric});
  add(view->addMenu(QStringLiteral("Draw &While Moving")), {kMovingWireFrame, kMovingQuick});

  QMenu* settings = menuBar()->addMenu(QStringLiteral("&Settings"));
  add(settings, {kToolSetup, kToolTable, kChecksSetup, kLoadingPosition, 0, kTextureSetup, kWorkpieceColor,
                 kSurfaceColor, kLightSetup});

  QMenu* graph = menuBar()->addMenu(QStringLiteral("&Graph"));
  add(graph, {kCuttingVolume, kBladeLength, 0});
  QMenu* intervals = graph->addMenu(QStringLiteral("&Update Interval"));
  for (int i = 0; i < 12; ++i) intervals->addAction(command(kInterval0 + i));

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  add(help, {kHelpContents, 0, kAbout});

  for (QMenu* menu : menuBar()->findChildren<QMenu*>())
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
  UpdateRecentFileMenu();
}

void CMainFrame::CreateToolBar() {
  toolBar_ = addToolBar(QStringLiteral("Main"));
  toolBar_->setObjectName(QStringLiteral("MainToolBar"));
  // Every button of the one toolbar fits the default window width at this size.
  toolBar_->setIconSize(QSize(16, 16));
  toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
  const std::initializer_list<int> buttons = {kNewWorkpiece,
                                              kOpen,
                                              kSaveConfiguration,
                                              0,
                                              kStartResume,
                                              kStopCutting,
                                              kStepMove,
                                              kRedoCutting,
                                              kEstimate,
                                              0,
                                              kAnimate,
                                              0,
                                              kPlanView,
                                              kReliefView,
                                              kRotateClockwise,
                                              kRotateCounterclockwise,
                                              0,
                                              kShowGrid,
                                              kShowToolPath,
                                              kMeasureMode,
                                              kEffectiveRange,
                                              kPartialZoom,
                                              0,
                                              kView3D,
                                              kMouseRotation,
                                              kMouseZoom,
                                              kMouseMovement,
                                              kFitToScreen,
                                              kConfirmWireFrame,
                                              kConfirmQuick,
                                              kConfirmDetail,
                                              0,
                                              kTextureSetup,
                                              kTextureMapping,
                                              kWorkpieceColor,
                                              kLightSetup,
                                              0,
                                              kHelpContents};
  for (int id : buttons) {
    if (id == 0) {
      toolBar_->addSeparator();
    } else {
      toolBar_->addAction(command(id));
    }
  }
  QAction* toolbarSwitch = command(kToolbar);
  connect(toolbarSwitch, &QAction::toggled, toolBar_, &QToolBar::setVisible);
  connect(toolBar_, &QToolBar::visibilityChanged, toolbarSwitch, &QAction::setChecked);
}

void CMainFrame::UpdateRecentFileMenu() {
  const std::vector<std::string>& paths = recentFiles_.paths();
  for (int i = 0; i < RecentFileList::kSize; ++i) {
    QAction* recent = recentActions_[static_cast<size_t>(i)];
    const bool used = static_cast<size_t>(i) < paths.size();
    recent->setVisible(used);
    if (used) {
      QString shown = QString::fromStdString(paths[static_cast<size_t>(i)]);
      shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
      recent->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    }
  }
  // The separator after the list shows only with entries.
  if (recentSeparator_ != nullptr) recentSeparator_->setVisible(!paths.empty());
}

void CMainFrame::UpdateViewCommandStates(bool idle) {
  const CKelvoraView& v = *view_;
  auto set = [this](int id, bool enabled) { command(id)->setEnabled(enabled); };
  auto mark = [this](int id, bool checked) { command(id)->setChecked(checked); };
  set(kStartResume, v.CanStartResume());
  set(kStepMove, v.CanStartResume());
  set(kRedoCutting, v.CanRedo());
  set(kEstimate, idle && v.CanEstimate());
  set(kStopCutting, !idle);
  mark(kAnimate, v.animateCutting());
  mark(kZSmoothing, v.zSmoothing());
  mark(kAcceptAnyOpening, LenientSettingOn(store_));
  for (int id : {kGcodeReaderByFile, kGcodeReaderClassic, kGcodeReaderStandard})
    mark(id, doc_.data().gcodeReader == id - kGcodeReaderByFile);
  for (int id : {kTimingStartImmediately, kTimingCutUncutImmediately, kTimingWaitForInstructions})
    mark(id, v.cuttingStartTiming() == id);
  // The view's orientation follows the user during a run as well (see UsableWhileBusy); in the
  // 3D view's own state the 3D commands decide.
  set(kPlanView, true);
  set(kReliefView, true);
  mark(kPlanView, v.IsPlanView());
  mark(kReliefView, v.IsReliefView());
  set(kRotateClockwise, v.IsReliefView());
  set(kRotateCounterclockwise, v.IsReliefView());
  set(kShowGrid, v.IsPlanView());
  mark(kShowGrid, v.gridOn());
  set(kShowToolPath, v.IsPlanView());
  mark(kShowToolPath, v.toolPathShown());
  set(kShowRapidCuts, v.IsPlanView());
  mark(kShowRapidCuts, v.rapidCutsShown());
  set(kMeasureMode, idle && v.IsPlanView() && doc_.data().workpiece.HasHeights());
  mark(kMeasureMode, v.measuring());
  set(kSectionWindow,
      idle && v.measuring() && v.measureTool().complete() && v.measureTool().first() != v.measureTool().second());
  set(kCompareModel, idle && doc_.data().workpiece.HasHeights());
  set(kShowDeviation, v.CanShowDeviation() || v.deviationShown());
  mark(kShowDeviation, v.deviationShown());
  set(kShowChecks, v.IsPlanView());
  mark(kShowChecks, v.checksShown());
  set(kExportStl, idle && doc_.data().workpiece.HasHeights());
  set(kEffectiveRange, idle && v.IsPlanView());
  mark(kEffectiveRange, doc_.data().effectiveRangeState != 0);
  set(kPartialZoom, idle && v.CanPartialZoom());
  mark(kPartialZoom, v.zoomMode());
  set(kOriginalScale, idle && v.CanRestoreScale());
  // The 3D view's fit draws anew, which waits for the run; the 2D view's only shows.
  set(kFitToWindow, !show3D_ || idle);
  set(kFitOnOpen, true);
  mark(kFitOnOpen, v.fitOnOpen());
  set(kColorSurface, idle);
  mark(kColorSurface, v.colorSurface());
  set(kDepthColors, idle);
  mark(kDepthColors, v.depthColors());
  set(kTextureMapping, idle && v.CanMapTexture());
  mark(kTextureMapping, v.textureMapping());
  for (int id : {kPaletteModeDoNotUse, kPaletteModeHalftone, kPaletteModeOptimized}) mark(id, v.paletteMode() == id);
  for (int i = 0; i < 12; ++i) mark(kInterval0 + i, v.graphInterval() == i);
  mark(kCuttingVolume, v.volumeGraphShown());
  mark(kBladeLength, v.bladeLengthGraphShown());
  UpdateView3DCommandStates(idle);
}

void CMainFrame::UpdateCommandStates() {
  const bool idle = app_.idle();
  for (auto& [id, action] : commands_) {
    if (!UsableWhileBusy(id)) action->setEnabled(idle);
  }
  UpdateViewCommandStates(idle);
}

void CMainFrame::EnableCommands(bool enabled) {
  for (QAction* menu : menuBar()->actions()) menu->setEnabled(enabled);
  UpdateCommandStates();
}

}  // namespace kelvora
