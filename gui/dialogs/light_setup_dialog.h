#pragma once
// "Light-source Setup": the direction of the primary light and the three brightness values,
// each on a vertical slider with a field under it, two "Defaults" buttons and a lit
// hemisphere that follows every change.

#include <QString>
#include <array>
#include <memory>

#include "dialogs/dialog_support.h"
#include "dialogs/numeric_edit.h"
#include "render3d/light_preview.h"
#include "setup/light_setup.h"

class QLineEdit;
class QPushButton;
class QSlider;

namespace kelvora {

class CPreviewFrame;

class CLightSetupDialog : public CSettingsDialog {
  Q_OBJECT
 public:
  enum Control { kX, kY, kZ, kPrimary, kSecondary, kThreshold, kControls };

  explicit CLightSetupDialog(const LightSetupValues& values, QWidget* parent = nullptr);
  ~CLightSetupDialog() override;

  // The values the caller reads after OK.
  const LightSetupValues& values() const { return values_; }

  // A slider's position (0 at the top) is its minimum plus maximum minus its Qt value.
  QSlider* slider(Control control) const { return sliders_[control]; }
  QLineEdit* field(Control control) const { return fields_[control]; }
  QPushButton* vectorDefaults() const { return vectorDefaults_; }
  QPushButton* brightnessDefaults() const { return brightnessDefaults_; }
  const LightPreview& preview() const { return *preview_; }

 public slots:
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SliderMoved(Control control, int position);
  void FieldLeft(Control control);
  // Reads every field; on success the values take them, otherwise the first one refused is
  // shown and focused.
  bool ReadFields();
  void WriteFields();
  void PlaceSlider(Control control);
  void Redraw();

  LightSetupValues values_;
  std::array<QSlider*, kControls> sliders_{};
  std::array<CNumericEdit*, kControls> fields_{};
  // The text each vector field was given: unchanged, it stands for the exact value behind it.
  std::array<QString, 3> vectorTexts_;
  QPushButton* vectorDefaults_ = nullptr;
  QPushButton* brightnessDefaults_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  CPreviewFrame* frame_ = nullptr;
  std::unique_ptr<LightPreview> preview_;
  bool reading_ = false;
};

}  // namespace kelvora
