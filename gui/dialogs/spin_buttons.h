#pragma once
// The up and down buttons beside a numeric field of the settings dialogs. They repeat while
// held and take no focus; Up and Down pressed in the field they belong to work the same way,
// so the field can be stepped from the keyboard.

#include <QWidget>

#include "setup/setup_lengths.h"

class QLineEdit;
class QToolButton;

namespace kelvora {

class CSpinButtons : public QWidget {
  Q_OBJECT
 public:
  // `field` gets Up and Down; may be null.
  explicit CSpinButtons(QLineEdit* field, QWidget* parent = nullptr);

  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

 signals:
  // A line up (raise the value) or line down.
  void spun(kelvora::SpinAction action);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace kelvora
