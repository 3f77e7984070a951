#pragma once
// "Cutting Data Information": the estimated cutting time, the total movement distance and
// the tool's movement range, with one OK button. A standard G-code program the estimate could
// not read to its end shows its fault above the totals, which then cover the lines before it.

#include <QDialog>

#include "sim/estimate.h"

class QLabel;

namespace kelvora {

class CEstimateDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CEstimateDialog(const EstimateTexts& texts, QWidget* parent = nullptr, const std::string& fault = {});
};

}  // namespace kelvora
