#include "dialogs/spin_buttons.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelvora {
namespace {

QToolButton* ArrowButton(Qt::ArrowType arrow, const QString& name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setObjectName(name);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  // The pair shares the field's height whatever the font.
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
  return button;
}

}  // namespace

CSpinButtons::CSpinButtons(QLineEdit* field, QWidget* parent)
    : QWidget(parent),
      up_(ArrowButton(Qt::UpArrow, QStringLiteral("up"), this)),
      down_(ArrowButton(Qt::DownArrow, QStringLiteral("down"), this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(up_);
  layout->addWidget(down_);
  const int width = fontMetrics().height();
  up_->setFixedWidth(width);
  down_->setFixedWidth(width);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  connect(up_, &QToolButton::clicked, this, [this] { emit spun(SpinAction::kLineUp); });
  connect(down_, &QToolButton::clicked, this, [this] { emit spun(SpinAction::kLineDown); });
  if (field != nullptr) field->installEventFilter(this);
}

bool CSpinButtons::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && isEnabled()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      emit spun(key == Qt::Key_Up ? SpinAction::kLineUp : SpinAction::kLineDown);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kelvora
