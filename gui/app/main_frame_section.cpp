// The main frame's windows that check the part: the section along the Measure mode's line and
// the deviation from a design model. Each is made the first time it is asked for and drawn
// anew whenever the view says its state changed (after every run, a new document, a zoom).
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "app/command_ids.h"
#include "app/kelvora_app.h"
#include "app/main_frame.h"
#include "doc/settings_keys.h"
#include "export/stl_reader.h"
#include "session/playback_pacer.h"
#include "view2d/deviation_window.h"
#include "view2d/kelvora_view.h"
#include "view2d/program_pane.h"
#include "view2d/section_window.h"
#include "view3d/kelvora_3d_view.h"

namespace kelvora {

void CMainFrame::ShowSection() {
  // The points of the view that is shown; both measure on the same grid.
  const MeasureTool& tool = show3D_ && view3D_ != nullptr ? view3D_->measureTool() : view_->measureTool();
  if (!tool.complete() || tool.first() == tool.second()) return;
  const SurfaceFrame frame = view_->Frame();
  if (sectionWindow_ == nullptr) {
    sectionWindow_ = new CSectionWindow(doc_, app_.useInch(), this);
    connect(view_, &CKelvoraView::CommandStatesChanged, sectionWindow_, [this] {
      if (sectionWindow_->isVisible()) sectionWindow_->Refresh();
    });
  }
  sectionWindow_->SetLine(CentreOfCell(frame, *tool.first()), CentreOfCell(frame, *tool.second()));
  sectionWindow_->show();
  sectionWindow_->raise();
}

void CMainFrame::CompareWithModel() {
  if (!app_.idle() || !doc_.data().workpiece.HasHeights()) return;
  const FileRequest request{"Compare with Design Model", "STL File (*.stl)|*.stl|All Files (*.*)|*.*||", "stl", "",
                            ReadText(store_, settings::kDocumentFolder)};
  const std::optional<std::string> path = prompts_.ChooseFileToOpen(request);
  if (path) CompareWithModelFile(QString::fromStdString(*path));
}

bool CMainFrame::CompareWithModelFile(const QString& path) {
  StlRead model = ReadStlFile(QFile::encodeName(path).toStdString());
  if (!model.ok) {
    prompts_.ShowMessage(model.message, MessageIcon::kExclamation);
    return false;
  }
  if (deviationWindow_ == nullptr) {
    deviationWindow_ = new CDeviationWindow(doc_, view_->session(), app_.useInch(), this);
    // Compared anew after every run while the window or the map over the plan or the 3D view
    // shows it.
    connect(view_, &CKelvoraView::CommandStatesChanged, deviationWindow_, [this] {
      if (deviationWindow_->isVisible() || view_->deviationShown() || (view3D_ != nullptr && view3D_->deviationShown()))
        deviationWindow_->Refresh();
    });
    connect(deviationWindow_, &CDeviationWindow::mapChanged, view_, &CKelvoraView::DeviationChanged);
    connect(deviationWindow_, &CDeviationWindow::showOnPlanViewRequested, view_, &CKelvoraView::SetShowDeviation);
    connect(deviationWindow_, &CDeviationWindow::lineChosen, view_, [this](int line) { view_->RunToFileLine(line); });
    view_->SetDeviationWindow(deviationWindow_);
    if (view3D_ != nullptr) view3D_->WatchDeviationWindow(deviationWindow_);
  }
  deviationWindow_->SetModel(std::move(model.triangles), path);
  deviationWindow_->show();
  deviationWindow_->raise();
  // A map to show on the 3D view now exists.
  UpdateCommandStates();
  return true;
}

void CMainFrame::CreateProgramPane() {
  programPane_ = new CProgramPane(doc_, view_->session(), this);
  addDockWidget(Qt::RightDockWidgetArea, programPane_);
  programPane_->hide();
  QAction* toggle = programPane_->toggleViewAction();
  toggle->setText(QStringLiteral("Program"));
  toggle->setStatusTip(QStringLiteral("Shows the tool path's text beside the picture"));
  for (QAction* menu : menuBar()->actions()) {
    if (menu->menu() != nullptr && menu->text() == QStringLiteral("&View")) {
      menu->menu()->insertAction(command(command::kPlanView), toggle);
      menu->menu()->insertSeparator(command(command::kPlanView));
    }
  }
  connect(programPane_, &CProgramPane::RunToLineRequested, view_, &CKelvoraView::RunToLine);
  connect(programPane_, &QDockWidget::visibilityChanged, programPane_, [this](bool shown) {
    if (shown) programPane_->Follow();
  });
  connect(view_, &CKelvoraView::CommandStatesChanged, programPane_, &CProgramPane::Follow);

  // The playback speed, beside "Animate Cutting" on the toolbar.
  playbackSpeed_ = new QComboBox(toolBar_);
  playbackSpeed_->setObjectName(QStringLiteral("PlaybackSpeed"));
  for (double speed : kPlaybackSpeeds) {
    playbackSpeed_->addItem(speed > 0.0 ? QStringLiteral("x%1").arg(speed) : QStringLiteral("As fast as possible"),
                            speed);
  }
  playbackSpeed_->setToolTip(QStringLiteral("Playback speed: the machine's own time, or as fast as possible"));
  playbackSpeed_->setStatusTip(QStringLiteral("Paces an animated run with the machine's move times"));
  const QList<QAction*> buttons = toolBar_->actions();
  const qsizetype animate = buttons.indexOf(command(command::kAnimate));
  QAction* before = animate >= 0 && animate + 1 < buttons.size() ? buttons[animate + 1] : nullptr;
  QAction* speedAction = toolBar_->insertWidget(before, playbackSpeed_);
  speedAction->setIcon(QIcon(QStringLiteral(":/icons/playback-speed.svg")));
  speedAction->setText(QStringLiteral("Playback Speed"));
  speedAction->setStatusTip(playbackSpeed_->statusTip());
  connect(playbackSpeed_, &QComboBox::currentIndexChanged, this,
          [this](int index) { view_->SetPlaybackSpeed(playbackSpeed_->itemData(index).toDouble()); });
}

}  // namespace kelvora
