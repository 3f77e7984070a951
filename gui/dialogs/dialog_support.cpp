#include "dialogs/dialog_support.h"

#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpacerItem>

#include "app/dialog_registry.h"
#include "expr/field_text.h"

namespace kelvora {

int CSettingsDialog::exec() {
  ScopedDialogRegistration registration(this);
  return QDialog::exec();
}

void CSettingsDialog::showEvent(QShowEvent* event) {
  if (!titleReserved_) {
    titleReserved_ = true;
    ReserveTitleWidth(*this);
  }
  QDialog::showEvent(event);
}

int TitleBarWidth(const QWidget& window) {
  QFont bold = window.font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  // The icon on the left and three buttons on the right are each about a line high; a window
  // manager's title font may be a little larger than ours and it leaves gaps around the text:
  // a tenth more and four lines more for those (Openbox showed "Workpiece Loading Position"
  // whole only from about this width).
  return metrics.horizontalAdvance(window.windowTitle()) * 11 / 10 + 8 * metrics.height();
}

void ReserveTitleWidth(QDialog& dialog) {
  const int width = TitleBarWidth(dialog);
  if (QLayout* layout = dialog.layout()) {
    // A layout that fixes the size sets the minimum itself: an empty item of that width widens it.
    const QMargins margins = layout->contentsMargins();
    layout->addItem(
        new QSpacerItem(width - margins.left() - margins.right(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->activate();
  }
  if (dialog.minimumWidth() < width) dialog.setMinimumWidth(width);
  if (dialog.width() < width) dialog.resize(width, dialog.height());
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
