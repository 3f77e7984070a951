#include "app/splash_window.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSvgRenderer>
#include <cmath>

#include "app/resources.h"
#include "build_info.h"

namespace kelvora {
namespace {

QPointer<CSplashWindow> currentSplash;
constexpr QSize kPictureSize(480, 300);

QFont NoticeFont(int pixels) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(std::max(1, pixels));
  return font;
}

}  // namespace

CSplashWindow::CSplashWindow(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  EnsureResources();
  setAttribute(Qt::WA_DeleteOnClose);
  setCursor(Qt::ArrowCursor);
  const QScreen* screen =
      owner != nullptr && owner->screen() != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  const qreal ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
  picture_ = QPixmap(kPictureSize * ratio);
  picture_.fill(Qt::black);
  {
    QSvgRenderer renderer(QStringLiteral(":/splash.svg"));
    QPainter painter(&picture_);
    renderer.render(&painter);
  }
  picture_.setDevicePixelRatio(ratio);
  setFixedSize(kPictureSize);
  if (screen != nullptr) move(screen->availableGeometry().center() - rect().center());
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [] { HideSplash(); });
  timer_.start(1500);
  qApp->installEventFilter(this);
}

CSplashWindow::~CSplashWindow() { qApp->removeEventFilter(this); }

int CSplashWindow::NoticeFontPixels(int width, int height, int textWidth, int textHeight) {
  if (textWidth <= 0 || textHeight <= 0) return 10;
  const double f =
      0.8 * std::min(static_cast<double>(width - 150) / textWidth, static_cast<double>(height) / textHeight);
  return static_cast<int>(10 * f);
}

void CSplashWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
  const QString notice = QString::fromUtf8(build::kLegalNotice);
  const QFontMetrics measured(NoticeFont(10));
  const int pixels = NoticeFontPixels(width(), height(), measured.horizontalAdvance(notice), measured.height());
  const QFont font = NoticeFont(pixels);
  const QFontMetrics metrics(font);
  const int textWidth = metrics.horizontalAdvance(notice);
  const QRect line(width() - 16 - textWidth, height() - (3 * metrics.height()) / 2, textWidth, metrics.height());
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(line, Qt::AlignCenter | Qt::TextSingleLine, notice);
}

bool CSplashWindow::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Taken, so that no accelerator fires; the key press that follows hides the splash.
      event->accept();
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::KeyPress:
      HideSplash();
      return true;
    default:
      return false;
  }
}

void ShowSplash(QWidget* owner) {
  if (currentSplash != nullptr) return;
  currentSplash = new CSplashWindow(owner);
  currentSplash->show();
  currentSplash->repaint();
}

void HideSplash() {
  if (currentSplash == nullptr) return;
  CSplashWindow* splash = currentSplash;
  currentSplash = nullptr;
  QWidget* owner = splash->parentWidget();
  qApp->removeEventFilter(splash);
  splash->close();
  if (owner != nullptr) owner->repaint();
}

CSplashWindow* CurrentSplash() { return currentSplash; }

}  // namespace kelvora
