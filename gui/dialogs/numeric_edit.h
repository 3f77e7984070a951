#pragma once
// The numeric field of every settings dialog: the user may type an expression such as
// (40-3)/2; leaving the field replaces it by its value with a fixed number of decimals.

#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <cstdint>

namespace kelvora {

class CNumericEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CNumericEdit(QWidget* parent = nullptr);

  // Decimals shown after a commit; 0 until set. Trailing zeros are dropped anyway.
  void SetDecimals(int32_t n) { decimals_ = n; }
  int32_t decimals() const { return decimals_; }

  // Evaluates the text. Returns 1 and shows the value when that succeeds; returns 0 and
  // leaves the text as typed otherwise (an error, or a result too large to be a number), so
  // that the dialog's own number reading refuses it. Dialogs call it before reading the field.
  int Commit();

  // Why the last Commit failed, in the evaluator's words ("divide by 0", ") expected", "" for
  // a missing number); empty after a success. For callers and tests; never shown to the user.
  const QString& lastError() const { return lastError_; }

 signals:
  // The field lost the focus and has been committed: dialogs recompute what depends on it.
  void focusLost();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int32_t decimals_ = 0;
  // The click that brought the focus in: the whole text stays selected after it, as after Tab.
  bool selectOnClick_ = false;
  QPoint pressedAt_;
  QString lastError_;
};

}  // namespace kelvora
