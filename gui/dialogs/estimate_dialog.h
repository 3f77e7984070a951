#pragma once
// "Cutting Data Information": the estimated cutting time, the total movement distance and
// the tool's movement range, with one OK button.

#include <QDialog>

#include "sim/estimate.h"

class QLabel;

namespace kelvora {

class CEstimateDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CEstimateDialog(const EstimateTexts& texts, QWidget* parent = nullptr);
};

}  // namespace kelvora
