#include "dialogs/light_setup_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/numeric_edit.h"
#include "dialogs/preview_frame.h"
#include "doc/kelvora_doc.h"

namespace kelvora {
namespace {

bool IsVector(int control) { return control <= CLightSetupDialog::kZ; }

// The preview's side in lines of the font: about 190 pixels at the usual size.
constexpr int kPreviewLines = 11;

// A slider's position counts from its top, where the largest value sits; a Qt slider's
// value counts from its bottom, so that its groove fills up with the value and Up raises it.
int SliderValue(const QSlider* slider, int position) { return slider->minimum() + slider->maximum() - position; }
int SliderPosition(const QSlider* slider, int value) { return slider->minimum() + slider->maximum() - value; }

}  // namespace

CLightSetupDialog::CLightSetupDialog(const LightSetupValues& values, QWidget* parent)
    : CSettingsDialog(parent), values_(values) {
  setWindowTitle(QStringLiteral("Light-source Setup"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);

  const struct {
    const char* label;
    const char* name;
    IntegerRange sliderRange;
    int tick;
    int page;
  } controls[kControls] = {
      {"X", "x", kVectorSliderRange, 100, 10},
      {"Y", "y", kVectorSliderRange, 100, 10},
      {"Z", "z", kVectorSliderRange, 100, 10},
      {"Primary", "primary", kBrightnessSliderRange, 100, 50},
      {"Secondary", "secondary", kBrightnessSliderRange, 100, 50},
      {"Threshold", "threshold", kThresholdSliderRange, 100, 50},
  };
  QGroupBox* groups[2] = {new QGroupBox(QStringLiteral("Primary Light-source Vector"), this),
                          new QGroupBox(QStringLiteral("Light-source Brightness"), this)};
  QGridLayout* grids[2] = {new QGridLayout(groups[0]), new QGridLayout(groups[1])};
  const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("-0.0000"));
  for (int i = 0; i < kControls; ++i) {
    const int g = IsVector(i) ? 0 : 1;
    const int column = IsVector(i) ? i : i - kPrimary;
    QGroupBox* group = groups[g];
    auto* label = new QLabel(QString::fromLatin1(controls[i].label), group);
    label->setAlignment(Qt::AlignCenter);
    auto* slider = new QSlider(Qt::Vertical, group);
    slider->setObjectName(QString::fromLatin1(controls[i].name) + QStringLiteral("Slider"));
    slider->setRange(controls[i].sliderRange.min, controls[i].sliderRange.max);
    slider->setTickInterval(controls[i].tick);
    slider->setTickPosition(QSlider::TicksRight);
    slider->setPageStep(controls[i].page);
    slider->setMinimumHeight(fontMetrics().height() * 9);
    // Numeric fields like every other dialog's: an expression such as 700+50 is taken.
    auto* field = new CNumericEdit(group);
    field->SetDecimals(IsVector(i) ? 6 : 0);
    field->setObjectName(QString::fromLatin1(controls[i].name));
    field->setFixedWidth(fieldWidth);
    field->installEventFilter(this);
    label->setBuddy(field);
    grids[g]->addWidget(label, 0, column, Qt::AlignHCenter);
    grids[g]->addWidget(slider, 1, column, Qt::AlignHCenter);
    grids[g]->addWidget(field, 2, column, Qt::AlignHCenter);
    sliders_[static_cast<size_t>(i)] = slider;
    fields_[static_cast<size_t>(i)] = field;
    connect(slider, &QSlider::valueChanged, this,
            [this, i, slider](int value) { SliderMoved(static_cast<Control>(i), SliderPosition(slider, value)); });
  }
  vectorDefaults_ = new QPushButton(QStringLiteral("Defaults"), groups[0]);
  brightnessDefaults_ = new QPushButton(QStringLiteral("Defaults"), groups[1]);
  vectorDefaults_->setObjectName(QStringLiteral("vectorDefaults"));
  brightnessDefaults_->setObjectName(QStringLiteral("brightnessDefaults"));
  grids[0]->addWidget(vectorDefaults_, 3, 0, 1, 3, Qt::AlignHCenter);
  grids[1]->addWidget(brightnessDefaults_, 3, 0, 1, 3, Qt::AlignHCenter);
  for (QPushButton* button : {vectorDefaults_, brightnessDefaults_}) button->setAutoDefault(false);
  top->addWidget(groups[0]);
  top->addWidget(groups[1]);

  frame_ = new CPreviewFrame(kPreviewLines, this);
  frame_->setObjectName(QStringLiteral("preview"));
  auto* previewColumn = new QVBoxLayout;
  previewColumn->addWidget(frame_);
  previewColumn->addStretch(1);
  top->addLayout(previewColumn);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  cancel_ = buttons->button(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Column by column: a slider, then its field.
  QWidget* previous = nullptr;
  for (int i = 0; i < kControls; ++i) {
    for (QWidget* w : {static_cast<QWidget*>(sliders_[static_cast<size_t>(i)]),
                       static_cast<QWidget*>(fields_[static_cast<size_t>(i)])}) {
      if (previous != nullptr) setTabOrder(previous, w);
      previous = w;
    }
    if (i == kZ) {
      setTabOrder(previous, vectorDefaults_);
      previous = vectorDefaults_;
    }
  }
  setTabOrder(previous, brightnessDefaults_);

  connect(vectorDefaults_, &QPushButton::clicked, this, [this] {
    values_.vector = kDefaultLightVector;
    WriteFields();
    for (Control c : {kX, kY, kZ}) PlaceSlider(c);
    Redraw();
  });
  connect(brightnessDefaults_, &QPushButton::clicked, this, [this] {
    values_.primary = kDefaultPrimaryBrightness;
    values_.secondary = kDefaultSecondaryBrightness;
    values_.threshold = kDefaultShadingThreshold;
    WriteFields();
    for (Control c : {kPrimary, kSecondary, kThreshold}) PlaceSlider(c);
    Redraw();
  });

  preview_ = std::make_unique<LightPreview>(frame_->PictureSide());
  frame_->SetPicture(&preview_->picture());
  WriteFields();
  for (int i = 0; i < kControls; ++i) PlaceSlider(static_cast<Control>(i));
  Redraw();
}

CLightSetupDialog::~CLightSetupDialog() = default;

void CLightSetupDialog::WriteFields() {
  for (int i = kX; i <= kZ; ++i) {
    vectorTexts_[static_cast<size_t>(i)] = ToQString(LightComponentText(values_.vector[static_cast<size_t>(i)]));
    fields_[static_cast<size_t>(i)]->setText(vectorTexts_[static_cast<size_t>(i)]);
  }
  fields_[kPrimary]->setText(QString::number(values_.primary));
  fields_[kSecondary]->setText(QString::number(values_.secondary));
  fields_[kThreshold]->setText(QString::number(values_.threshold));
}

void CLightSetupDialog::PlaceSlider(Control control) {
  int position = 0;
  if (IsVector(control)) {
    position = VectorSliderPosition(values_.vector[static_cast<size_t>(control)]);
  } else {
    const int32_t value = control == kPrimary     ? values_.primary
                          : control == kSecondary ? values_.secondary
                                                  : values_.threshold;
    position = BrightnessSliderPosition(value);
  }
  QSlider* slider = sliders_[control];
  // Placing a slider is no move of it: the value typed stays as typed.
  const QSignalBlocker quiet(slider);
  slider->setValue(SliderValue(slider, std::clamp(position, slider->minimum(), slider->maximum())));
}

void CLightSetupDialog::Redraw() {
  preview_->Draw(NormalizedLight(values_.vector), values_.primary, values_.secondary, values_.threshold);
  frame_->Refresh();
}

void CLightSetupDialog::SliderMoved(Control control, int position) {
  if (IsVector(control)) {
    values_.vector[static_cast<size_t>(control)] = VectorOfSliderPosition(position);
  } else if (control == kPrimary) {
    values_.primary = BrightnessOfSliderPosition(position);
  } else if (control == kSecondary) {
    values_.secondary = BrightnessOfSliderPosition(position);
  } else {
    values_.threshold = BrightnessOfSliderPosition(position);
  }
  WriteFields();
  Redraw();
}

bool CLightSetupDialog::ReadFields() {
  LightSetupValues read = values_;
  for (int i = kX; i <= kZ; ++i) {
    CNumericEdit* field = fields_[static_cast<size_t>(i)];
    // A text the dialog wrote stands for its exact value (0.49999997 shows as 0.5).
    if (field->text() == vectorTexts_[static_cast<size_t>(i)]) continue;
    // Read before the field's own leaving commits it, so the expression is evaluated here.
    field->Commit();
    const std::optional<float> value = ReadFloat(this, field, kLightVectorRange, true);
    if (!value) return false;
    read.vector[static_cast<size_t>(i)] = *value;
  }
  const struct {
    Control control;
    IntegerRange range;
    int32_t* target;
  } integers[] = {{kPrimary, kBrightnessRange, &read.primary},
                  {kSecondary, kBrightnessRange, &read.secondary},
                  {kThreshold, kThresholdRange, &read.threshold}};
  for (const auto& f : integers) {
    fields_[f.control]->Commit();
    const std::optional<int32_t> value = ReadInteger(this, fields_[f.control], f.range, true);
    if (!value) return false;
    *f.target = *value;
  }
  values_ = read;
  for (int i = kX; i <= kZ; ++i) vectorTexts_[static_cast<size_t>(i)] = fields_[static_cast<size_t>(i)]->text();
  return true;
}

void CLightSetupDialog::FieldLeft(Control control) {
  if (!ReadFields()) return;
  PlaceSlider(control);
  Redraw();
}

bool CLightSetupDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && !reading_ && isVisible()) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    QWidget* next = QApplication::focusWidget();
    // Cancel and OK do their own reading (or none); a window or menu taking the focus for a
    // moment is no leaving of the field.
    const bool leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && next != ok_ &&
                         next != cancel_ && (next == nullptr || next->window() == this);
    const auto found = std::find(fields_.begin(), fields_.end(), watched);
    if (leaving && found != fields_.end()) {
      reading_ = true;
      FieldLeft(static_cast<Control>(found - fields_.begin()));
      reading_ = false;
    }
  }
  return CSettingsDialog::eventFilter(watched, event);
}

void CLightSetupDialog::accept() {
  reading_ = true;
  const bool read = ReadFields();
  reading_ = false;
  if (read) QDialog::accept();
}

}  // namespace kelvora
