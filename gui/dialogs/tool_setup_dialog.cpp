#include "dialogs/tool_setup_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/custom_tool_dialog.h"
#include "dialogs/numeric_edit.h"
#include "dialogs/spin_buttons.h"
#include "doc/settings_keys.h"

namespace kelvora {
namespace {

constexpr size_t kDiameter = static_cast<size_t>(ToolSpin::kDiameter);
constexpr size_t kWidth = static_cast<size_t>(ToolSpin::kWidth);
constexpr size_t kAngle = static_cast<size_t>(ToolSpin::kAngle);

// The modifier keys of the custom profile editor's double click.
constexpr Qt::KeyboardModifiers kCustomGesture = Qt::ControlModifier | Qt::ShiftModifier;

}  // namespace

CToolSetupDialog::CToolSetupDialog(const ToolSetupValues& values, bool inch, const SettingsStore& store,
                                   QWidget* parent)
    : CSettingsDialog(parent),
      values_(values),
      inch_(inch),
      maximumDiameter_(static_cast<float>(ReadSetting(store, settings::kMaxToolDiameter))) {
  setWindowTitle(QStringLiteral("Tool Setup"));
  auto* layout = new QVBoxLayout(this);

  auto* tool = new QGroupBox(QStringLiteral("Tool"), this);
  auto* toolLayout = new QVBoxLayout(tool);
  kindGroup_ = new QButtonGroup(this);
  const char* kindTexts[] = {"&Square End Mill", "&Ball End Mill", "&Engraving Tool"};
  for (int32_t kind = 0; kind < 3; ++kind) {
    auto* button = new QRadioButton(QString::fromLatin1(kindTexts[kind]), tool);
    button->setObjectName(QStringLiteral("kind%1").arg(kind));
    kindGroup_->addButton(button, kind);
    toolLayout->addWidget(button);
    kinds_[static_cast<size_t>(kind)] = button;
  }
  layout->addWidget(tool);

  parameters_ = new QGroupBox(ToQString(UnitGroupTitle("Parameters", inch_)), this);
  auto* grid = new QGridLayout(parameters_);
  const struct {
    const char* label;
    const char* name;
  } rows[] = {{"Blade &Diameter:", "diameter"}, {"Blade &Width:", "width"}, {"Blade &Angle (deg.):", "angle"}};
  for (size_t i = 0; i < 3; ++i) {
    auto* label = new QLabel(QString::fromLatin1(rows[i].label), parameters_);
    auto* field = new CNumericEdit(parameters_);
    field->setObjectName(QString::fromLatin1(rows[i].name));
    auto* spin = new CSpinButtons(field, parameters_);
    label->setBuddy(field);
    grid->addWidget(label, static_cast<int>(i), 0);
    grid->addWidget(field, static_cast<int>(i), 1);
    grid->addWidget(spin, static_cast<int>(i), 2);
    labels_[i] = label;
    fields_[i] = field;
    spins_[i] = spin;
    connect(spin, &CSpinButtons::spun, this, [this, i](SpinAction action) { Spin(static_cast<ToolSpin>(i), action); });
  }
  diameterLabel_ = labels_[kDiameter];
  grid->setColumnStretch(1, 1);
  layout->addWidget(parameters_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  const int32_t decimals = LengthDecimals(inch_);
  fields_[kDiameter]->SetDecimals(decimals);
  fields_[kWidth]->SetDecimals(decimals);
  fields_[kAngle]->SetDecimals(1);
  if (values_.toolKind >= 0 && values_.toolKind <= 2) kinds_[static_cast<size_t>(values_.toolKind)]->setChecked(true);
  WriteFields(ShownToolFields(values_, inch_));
  CommitFields();
  UpdateForKind();
  connect(kindGroup_, &QButtonGroup::idClicked, this, [this] { UpdateForKind(); });
}

int32_t CToolSetupDialog::ChosenKind() const { return kindGroup_->checkedId(); }

void CToolSetupDialog::UpdateForKind() {
  const ToolControlStates states = ToolControlsForKind(ChosenKind());
  parameters_->setEnabled(states.parameters);
  diameterLabel_->setEnabled(states.parameters);
  if (states.diameterLabel != nullptr) {
    // The mnemonic stays on the "D" of "Diameter".
    QString text = QString::fromLatin1(states.diameterLabel);
    text.replace(QStringLiteral("Diameter"), QStringLiteral("&Diameter"));
    diameterLabel_->setText(text);
  }
  fields_[kDiameter]->setEnabled(states.diameter);
  spins_[kDiameter]->setEnabled(states.diameter);
  for (size_t i : {kWidth, kAngle}) {
    labels_[i]->setEnabled(states.widthAndAngle);
    fields_[i]->setEnabled(states.widthAndAngle);
    spins_[i]->setEnabled(states.widthAndAngle);
  }
}

void CToolSetupDialog::WriteFields(const ToolFields& shown) {
  SetFieldFloat(fields_[kDiameter], shown.diameter);
  SetFieldFloat(fields_[kWidth], shown.width);
  SetFieldFloat(fields_[kAngle], shown.angle);
}

void CToolSetupDialog::CommitFields() {
  for (CNumericEdit* field : fields_) field->Commit();
}

void CToolSetupDialog::Spin(ToolSpin which, SpinAction action) {
  if (busy_) return;
  busy_ = true;
  CommitFields();
  const std::optional<float> diameter = ReadFloat(this, fields_[kDiameter], std::nullopt, false);
  const std::optional<float> width = ReadFloat(this, fields_[kWidth], std::nullopt, false);
  const std::optional<float> angle = ReadFloat(this, fields_[kAngle], std::nullopt, false);
  // A field that holds no number cannot be stepped, nor bound another one.
  if (diameter && width && angle) {
    ToolFields shown{*diameter, *width, *angle};
    SpinToolField(shown, ChosenKind(), which, action, maximumDiameter_, inch_);
    fields_[static_cast<size_t>(which)]->setFocus(Qt::OtherFocusReason);
    WriteFields(shown);
    fields_[static_cast<size_t>(which)]->selectAll();
  }
  busy_ = false;
}

void CToolSetupDialog::accept() {
  CommitFields();
  const ToolRanges ranges = ToolSetupRanges(maximumDiameter_, inch_);
  const ToolControlStates states = ToolControlsForKind(ChosenKind());
  // Fields the chosen kind does not use cannot be corrected, so they are neither tested nor
  // changed: they keep what the dialog was given.
  ToolSetupValues result = values_;
  if (states.widthAndAngle) {
    const std::optional<float> angle = ReadFloat(this, fields_[kAngle], ranges.angle, true);
    if (!angle) return;
    result.angle = *angle;
  }
  if (states.diameter) {
    const std::optional<float> diameter = ReadFloat(this, fields_[kDiameter], ranges.diameter, true);
    if (!diameter) return;
    result.diameter = LengthFromShown(*diameter, inch_);
  }
  if (states.widthAndAngle) {
    const std::optional<float> width = ReadFloat(this, fields_[kWidth], ranges.width, true);
    if (!width) return;
    result.width = LengthFromShown(*width, inch_);
  }
  result.toolKind = ToolKindOnOk(ChosenKind(), values_.toolKind);
  values_ = result;
  QDialog::accept();
}

void CToolSetupDialog::mouseDoubleClickEvent(QMouseEvent* event) {
  if ((event->modifiers() & kCustomGesture) != kCustomGesture) {
    CSettingsDialog::mouseDoubleClickEvent(event);
    return;
  }
  CCustomToolDialog editor(QString::fromStdString(values_.profileText), this);
  if (editor.exec() == QDialog::Accepted) values_.profileText = editor.profileText().toStdString();
}

}  // namespace kelvora
