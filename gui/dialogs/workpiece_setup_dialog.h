#pragma once
// "Workpiece Setup": the size of the block of material, the machine resolution, the reduced
// scale and Z-axis smoothing, with the grid and memory estimate kept up to date while the
// user edits, and the Tool Setup and Workpiece Loading Position dialogs a button away. OK
// asks "Not enough memory.\nContinue?" when the estimate exceeds the machine's memory.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "dialogs/dialog_support.h"
#include "doc/document_prompts.h"
#include "doc/settings_store.h"
#include "setup/workpiece_setup.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelvora {

class CNumericEdit;
class CSpinButtons;

class CWorkpieceSetupDialog : public CSettingsDialog {
  Q_OBJECT
 public:
  // `store` gives "MATERIAL" "MAX" and, for the dialogs opened from here, "TOOL" "MAXR".
  CWorkpieceSetupDialog(const WorkpieceSetupValues& values, bool inch, const SettingsStore& store,
                        QWidget* parent = nullptr);
  ~CWorkpieceSetupDialog() override;

  // The values the caller reads after OK (lengths in mm).
  const WorkpieceSetupValues& values() const { return values_; }

  // The machine's total memory in bytes, nothing when unknown; /proc/meminfo by default.
  void SetPhysicalMemory(std::function<std::optional<uint64_t>()> query) { physicalMemory_ = std::move(query); }

  // The controls, for the callers' tests: 0 horizontal, 1 vertical, 2 thickness.
  CNumericEdit* sizeField(int index) const { return sizes_[static_cast<size_t>(index)]; }
  CSpinButtons* sizeSpin(int index) const { return spins_[static_cast<size_t>(index)]; }
  QRadioButton* resolutionButton(int choice) const { return resolutions_[static_cast<size_t>(choice)]; }
  QComboBox* scaleList() const { return scaleList_; }
  QLineEdit* cellsXField() const { return cellsX_; }
  QLineEdit* cellsYField() const { return cellsY_; }
  QLineEdit* memoryField() const { return memory_; }
  QCheckBox* smoothingBox() const { return smoothing_; }
  QPushButton* toolSetupButton() const { return toolSetup_; }
  QPushButton* positionButton() const { return position_; }
  QGroupBox* workpieceGroup() const { return workpiece_; }

 public slots:
  void accept() override;

 private:
  int32_t ResolutionChoice() const;
  void FillScaleList();
  // Reads the sizes and shows the grid and the estimate; nothing when a size cannot be read.
  std::optional<float> ComputeEstimate();
  void Spin(int index, SpinAction action);
  void CommitSizes();
  void RunToolSetup();
  void RunLoadingPosition();

  WorkpieceSetupValues values_;
  const bool inch_;
  const float maximumSize_;
  const SettingsStore& store_;
  std::function<std::optional<uint64_t>()> physicalMemory_;
  bool busy_ = false;
  bool fillingList_ = false;
  QGroupBox* workpiece_ = nullptr;
  std::array<CNumericEdit*, 3> sizes_{};
  std::array<CSpinButtons*, 3> spins_{};
  QButtonGroup* resolutionGroup_ = nullptr;
  std::array<QRadioButton*, 2> resolutions_{};
  QComboBox* scaleList_ = nullptr;
  QCheckBox* smoothing_ = nullptr;
  QLineEdit* cellsX_ = nullptr;
  QLineEdit* cellsY_ = nullptr;
  QLineEdit* memory_ = nullptr;
  QPushButton* toolSetup_ = nullptr;
  QPushButton* position_ = nullptr;
};

// Runs the dialog over `parent` on `values`: kDialogOk with the values changed, or kDialogCancel.
int32_t RunWorkpieceSetupDialog(QWidget* parent, WorkpieceSetupValues& values, bool inch, const SettingsStore& store);

}  // namespace kelvora
