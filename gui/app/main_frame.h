#pragma once
// The program's one top-level window.

#include <QMainWindow>

namespace kelvora {

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(QWidget* parent = nullptr);
};

}  // namespace kelvora
