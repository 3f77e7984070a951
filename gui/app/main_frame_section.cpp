// The main frame's section window: made the first time a section is asked for, given the
// Measure mode's line, and drawn anew whenever the view says its state changed (after every
// run, a new document, a zoom).
#include "app/kelvora_app.h"
#include "app/main_frame.h"
#include "view2d/kelvora_view.h"
#include "view2d/section_window.h"

namespace kelvora {

void CMainFrame::ShowSection() {
  const MeasureTool& tool = view_->measureTool();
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

}  // namespace kelvora
