// The main frame's part of the 3D view: its commands, the commands both views answer (each for
// the picture it shows), switching between the two views, and the 3D view's end with the
// document it showed.

#include <QAction>
#include <QStackedWidget>
#include <functional>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/progress_status_bar.h"
#include "render2d/measure_readout.h"
#include "render3d/draw3d.h"
#include "render3d/view_mouse.h"
#include "view2d/kelvora_view.h"
#include "view3d/kelvora_3d_view.h"

namespace kelvora {
namespace {

// The 2D view's commands that have nothing to work on while the 3D view is shown.
constexpr int k2DViewOnly[] = {command::kStartResume,   command::kStopCutting,     command::kRedoCutting,
                               command::kEstimate,      command::kRotateClockwise, command::kRotateCounterclockwise,
                               command::kShowGrid,      command::kEffectiveRange,  command::kPartialZoom,
                               command::kOriginalScale, command::kColorSurface,    command::kSurfaceColor,
                               command::kShowToolPath,  command::kShowRapidCuts};

}  // namespace

void CMainFrame::ConnectView3DCommands() {
  auto on3D = [this](int id, std::function<void(CKelvora3DView&)> handler) {
    connect(command(id), &QAction::triggered, this, [this, handler] {
      if (show3D_ && view3D_ != nullptr) handler(*view3D_);
    });
  };
  // A command of both views: the 2D view's connection is replaced by one that asks the view
  // that is shown.
  auto routed = [this](int id, std::function<void()> on2D, std::function<void(CKelvora3DView&)> on3D) {
    QAction* action = command(id);
    disconnect(action, &QAction::triggered, view_, nullptr);
    connect(action, &QAction::triggered, this, [this, on2D, on3D] {
      if (show3D_ && view3D_ != nullptr) {
        on3D(*view3D_);
      } else {
        on2D();
      }
    });
  };

  connect(command(command::kView3D), &QAction::triggered, this, &CMainFrame::ToggleView3D);
  on3D(command::kFitToScreen, [](CKelvora3DView& v) { v.FitToScreen(); });
  on3D(command::kSpecifySize, [](CKelvora3DView& v) { v.SpecifySize(); });
  on3D(command::kMouseRotation, [](CKelvora3DView& v) { v.SetMouseTool(kMouseToolRotate); });
  on3D(command::kMouseZoom, [](CKelvora3DView& v) { v.SetMouseTool(kMouseToolZoom); });
  on3D(command::kMouseMovement, [](CKelvora3DView& v) { v.SetMouseTool(kMouseToolMove); });
  on3D(command::kConfirmWireFrame, [](CKelvora3DView& v) { v.ChooseConfirmationMode(kConfirmWireFrame); });
  on3D(command::kConfirmQuick, [](CKelvora3DView& v) { v.ChooseConfirmationMode(kConfirmQuick); });
  on3D(command::kConfirmDetail, [](CKelvora3DView& v) { v.ChooseConfirmationMode(kConfirmDetail); });
  on3D(command::kConfirmRealistic, [](CKelvora3DView& v) { v.ChooseConfirmationMode(kConfirmRealisticBit); });
  on3D(command::kViewTop, [](CKelvora3DView& v) { v.ShowPreset(ViewPreset::kTop); });
  on3D(command::kViewFront, [](CKelvora3DView& v) { v.ShowPreset(ViewPreset::kFront); });
  on3D(command::kViewRight, [](CKelvora3DView& v) { v.ShowPreset(ViewPreset::kRight); });
  on3D(command::kViewIsometric, [](CKelvora3DView& v) { v.ShowPreset(ViewPreset::kIsometric); });
  on3D(command::kMovingWireFrame, [](CKelvora3DView& v) { v.ChooseMovingMode(kMovingWireFrame); });
  on3D(command::kMovingQuick, [](CKelvora3DView& v) { v.ChooseMovingMode(kMovingQuick); });
  for (int id : {command::kView3D, command::kMouseRotation, command::kMouseZoom, command::kMouseMovement,
                 command::kConfirmWireFrame, command::kConfirmQuick, command::kConfirmDetail,
                 command::kConfirmRealistic, command::kMovingWireFrame, command::kMovingQuick}) {
    command(id)->setCheckable(true);
  }

  // "2D Simulation" and "3D Simulation" leave the 3D view first (not while it renders).
  routed(
      command::kPlanView, [this] { view_->ShowPlanView(); },
      [this](CKelvora3DView&) {
        if (!app_.idle()) return;
        ToggleView3D();
        view_->ShowPlanView();
      });
  routed(
      command::kReliefView, [this] { view_->ShowReliefView(); },
      [this](CKelvora3DView&) {
        if (!app_.idle()) return;
        ToggleView3D();
        view_->ShowReliefView();
      });
  routed(
      command::kExportBmp, [this] { view_->ExportBmpFile(); }, [](CKelvora3DView& v) { v.ExportBmpFile(); });
  routed(
      command::kExportClipboard, [this] { view_->CopyPictureToClipboard(); },
      [](CKelvora3DView& v) { v.CopyPictureToClipboard(); });
  routed(
      command::kPrint, [this] { view_->Print(); }, [this](CKelvora3DView& v) { v.Print(*printCommands_); });
  routed(
      command::kPrintPreview, [this] { view_->PrintPreview(); },
      [this](CKelvora3DView& v) { v.PrintPreview(*printCommands_); });
  routed(
      command::kPrintingLayout, [this] { view_->PrintingLayout(); },
      [this](CKelvora3DView& v) { v.PrintingLayout(*printCommands_); });
  routed(
      command::kTextureMapping, [this] { view_->ToggleTextureMapping(); },
      [](CKelvora3DView& v) { v.ToggleTextureMapping(); });
  // The colour dialog and the palette belong to the document's look: the 2D view keeps them, the
  // 3D view draws again when they changed.
  routed(
      command::kWorkpieceColor, [this] { view_->ChooseWorkpieceColor(); },
      [this](CKelvora3DView& v) {
        if (view_->ChooseWorkpieceColor()) v.RedrawAfterChange();
      });
  routed(
      command::kLightSetup, [this] { view_->LightSourceSetup(); }, [](CKelvora3DView& v) { v.LightSourceSetup(); });
  routed(
      command::kTextureSetup, [this] { view_->TextureSetup(); }, [](CKelvora3DView& v) { v.TextureSetup(); });
  // A new workpiece is set up through the 2D view, which is shown again; the 3D view draws it
  // when it is shown next (the new workpiece is a new revision of the document).
  routed(
      command::kNewWorkpiece, [this] { view_->NewWorkpiece(); },
      [this](CKelvora3DView&) {
        if (view_->NewWorkpiece() != kDialogOk) return;
        ToggleView3D();
      });
  for (int id : {command::kPaletteModeDoNotUse, command::kPaletteModeHalftone, command::kPaletteModeOptimized}) {
    routed(
        id, [this, id] { view_->SelectPaletteMode(id); },
        [this, id](CKelvora3DView& v) {
          if (view_->SelectPaletteMode(id)) v.RedrawAfterChange();
        });
  }
  // Each view keeps its own switch; the 3D view's colours its realistic drawing.
  routed(
      command::kDepthColors, [this] { view_->ToggleDepthColors(); }, [](CKelvora3DView& v) { v.ToggleDepthColors(); });
  routed(
      command::kFitToWindow, [this] { view_->FitToWindow(); }, [](CKelvora3DView& v) { v.FitToWindow(); });
  routed(
      command::kShowChecks, [this] { view_->ToggleShowChecks(); }, [](CKelvora3DView& v) { v.ToggleShowChecks(); });
  routed(
      command::kMeasureMode, [this] { view_->ToggleMeasureMode(); }, [](CKelvora3DView& v) { v.ToggleMeasureMode(); });
  routed(
      command::kShowDeviation, [this] { view_->ToggleShowDeviation(); },
      [](CKelvora3DView& v) { v.ToggleShowDeviation(); });
}

void CMainFrame::UpdateView3DCommandStates(bool idle) {
  const CKelvora3DView* v = show3D_ ? view3D_ : nullptr;
  const int32_t flags = v != nullptr ? v->renderingFlags() : 0;
  const int32_t tool = v != nullptr ? v->mouseTool() : 0;
  command(command::kView3D)->setEnabled(idle);
  command(command::kView3D)->setChecked(show3D_);
  const struct {
    int id;
    bool checked;
  } states[] = {{command::kFitToScreen, false},
                {command::kSpecifySize, false},
                {command::kMouseRotation, tool == kMouseToolRotate},
                {command::kMouseZoom, tool == kMouseToolZoom},
                {command::kMouseMovement, tool == kMouseToolMove},
                {command::kConfirmWireFrame, (flags & kConfirmWireFrame) != 0},
                {command::kConfirmQuick, (flags & kConfirmQuick) != 0},
                {command::kConfirmDetail, (flags & kConfirmDetail) != 0},
                {command::kConfirmRealistic, ConfirmationMode(flags) == Render3DMode::kRealistic},
                {command::kViewTop, false},
                {command::kViewFront, false},
                {command::kViewRight, false},
                {command::kViewIsometric, false},
                {command::kMovingWireFrame, (flags & kMovingWireFrame) != 0},
                {command::kMovingQuick, (flags & kMovingQuick) != 0}};
  for (const auto& s : states) {
    command(s.id)->setEnabled(idle && v != nullptr);
    command(s.id)->setChecked(s.checked);
  }
  if (!show3D_) return;
  for (int id : k2DViewOnly) command(id)->setEnabled(false);
  command(command::kDepthColors)
      ->setEnabled(idle && v != nullptr && ConfirmationMode(flags) == Render3DMode::kRealistic);
  command(command::kDepthColors)->setChecked(v != nullptr && v->depthColors());
  const bool realistic = idle && v != nullptr && ConfirmationMode(flags) == Render3DMode::kRealistic;
  command(command::kShowChecks)->setEnabled(realistic);
  command(command::kShowChecks)->setChecked(v != nullptr && v->checksShown());
  command(command::kMeasureMode)->setEnabled(idle && v != nullptr && doc_.data().workpiece.HasHeights());
  command(command::kMeasureMode)->setChecked(v != nullptr && v->measuring());
  const MeasureTool* measure = v != nullptr ? &v->measureTool() : nullptr;
  command(command::kSectionWindow)
      ->setEnabled(idle && measure != nullptr && v->measuring() && measure->complete() &&
                   measure->first() != measure->second());
  command(command::kShowDeviation)->setEnabled(realistic && (v->deviationShown() || v->CanShowDeviation()));
  command(command::kShowDeviation)->setChecked(v != nullptr && v->deviationShown());
  command(command::kPlanView)->setChecked(false);
  command(command::kReliefView)->setChecked(false);
}

void CMainFrame::ToggleView3D() {
  if (!app_.idle()) return;
  // Each view measures on its own picture: the one left behind stops.
  if (show3D_ && view3D_ != nullptr) view3D_->LeaveMeasureMode();
  if (!show3D_) view_->LeaveMeasureMode();
  show3D_ = !show3D_;
  bool created = false;
  if (show3D_ && view3D_ == nullptr) {
    view3D_ = new CKelvora3DView(app_, doc_, view_->session(), *statusBar_, store_, prompts_, views_);
    views_->addWidget(view3D_);
    connect(view3D_, &CKelvora3DView::CommandStatesChanged, this, &CMainFrame::UpdateCommandStates);
    if (deviationWindow_ != nullptr) view3D_->WatchDeviationWindow(deviationWindow_);
    created = true;
  }
  if (show3D_) {
    views_->setCurrentWidget(view3D_);
    view3D_->setFocus();
    if (created) {
      view3D_->InitialUpdate();
    } else {
      view3D_->Activate();
    }
    view3D_->SizeUpdate();
  } else {
    views_->setCurrentWidget(view_);
    view_->setFocus();
    view_->ReactivateAfter3DView();
  }
  statusBar_->EnableViewPanes(!show3D_);
  if (view3D_ != nullptr) view3D_->SetMouseTool(kMouseToolRotate);
  UpdateCommandStates();
}

void CMainFrame::DestroyView3D() {
  if (show3D_) ToggleView3D();
  delete view3D_;
  view3D_ = nullptr;
  UpdateCommandStates();
}

}  // namespace kelvora
