#pragma once
// "Checks": a tool window over the 2D view that lists what the checks before the machine
// found in the last complete run: a line per kind with its colour in the plan view (the
// legend), its moves, material and first line, then every hit with its line and byte. A
// double click on a hit asks for a run to that line.

#include <QDialog>
#include <vector>

#include "session/checks_report.h"

class QLabel;
class QTreeWidget;

namespace kelvora {

class CChecksWindow : public QDialog {
  Q_OBJECT
 public:
  explicit CChecksWindow(QWidget* parent = nullptr);

  // Shows these findings; no summaries: no check is set up.
  void ShowFindings(const std::vector<CheckSummary>& summaries, const std::vector<CheckListEntry>& hits);

  // The controls, for tests.
  QTreeWidget* summaryList() const { return summaries_; }
  QTreeWidget* hitList() const { return hits_; }

 signals:
  // A hit was double-clicked: run to the start of its line.
  void lineChosen(int line);

 private:
  QLabel* heading_ = nullptr;
  QTreeWidget* summaries_ = nullptr;
  QTreeWidget* hits_ = nullptr;
};

}  // namespace kelvora
