#pragma once
// What the settings dialogs share: registration with the main window while they run, reading
// a field back as a number with the refusal message, and the texts of numbers in fields.

#include <QDialog>
#include <QString>
#include <optional>
#include <string>

#include "setup/field_exchange.h"

class QLineEdit;

namespace kelvora {

// The width a window needs so that the window manager shows its whole title: the title in a
// bold font and room for the title bar's icon and buttons.
int TitleBarWidth(const QWidget& window);
// Makes `dialog` at least TitleBarWidth wide, also when its layout fixes its size; once its
// layout and title are set. A window manager would otherwise cut the title
// ("Workpiece L...ing Position").
void ReserveTitleWidth(QDialog& dialog);

// A modal settings dialog that registers with the main window while exec() runs, so that a
// file handed over by a further start of the program closes it (as Cancel). It is as wide as
// its title when first shown.
class CSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CSettingsDialog(QWidget* parent = nullptr) : QDialog(parent) {}
  int exec() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool titleReserved_ = false;
};

inline QString ToQString(const std::string& text) { return QString::fromStdString(text); }
// The field's text as UTF-8, a decimal comma read as the point (DecimalCommasAsPoints):
// characters outside ASCII stay bytes no number reader accepts.
std::string FieldText(const QLineEdit* field);
// Shows a float as the dialogs show what they are given (FormatFieldFloat).
void SetFieldFloat(QLineEdit* field, float value);

// The refusal of a field: the message box, then the focus back on the field, all selected.
void RefuseField(QWidget* dialog, QLineEdit* field, const std::string& message);

// The field as a float within `range`. With `refuse`, a failure is shown by RefuseField;
// without, it is silent (a spin or an estimate that cannot read a field does nothing).
std::optional<float> ReadFloat(QWidget* dialog, QLineEdit* field, std::optional<FloatRange> range, bool refuse);
std::optional<int32_t> ReadInteger(QWidget* dialog, QLineEdit* field, std::optional<IntegerRange> range, bool refuse);

}  // namespace kelvora
