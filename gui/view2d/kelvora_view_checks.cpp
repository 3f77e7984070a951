// The checks before the machine as the 2D view offers them.

#include "app/kelvora_app.h"
#include "dialogs/checks_setup_dialog.h"
#include "session/checks_report.h"
#include "setup/checks_setup.h"
#include "view2d/checks_window.h"
#include "view2d/kelvora_view.h"

namespace kelvora {

void CKelvoraView::ChecksSetup() {
  if (!app_.idle()) return;
  CChecksSetupDialog dialog(ReadChecksSettings(store_), this);
  if (dialog.exec() != QDialog::Accepted) return;
  WriteChecksSettings(store_, dialog.texts());
  // The next run from the start is checked so; what was found so far is forgotten.
  session_.SetRunChecks(dialog.setup());
  overlayStale_ = true;
  AfterRunChecks(false);
  Invalidate();
}

void CKelvoraView::ShowChecksWindow() {
  if (checksWindow_ == nullptr) {
    checksWindow_ = new CChecksWindow(this);
    checksWindow_->setAttribute(Qt::WA_DeleteOnClose);
    checksWindow_->setWindowFlag(Qt::Tool);
    connect(checksWindow_, &CChecksWindow::lineChosen, this, [this](int line) { RunToFileLine(line); });
    checksWindow_->ShowFindings(SummariseChecks(session_), ListCheckHits(session_));
  }
  checksWindow_->show();
  checksWindow_->raise();
}

void CKelvoraView::ToggleShowChecks() {
  if (!IsPlanView()) return;
  showChecks_ = !showChecks_;
  overlayStale_ = true;
  Invalidate();
  emit CommandStatesChanged();
}

void CKelvoraView::RunToFileLine(int32_t line) {
  if (!app_.idle() || !session_.HasToolPath()) return;
  // From the block as it was before the tool path, so that any line can be reached again.
  if (!session_.AtToolPathStart()) {
    session_.RedoCutting(prompts_);
    picture_.ParkToolMarker();
    RebuildPicture();
    Invalidate();
  }
  RunCutting(false, line);
}

void CKelvoraView::AfterRunChecks(bool toLine) {
  // A run to a line the window chose keeps the list it was chosen from.
  if (checksWindow_ == nullptr || toLine) return;
  checksWindow_->ShowFindings(SummariseChecks(session_), ListCheckHits(session_));
}

}  // namespace kelvora
