#include "dialogs/numeric_edit.h"

#include <QApplication>
#include <QByteArray>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <string_view>

#include "expr/field_text.h"

namespace kelvora {

CNumericEdit::CNumericEdit(QWidget* parent) : QLineEdit(parent) {}

int CNumericEdit::Commit() {
  // UTF-8 keeps every typed character outside ASCII a byte above 127, which the evaluator
  // skips before a number and never takes for an operator.
  const QByteArray bytes = text().toUtf8();
  const std::string typed = DecimalCommasAsPoints(std::string_view(bytes.constData(), bytes.size()));
  const FieldCommit commit = CommitFieldText(typed, decimals_);
  lastError_ = QString::fromStdString(commit.error);
  if (!commit.ok) return 0;
  const QString shown = QString::fromStdString(commit.text);
  if (shown != text()) setText(shown);
  return 1;
}

void CNumericEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // Qt selects all only for Tab and shortcuts; the field does it for every way in. The caret
  // ends up after the text, and the line edit scrolls it into view.
  selectAll();
  // The press that follows a click's focus would put the caret at the pointer instead.
  selectOnClick_ = event->reason() == Qt::MouseFocusReason && QGuiApplication::mouseButtons() != Qt::NoButton;
}

void CNumericEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  pressedAt_ = event->position().toPoint();
  if (selectOnClick_) selectAll();
}

void CNumericEdit::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  // A drag after the focusing press selects what it covers; a plain click keeps the whole text.
  const bool dragged =
      (event->position().toPoint() - pressedAt_).manhattanLength() >= QApplication::startDragDistance();
  if (selectOnClick_ && !dragged) selectAll();
  selectOnClick_ = false;
}

void CNumericEdit::focusOutEvent(QFocusEvent* event) {
  // A context menu takes the focus only for the moment it is open; the user is still editing.
  const bool editing = event->reason() == Qt::PopupFocusReason;
  if (!editing) Commit();
  QLineEdit::focusOutEvent(event);
  if (!editing) emit focusLost();
}

}  // namespace kelvora
