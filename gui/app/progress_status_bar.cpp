#include "app/progress_status_bar.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cstdlib>

#include "sim/estimate.h"

namespace kelvora {

int CaptionWidth(int characterCount, int averageCharWidth, int fontHeight, int measuredWidth) {
  if (averageCharWidth > 0) return characterCount * averageCharWidth;
  if (fontHeight < 0) return characterCount * std::abs(fontHeight) / 2;
  if (fontHeight > 0) return measuredWidth * fontHeight / 100;
  return measuredWidth;
}

ProgressPlacement PlaceProgressControls(int captionWidth, int paneTop, int paneBottom) {
  ProgressPlacement p;
  const int barLeft = captionWidth + 8;
  p.bar = QRect(barLeft, paneTop + 2, 128, (paneBottom - 2) - (paneTop + 2));
  p.stop = QRect(barLeft + 128 + 8, paneTop, 60, paneBottom - paneTop);
  return p;
}

namespace {

QLabel* AddPane(QStatusBar* bar, const QString& templateText) {
  auto* pane = new QLabel(templateText, bar);
  pane->setAlignment(Qt::AlignCenter);
  pane->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(templateText) + 8);
  bar->addPermanentWidget(pane);
  return pane;
}

}  // namespace

CProgressStatusBar::CProgressStatusBar(std::function<void(bool)> busyHandler, QWidget* parent)
    : QStatusBar(parent), busyHandler_(std::move(busyHandler)) {
  zoomPane_ = AddPane(this, QStringLiteral("000x"));
  coordinatePane_ = AddPane(this, QStringLiteral("X:000.00, Y:000.00, Z:000.0000"));
  timePane_ = AddPane(this, QStringLiteral("HHHH:MM"));
  zoomPane_->clear();
  coordinatePane_->clear();
  timePane_->clear();
  showMessage(QStringLiteral("Ready"));
}

int CProgressStatusBar::BeginProgress(std::string_view caption, int low, int high, int /*step*/, int showStop) {
  showStop_ = showStop;
  notice_.clear();
  caption_ = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
  showMessage(caption_);
  RefreshPanes();
  DestroyControls();
  // Created hidden at their first places; only the widths survive the placement below.
  progressBar_ = new QProgressBar(this);
  progressBar_->hide();
  progressBar_->setGeometry(300, 0, 128, 20);
  progressBar_->setTextVisible(false);
  // One continuous bar rather than blocks.
  progressBar_->setStyleSheet(QStringLiteral("QProgressBar::chunk { margin: 0px; }"));
  stopButton_ = new QPushButton(QStringLiteral("Stop"), this);
  stopButton_->hide();
  stopButton_->setGeometry(428, 0, 60, 20);
  stopButton_->setFont(font());
  stopButton_->setFocusPolicy(Qt::NoFocus);
  connect(stopButton_, &QPushButton::clicked, this, [this] { stopPressed_ = 1; });

  const QFontMetrics metrics(font());
  const int fontHeight = font().pixelSize() > 0 ? -font().pixelSize() : 0;
  const int width = CaptionWidth(static_cast<int>(caption_.size()), metrics.averageCharWidth(), fontHeight,
                                 metrics.horizontalAdvance(caption_));
  const ProgressPlacement place = PlaceProgressControls(width, 0, height());
  progressBar_->setGeometry(place.bar);
  progressBar_->setRange(low, high);
  progressBar_->setValue(low);
  progressBar_->show();
  progressBar_->raise();
  stopButton_->setGeometry(place.stop);
  if (showStop != 0) {
    stopButton_->show();
    stopButton_->raise();
  }
  return 1;
}

void CProgressStatusBar::StepProgress(int position) {
  // Menu help texts may have replaced the caption meanwhile.
  showMessage(caption_);
  RefreshPanes();
  PumpMessages();
  if (progressBar_ != nullptr) progressBar_->setValue(position);
}

int CProgressStatusBar::CheckStopRequest() {
  PumpMessages();
  const int pressed = stopPressed_;
  stopPressed_ = 0;
  return pressed;
}

void CProgressStatusBar::EndProgress() {
  showMessage(QStringLiteral("Ready"));
  RefreshPanes();
  DestroyControls();
}

void CProgressStatusBar::PumpMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void CProgressStatusBar::RefreshPanes() {
  if (isVisible()) repaint();
}

void CProgressStatusBar::DestroyControls() {
  delete progressBar_;
  progressBar_ = nullptr;
  delete stopButton_;
  stopButton_ = nullptr;
}

void CProgressStatusBar::SetElapsedTime(int seconds) {
  timePane_->setText(QString::fromStdString(FormatElapsedTime(seconds)));
  if (timePane_->isVisible()) timePane_->repaint();
}

void CProgressStatusBar::ClearElapsedTime() { timePane_->clear(); }

QString CProgressStatusBar::timeText() const { return timePane_->text(); }

void CProgressStatusBar::SetZoomText(const QString& text) { zoomPane_->setText(text); }

void CProgressStatusBar::ShowIdleMessage() {
  showMessage(progressBar_ != nullptr ? caption_ : (notice_.isEmpty() ? QStringLiteral("Ready") : notice_));
}

void CProgressStatusBar::SetNotice(const QString& text) {
  notice_ = text;
  ShowIdleMessage();
  RefreshPanes();
}

void CProgressStatusBar::SetCoordinateText(const QString& text) {
  coordinatePane_->setText(text);
  if (coordinatePane_->isVisible()) coordinatePane_->repaint();
}

QString CProgressStatusBar::zoomText() const { return zoomPane_->text(); }

void CProgressStatusBar::EnableViewPanes(bool enabled) {
  zoomPane_->setEnabled(enabled);
  timePane_->setEnabled(enabled);
}

bool CProgressStatusBar::viewPanesEnabled() const { return zoomPane_->isEnabled(); }

QString CProgressStatusBar::coordinateText() const { return coordinatePane_->text(); }

void CProgressStatusBar::SetBusy(bool busy) { busyHandler_(busy); }

}  // namespace kelvora
