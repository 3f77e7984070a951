#include "dialogs/workpiece_setup_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialog_registry.h"
#include "dialogs/loading_position_dialog.h"
#include "dialogs/numeric_edit.h"
#include "dialogs/spin_buttons.h"
#include "dialogs/tool_setup_dialog.h"
#include "doc/settings_keys.h"
#include "setup/physical_memory.h"

namespace kelvora {
namespace {

QLineEdit* ReadOnlyField(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setReadOnly(true);
  // Shown, selectable with the mouse, but not a stop of the Tab key.
  field->setFocusPolicy(Qt::ClickFocus);
  field->setAlignment(Qt::AlignRight);
  return field;
}

}  // namespace

// The fields outlive this dialog's own part while the widget tree is torn down, and a field
// that had the focus reports leaving it on the way: by then there is no estimate to update.
CWorkpieceSetupDialog::~CWorkpieceSetupDialog() {
  for (CNumericEdit* field : sizes_) {
    if (field != nullptr) field->disconnect(this);
  }
}

CWorkpieceSetupDialog::CWorkpieceSetupDialog(const WorkpieceSetupValues& values, bool inch, const SettingsStore& store,
                                             QWidget* parent)
    : CSettingsDialog(parent),
      values_(values),
      inch_(inch),
      maximumSize_(static_cast<float>(ReadSetting(store, settings::kMaxMaterialSize))),
      store_(store),
      physicalMemory_([] { return PhysicalMemoryBytes(); }) {
  setWindowTitle(QStringLiteral("Workpiece Setup"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);

  workpiece_ = new QGroupBox(ToQString(UnitGroupTitle("Workpiece", inch_)), this);
  auto* sizeGrid = new QGridLayout(workpiece_);
  const char* labels[] = {"&Horizontal:", "&Vertical:", "&Thickness:"};
  const char* names[] = {"horizontal", "vertical", "thickness"};
  for (size_t i = 0; i < 3; ++i) {
    auto* label = new QLabel(QString::fromLatin1(labels[i]), workpiece_);
    auto* field = new CNumericEdit(workpiece_);
    field->setObjectName(QString::fromLatin1(names[i]));
    field->SetDecimals(LengthDecimals(inch_));
    auto* spin = new CSpinButtons(field, workpiece_);
    label->setBuddy(field);
    sizeGrid->addWidget(label, static_cast<int>(i), 0);
    sizeGrid->addWidget(field, static_cast<int>(i), 1);
    sizeGrid->addWidget(spin, static_cast<int>(i), 2);
    sizes_[i] = field;
    spins_[i] = spin;
    connect(spin, &CSpinButtons::spun, this, [this, i](SpinAction action) { Spin(static_cast<int>(i), action); });
  }
  sizeGrid->setColumnStretch(1, 1);
  // The grid follows the sides of the block; the thickness has no cells.
  for (size_t i : {0u, 1u}) connect(sizes_[i], &CNumericEdit::focusLost, this, [this] { ComputeEstimate(); });
  top->addWidget(workpiece_);

  auto* right = new QVBoxLayout;
  top->addLayout(right);
  auto* resolution = new QGroupBox(QStringLiteral("Resolution"), this);
  auto* resolutionLayout = new QVBoxLayout(resolution);
  resolutionGroup_ = new QButtonGroup(this);
  const char* resolutionTexts[] = {"1/&40 mm", "1/&100 mm"};
  for (int choice = 0; choice < 2; ++choice) {
    auto* button = new QRadioButton(QString::fromLatin1(resolutionTexts[choice]), resolution);
    button->setObjectName(QStringLiteral("resolution%1").arg(choice));
    resolutionGroup_->addButton(button, choice);
    resolutionLayout->addWidget(button);
    resolutions_[static_cast<size_t>(choice)] = button;
  }
  right->addWidget(resolution);
  auto* scaleRow = new QHBoxLayout;
  auto* scaleLabel = new QLabel(QStringLiteral("Reduced &Scale:"), this);
  scaleList_ = new QComboBox(this);
  scaleList_->setObjectName(QStringLiteral("scale"));
  scaleLabel->setBuddy(scaleList_);
  scaleRow->addWidget(scaleLabel);
  scaleRow->addWidget(scaleList_, 1);
  right->addLayout(scaleRow);
  smoothing_ = new QCheckBox(QStringLiteral("&Z-axis Smoothing"), this);
  smoothing_->setObjectName(QStringLiteral("smoothing"));
  right->addWidget(smoothing_);
  right->addStretch(1);

  auto* estimate = new QHBoxLayout;
  cellsX_ = ReadOnlyField("cellsX", this);
  cellsY_ = ReadOnlyField("cellsY", this);
  memory_ = ReadOnlyField("memory", this);
  const int digits = fontMetrics().horizontalAdvance(QStringLiteral("0000000"));
  cellsX_->setMinimumWidth(digits);
  cellsY_->setMinimumWidth(digits);
  // Wide enough for the longest text it shows, the refusal of a size.
  memory_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Horizontal size out of range  ")));
  estimate->addWidget(new QLabel(QStringLiteral("X:"), this));
  estimate->addWidget(cellsX_);
  estimate->addWidget(new QLabel(QStringLiteral("Y:"), this));
  estimate->addWidget(cellsY_);
  estimate->addSpacing(fontMetrics().averageCharWidth() * 2);
  estimate->addWidget(new QLabel(QStringLiteral("Memory Use:"), this));
  estimate->addWidget(memory_, 1);
  layout->addLayout(estimate);

  // The two dialogs a button away on the left, OK and Cancel where the desktop puts them.
  auto* buttonRow = new QHBoxLayout;
  toolSetup_ = new QPushButton(QStringLiteral("T&ool Setup..."), this);
  position_ = new QPushButton(QStringLiteral("Workpiece &Position..."), this);
  for (QPushButton* button : {toolSetup_, position_}) {
    button->setAutoDefault(false);
    buttonRow->addWidget(button);
  }
  buttonRow->addStretch(1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttonRow->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(toolSetup_, &QPushButton::clicked, this, &CWorkpieceSetupDialog::RunToolSetup);
  connect(position_, &QPushButton::clicked, this, &CWorkpieceSetupDialog::RunLoadingPosition);
  layout->addLayout(buttonRow);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The values into the controls.
  const float sizes[] = {values_.materialSizeX, values_.materialSizeY, values_.materialSizeZ};
  for (size_t i = 0; i < 3; ++i) SetFieldFloat(sizes_[i], ShownLength(sizes[i], inch_));
  if (values_.resolutionChoice == 0 || values_.resolutionChoice == 1) {
    resolutions_[static_cast<size_t>(values_.resolutionChoice)]->setChecked(true);
  }
  smoothing_->setChecked(values_.zSmoothing != 0);
  CommitSizes();
  FillScaleList();
  scaleList_->setCurrentIndex(ScaleItemIndex(values_.scale));
  values_.scale = WorkpieceScales()[static_cast<size_t>(scaleList_->currentIndex())];
  ComputeEstimate();

  connect(scaleList_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (fillingList_ || index < 0) return;
    values_.scale = WorkpieceScales()[static_cast<size_t>(index)];
    ComputeEstimate();
  });
  connect(resolutionGroup_, &QButtonGroup::idClicked, this, [this] {
    ComputeEstimate();
    FillScaleList();
  });
}

int32_t CWorkpieceSetupDialog::ResolutionChoice() const {
  const int choice = resolutionGroup_->checkedId();
  return choice == 0 || choice == 1 ? choice : 2;
}

void CWorkpieceSetupDialog::FillScaleList() {
  fillingList_ = true;
  const int selected = scaleList_->currentIndex();
  scaleList_->clear();
  for (int32_t scale : WorkpieceScales()) scaleList_->addItem(ToQString(ScaleItemText(scale)));
  scaleList_->setCurrentIndex(selected);
  fillingList_ = false;
}

void CWorkpieceSetupDialog::CommitSizes() {
  for (CNumericEdit* field : sizes_) field->Commit();
}

std::optional<float> CWorkpieceSetupDialog::ComputeEstimate() {
  const FloatRange range = WorkpieceSizeRange(maximumSize_, inch_);
  const FloatReading x = ReadFloatField(FieldText(sizes_[0]), range);
  const FloatReading y = ReadFloatField(FieldText(sizes_[1]), range);
  // A side that cannot be used shows no cells, and the memory field says why, instead of the
  // figures of sizes no longer typed.
  const WorkpieceGrid grid = WorkpieceSetupGrid(x.ok ? x.value : range.min, y.ok ? y.value : range.min,
                                                ResolutionChoice(), values_.resolution, values_.scale, inch_);
  cellsX_->setText(x.ok ? QString::number(grid.cellsX) : QStringLiteral("-"));
  cellsY_->setText(y.ok ? QString::number(grid.cellsY) : QStringLiteral("-"));
  if (!x.ok || !y.ok) {
    const FloatReading& bad = x.ok ? y : x;
    const bool noNumber = bad.message == kEnterNumber;
    QString side = !x.ok && !y.ok ? QStringLiteral("Sizes")
                                  : (x.ok ? QStringLiteral("Vertical size") : QStringLiteral("Horizontal size"));
    memory_->setText(side + (noNumber ? QStringLiteral(": no number") : QStringLiteral(" out of range")));
    memory_->setToolTip(ToQString(bad.message));
    return std::nullopt;
  }
  const float estimate = WorkpieceMemoryEstimate(grid);
  memory_->setText(ToQString(MemoryEstimateText(estimate)));
  memory_->setToolTip({});
  return estimate;
}

void CWorkpieceSetupDialog::Spin(int index, SpinAction action) {
  if (busy_) return;
  busy_ = true;
  CommitSizes();
  std::array<std::optional<float>, 3> shown;
  for (size_t i = 0; i < 3; ++i) shown[i] = ReadFloat(this, sizes_[i], std::nullopt, false);
  if (shown[0] && shown[1] && shown[2]) {
    const size_t i = static_cast<size_t>(index);
    shown[i] = SpinWorkpieceSize(*shown[i], action, maximumSize_, inch_);
    sizes_[i]->setFocus(Qt::OtherFocusReason);
    for (size_t k = 0; k < 3; ++k) SetFieldFloat(sizes_[k], *shown[k]);
    sizes_[i]->selectAll();
    ComputeEstimate();
  }
  busy_ = false;
}

void CWorkpieceSetupDialog::RunToolSetup() {
  ToolSetupValues tool{values_.toolKind, values_.toolDiameter, values_.tipDiameter, values_.tipAngle, {}};
  CToolSetupDialog dialog(tool, inch_, store_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  values_.toolKind = dialog.values().toolKind;
  values_.toolDiameter = dialog.values().diameter;
  values_.tipDiameter = dialog.values().width;
  values_.tipAngle = dialog.values().angle;
}

void CWorkpieceSetupDialog::RunLoadingPosition() {
  CLoadingPositionDialog dialog({values_.originX, values_.originY}, inch_, store_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  values_.originX = dialog.values().x;
  values_.originY = dialog.values().y;
}

void CWorkpieceSetupDialog::accept() {
  CommitSizes();
  const FloatRange range = WorkpieceSizeRange(maximumSize_, inch_);
  std::array<float, 3> shown{};
  for (size_t i = 0; i < 3; ++i) {
    const std::optional<float> size = ReadFloat(this, sizes_[i], range, true);
    if (!size) return;
    shown[i] = *size;
  }
  const std::optional<float> estimate = ComputeEstimate();
  if (estimate && ExceedsPhysicalMemory(physicalMemory_(), *estimate)) {
    QMessageBox question(QMessageBox::Warning, QStringLiteral("Kelvora"), QString::fromLatin1(kNotEnoughMemory),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    question.setEscapeButton(QMessageBox::No);
    ExecRegistered(question);
    if (question.clickedButton() != question.button(QMessageBox::Yes)) return;
  }
  values_.materialSizeX = LengthFromShown(shown[0], inch_);
  values_.materialSizeY = LengthFromShown(shown[1], inch_);
  values_.materialSizeZ = LengthFromShown(shown[2], inch_);
  values_.resolutionChoice = ResolutionChoice();
  values_.zSmoothing = smoothing_->isChecked() ? 1 : 0;
  QDialog::accept();
}

int32_t RunWorkpieceSetupDialog(QWidget* parent, WorkpieceSetupValues& values, bool inch, const SettingsStore& store) {
  CWorkpieceSetupDialog dialog(values, inch, store, parent);
  if (dialog.exec() != QDialog::Accepted) return kDialogCancel;
  values = dialog.values();
  return kDialogOk;
}

}  // namespace kelvora
