#pragma once
// "Tool Setup": the kind of cutting tool and its dimensions, in mm or inches. A double click
// on the dialog's surface with Ctrl and Shift held opens the custom profile editor.

#include <QString>
#include <array>

#include "dialogs/dialog_support.h"
#include "doc/settings_store.h"
#include "setup/tool_setup.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace kelvora {

class CNumericEdit;
class CSpinButtons;

class CToolSetupDialog : public CSettingsDialog {
  Q_OBJECT
 public:
  // The maximum diameter is read from "TOOL" "MAXR".
  CToolSetupDialog(const ToolSetupValues& values, bool inch, const SettingsStore& store, QWidget* parent = nullptr);

  // The values the caller reads after OK (lengths in mm).
  const ToolSetupValues& values() const { return values_; }

  // The controls, for the callers' tests.
  CNumericEdit* field(ToolSpin which) const { return fields_[static_cast<size_t>(which)]; }
  CSpinButtons* spin(ToolSpin which) const { return spins_[static_cast<size_t>(which)]; }
  QRadioButton* kindButton(int32_t kind) const { return kinds_[static_cast<size_t>(kind)]; }
  QLabel* diameterLabel() const { return diameterLabel_; }
  QGroupBox* parametersGroup() const { return parameters_; }

 public slots:
  void accept() override;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int32_t ChosenKind() const;
  void UpdateForKind();
  void Spin(ToolSpin which, SpinAction action);
  void WriteFields(const ToolFields& shown);
  void CommitFields();

  ToolSetupValues values_;
  const bool inch_;
  const float maximumDiameter_;
  bool busy_ = false;
  QButtonGroup* kindGroup_ = nullptr;
  std::array<QRadioButton*, 3> kinds_{};
  QGroupBox* parameters_ = nullptr;
  QLabel* diameterLabel_ = nullptr;
  std::array<QLabel*, 3> labels_{};
  std::array<CNumericEdit*, 3> fields_{};
  std::array<CSpinButtons*, 3> spins_{};
};

}  // namespace kelvora
