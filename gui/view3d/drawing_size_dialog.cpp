#include "view3d/drawing_size_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QMessageBox>
#include <QVBoxLayout>

#include "dialogs/dialog_support.h"
#include "dialogs/numeric_edit.h"

namespace kelvora {

std::optional<int32_t> ReadIntegerText(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return static_cast<int32_t>(value);
}

CDrawingSizeDialog::CDrawingSizeDialog(int32_t width, int32_t height, QWidget* parent)
    : QDialog(parent), width_(width), height_(height) {
  setWindowTitle(QStringLiteral("Drawing Size Selection"));
  auto* group = new QGroupBox(QStringLiteral("Drawing Size (Pixels)"), this);
  auto* form = new QFormLayout(group);
  widthField_ = new CNumericEdit(group);
  heightField_ = new CNumericEdit(group);
  for (CNumericEdit* field : {widthField_, heightField_}) field->SetDecimals(0);
  widthField_->setText(QString::number(width));
  heightField_->setText(QString::number(height));
  form->addRow(QStringLiteral("X:"), widthField_);
  form->addRow(QStringLiteral("Y:"), heightField_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(buttons);
  ReserveTitleWidth(*this);
}

void CDrawingSizeDialog::accept() {
  std::optional<int32_t> values[2];
  CNumericEdit* fields[2] = {widthField_, heightField_};
  for (int i = 0; i < 2; ++i) {
    fields[i]->Commit();
    values[i] = ReadIntegerText(fields[i]->text());
    if (!values[i]) {
      QMessageBox::warning(this, windowTitle(), QStringLiteral("Please enter an integer."));
      fields[i]->setFocus();
      fields[i]->selectAll();
      return;
    }
  }
  width_ = *values[0];
  height_ = *values[1];
  QDialog::accept();
}

}  // namespace kelvora
