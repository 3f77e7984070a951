#pragma once
// "Workpiece Loading Position": where the workpiece's lower-left corner lies in tool-path
// coordinates, in mm or inches, with spins and "Reset".

#include <array>

#include "dialogs/dialog_support.h"
#include "doc/settings_store.h"
#include "setup/loading_position.h"

class QGroupBox;
class QPushButton;

namespace kelvora {

class CNumericEdit;
class CSpinButtons;

class CLoadingPositionDialog : public CSettingsDialog {
  Q_OBJECT
 public:
  // The limit is read from "MATERIAL" "MAX".
  CLoadingPositionDialog(const LoadingPositionValues& values, bool inch, const SettingsStore& store,
                         QWidget* parent = nullptr);

  // The values the caller reads after OK, in mm.
  const LoadingPositionValues& values() const { return values_; }

  CNumericEdit* field(int axis) const { return fields_[static_cast<size_t>(axis)]; }
  CSpinButtons* spin(int axis) const { return spins_[static_cast<size_t>(axis)]; }
  QPushButton* resetButton() const { return reset_; }
  QGroupBox* group() const { return group_; }

 public slots:
  void accept() override;

 private:
  void Spin(int axis, SpinAction action);
  void CommitFields();

  LoadingPositionValues values_;
  const bool inch_;
  const float maximum_;
  bool busy_ = false;
  QGroupBox* group_ = nullptr;
  std::array<CNumericEdit*, 2> fields_{};
  std::array<CSpinButtons*, 2> spins_{};
  QPushButton* reset_ = nullptr;
};

}  // namespace kelvora
