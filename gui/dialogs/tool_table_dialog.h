#pragma once
// "Tool Table": the tools that M6 switches to in standard G-code, one row each (number, kind,
// diameter, tip diameter, tip angle, profile), sizes in mm as in the table's JSON. OK holds each
// size to Tool Setup's range and checks the rows with the table's own reader, naming fields by
// their labels; Cancel leaves the table as it was.

#include <QString>
#include <vector>

#include "dialogs/dialog_support.h"
#include "doc/tool_table_editor.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace kelvora {

class CNumericEdit;

class CToolTableDialog : public CSettingsDialog {
  Q_OBJECT
 public:
  // Sizes are held to Tool Setup's ranges for tools up to `maximumDiameter` mm ("TOOL" "MAXR").
  CToolTableDialog(const gcode::ToolTable& table, float maximumDiameter, QWidget* parent = nullptr);

  // The table the caller reads after OK.
  const gcode::ToolTable& table() const { return table_; }

  // The controls of one row, for the callers' tests.
  struct RowControls {
    CNumericEdit* number = nullptr;
    QComboBox* kind = nullptr;
    CNumericEdit* diameter = nullptr;
    CNumericEdit* tipDiameter = nullptr;
    CNumericEdit* tipAngle = nullptr;
    QLineEdit* profile = nullptr;
    QPushButton* remove = nullptr;
  };
  const std::vector<RowControls>& rows() const { return rows_; }
  QPushButton* addButton() const { return addButton_; }

  // "Add Tool": a row with the next number, its number field focused.
  void AddRow();
  void RemoveRow(QPushButton* remove);

 public slots:
  void accept() override;

 private:
  void AppendRow(const ToolTableRow& row);
  void UpdateForKind(const RowControls& row);
  void UpdateTabOrder();
  // The rows as read from the fields; false when a field was refused (it has the focus).
  bool ReadRows(std::vector<ToolTableRow>& rows);

  gcode::ToolTable table_;
  float maximumDiameter_;
  QGridLayout* grid_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLabel* emptyNote_ = nullptr;
  QPushButton* addButton_ = nullptr;
  std::vector<RowControls> rows_;
  int nextGridRow_ = 1;  // row 0 holds the column titles
};

}  // namespace kelvora
