#include "dialogs/loading_position_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/numeric_edit.h"
#include "dialogs/spin_buttons.h"
#include "doc/settings_keys.h"

namespace kelvora {

CLoadingPositionDialog::CLoadingPositionDialog(const LoadingPositionValues& values, bool inch,
                                               const SettingsStore& store, QWidget* parent)
    : CSettingsDialog(parent),
      values_(values),
      inch_(inch),
      maximum_(static_cast<float>(ReadSetting(store, settings::kMaxMaterialSize))) {
  setWindowTitle(QStringLiteral("Workpiece Loading Position"));
  auto* layout = new QVBoxLayout(this);
  group_ = new QGroupBox(ToQString(UnitGroupTitle("Lower Left", inch_)), this);
  auto* grid = new QGridLayout(group_);
  const char* labels[] = {"&X:", "&Y:"};
  const char* names[] = {"x", "y"};
  for (size_t axis = 0; axis < 2; ++axis) {
    auto* label = new QLabel(QString::fromLatin1(labels[axis]), group_);
    auto* field = new CNumericEdit(group_);
    field->setObjectName(QString::fromLatin1(names[axis]));
    field->SetDecimals(LengthDecimals(inch_));
    auto* spin = new CSpinButtons(field, group_);
    label->setBuddy(field);
    grid->addWidget(label, static_cast<int>(axis), 0);
    grid->addWidget(field, static_cast<int>(axis), 1);
    grid->addWidget(spin, static_cast<int>(axis), 2);
    fields_[axis] = field;
    spins_[axis] = spin;
    connect(spin, &CSpinButtons::spun, this, [this, axis](SpinAction action) { Spin(static_cast<int>(axis), action); });
  }
  grid->setColumnStretch(1, 1);
  layout->addWidget(group_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  reset_ = buttons->addButton(QStringLiteral("&Reset"), QDialogButtonBox::ResetRole);
  reset_->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(reset_, &QPushButton::clicked, this, [this] {
    SetFieldFloat(fields_[0], 0.0f);
    SetFieldFloat(fields_[1], 0.0f);
  });
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  SetFieldFloat(fields_[0], ShownLength(values_.x, inch_));
  SetFieldFloat(fields_[1], ShownLength(values_.y, inch_));
  CommitFields();
}

void CLoadingPositionDialog::CommitFields() {
  for (CNumericEdit* field : fields_) field->Commit();
}

void CLoadingPositionDialog::Spin(int axis, SpinAction action) {
  if (busy_) return;
  busy_ = true;
  CommitFields();
  const std::optional<float> x = ReadFloat(this, fields_[0], std::nullopt, false);
  const std::optional<float> y = ReadFloat(this, fields_[1], std::nullopt, false);
  if (x && y) {
    float shown[2] = {*x, *y};
    shown[axis] = SpinLoadingPosition(shown[axis], action, maximum_, inch_);
    fields_[static_cast<size_t>(axis)]->setFocus(Qt::OtherFocusReason);
    SetFieldFloat(fields_[0], shown[0]);
    SetFieldFloat(fields_[1], shown[1]);
    fields_[static_cast<size_t>(axis)]->selectAll();
  }
  busy_ = false;
}

void CLoadingPositionDialog::accept() {
  CommitFields();
  const FloatRange range = LoadingPositionRange(maximum_, inch_);
  const std::optional<float> x = ReadFloat(this, fields_[0], range, true);
  if (!x) return;
  const std::optional<float> y = ReadFloat(this, fields_[1], range, true);
  if (!y) return;
  values_ = {LengthFromShown(*x, inch_), LengthFromShown(*y, inch_)};
  QDialog::accept();
}

}  // namespace kelvora
