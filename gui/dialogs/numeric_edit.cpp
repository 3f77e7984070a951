#include "dialogs/numeric_edit.h"

#include <QByteArray>
#include <QFocusEvent>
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
}

void CNumericEdit::focusOutEvent(QFocusEvent* event) {
  // A context menu takes the focus only for the moment it is open; the user is still editing.
  const bool editing = event->reason() == Qt::PopupFocusReason;
  if (!editing) Commit();
  QLineEdit::focusOutEvent(event);
  if (!editing) emit focusLost();
}

}  // namespace kelvora
