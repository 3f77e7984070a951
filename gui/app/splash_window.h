#pragma once
// The splash picture shown centred for 1.5 seconds when the main window is created, with the
// legal notice over its lower right part. A key or mouse press anywhere hides it and is
// consumed, so that it does not act on the window underneath.

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace kelvora {

class CSplashWindow : public QWidget {
  Q_OBJECT
 public:
  explicit CSplashWindow(QWidget* owner);
  ~CSplashWindow() override;

  // The font height that fits the notice into a picture of `width` x `height`: 10 pixels scaled
  // by 0.8 * min((width - 150) / textWidth, height / textHeight) of the notice measured at 10.
  static int NoticeFontPixels(int width, int height, int textWidth, int textHeight);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPixmap picture_;
  QTimer timer_;
};

// Shows the splash over `owner` unless one is shown already.
void ShowSplash(QWidget* owner);
// Hides it and repaints the window underneath; nothing when none is shown.
void HideSplash();
// The splash shown now, or null.
CSplashWindow* CurrentSplash();

}  // namespace kelvora
