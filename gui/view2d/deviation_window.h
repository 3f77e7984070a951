#pragma once
// The comparison with the design model: the colour map of the deviation (the core's picture,
// with its legend) scaled into the window, the summary below it with where the deepest gouge
// is and the line that cut it last, and the tolerance and the model's offset to change.
// Compared anew whenever Refresh is called (after every run). A model asks the session to
// record which move cut each cell last; the window's switch shows the map over the plan view,
// and its button asks for a run to the deepest gouge's line.

#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "doc/kelvora_doc.h"
#include "export/stl_reader.h"
#include "session/cutting_session.h"
#include "sim/deviation_map.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace kelvora {

class CDeviationWindow : public QWidget {
  Q_OBJECT
 public:
  // The session must outlive the window; its runs record the lines once a model is set.
  CDeviationWindow(const CKelvoraDoc& doc, CuttingSession& session, bool useInch, QWidget* parent = nullptr);
  ~CDeviationWindow() override;

  // The model (triangles in mm, placed in the block's coordinates) and the file it came from.
  void SetModel(std::vector<StlTriangle> model, const QString& path);
  bool hasModel() const { return !model_.empty(); }
  void SetTolerance(double mm);
  void SetOffset(const std::array<double, 3>& mm);
  // The deviation of the workpiece as it is now.
  void Refresh();
  // The switch "Show on Plan View" as the view has it, without asking again.
  void SetShownOnPlanView(bool shown);

  // The map of the last Refresh, cell by cell as the workpiece's heights.
  const DeviationMap& map() const { return map_; }
  QString summary() const;
  // The file line that cut the deepest gouge's cell last, when the record names one.
  std::optional<int32_t> worstGougeLine() const { return worstLine_; }
  QPushButton* runToLineButton() const { return runToLine_; }
  QCheckBox* planViewSwitch() const { return onPlanView_; }

 signals:
  // Refresh made a new map.
  void mapChanged();
  // The switch asks for the map over the plan view, or not.
  void showOnPlanViewRequested(bool shown);
  // The button asks for a run to this line (to just before it, from the uncut block).
  void lineChosen(int line);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect PictureArea() const;

  const CKelvoraDoc& doc_;
  CuttingSession& session_;
  const bool useInch_;
  std::optional<int32_t> worstLine_;
  QCheckBox* onPlanView_ = nullptr;
  QPushButton* runToLine_ = nullptr;
  std::vector<StlTriangle> model_;
  DeviationMap map_;
  QImage picture_;
  QDoubleSpinBox* tolerance_ = nullptr;
  std::array<QDoubleSpinBox*, 3> offset_{};
  QLabel* summary_ = nullptr;
};

}  // namespace kelvora
