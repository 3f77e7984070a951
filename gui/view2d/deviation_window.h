#pragma once
// The comparison with the design model: the colour map of the deviation (the core's picture,
// with its legend) scaled into the window, the summary below it, and the tolerance and the
// model's offset to change. Compared anew whenever Refresh is called (after every run).

#include <QWidget>
#include <array>
#include <vector>

#include "doc/kelvora_doc.h"
#include "export/stl_reader.h"
#include "sim/deviation_map.h"

class QDoubleSpinBox;
class QLabel;

namespace kelvora {

class CDeviationWindow : public QWidget {
  Q_OBJECT
 public:
  CDeviationWindow(const CKelvoraDoc& doc, bool useInch, QWidget* parent = nullptr);
  ~CDeviationWindow() override;

  // The model (triangles in mm, placed in the block's coordinates) and the file it came from.
  void SetModel(std::vector<StlTriangle> model, const QString& path);
  void SetTolerance(double mm);
  void SetOffset(const std::array<double, 3>& mm);
  // The deviation of the workpiece as it is now.
  void Refresh();

  const DeviationMap& map() const { return map_; }
  QString summary() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect PictureArea() const;

  const CKelvoraDoc& doc_;
  const bool useInch_;
  std::vector<StlTriangle> model_;
  DeviationMap map_;
  QImage picture_;
  QDoubleSpinBox* tolerance_ = nullptr;
  std::array<QDoubleSpinBox*, 3> offset_{};
  QLabel* summary_ = nullptr;
};

}  // namespace kelvora
