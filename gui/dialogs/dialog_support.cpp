#include "dialogs/dialog_support.h"

#include <QLineEdit>
#include <QMessageBox>

#include "app/dialog_registry.h"
#include "expr/field_text.h"

namespace kelvora {

int CSettingsDialog::exec() {
  ScopedDialogRegistration registration(this);
  return QDialog::exec();
}

std::string FieldText(const QLineEdit* field) { return DecimalCommasAsPoints(field->text().toUtf8().toStdString()); }

void SetFieldFloat(QLineEdit* field, float value) { field->setText(ToQString(FormatFieldFloat(value))); }

void RefuseField(QWidget* dialog, QLineEdit* field, const std::string& message) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelvora"), ToQString(message), QMessageBox::Ok, dialog);
  ExecRegistered(box);
  field->setFocus(Qt::OtherFocusReason);
  field->selectAll();
}

std::optional<float> ReadFloat(QWidget* dialog, QLineEdit* field, std::optional<FloatRange> range, bool refuse) {
  const FloatReading reading = ReadFloatField(FieldText(field), range);
  if (reading.ok) return reading.value;
  if (refuse) RefuseField(dialog, field, reading.message);
  return std::nullopt;
}

std::optional<int32_t> ReadInteger(QWidget* dialog, QLineEdit* field, std::optional<IntegerRange> range, bool refuse) {
  const IntegerReading reading = ReadIntegerField(FieldText(field), range);
  if (reading.ok) return reading.value;
  if (refuse) RefuseField(dialog, field, reading.message);
  return std::nullopt;
}

}  // namespace kelvora
