#pragma once
// The Program pane: the tool-path file's text with line numbers, read only, the line of the
// move being cut highlighted during a run and after a stop; a double click asks to run to a
// line. The model reads the lines straight from the document's buffer through a line index
// (sim/line_index.h), so a file of a million lines opens at once and only the rows in sight
// are ever turned into text.

#include <QAbstractListModel>
#include <QDockWidget>
#include <QTimer>

#include "doc/kelvora_doc.h"
#include "session/cutting_session.h"
#include "sim/line_index.h"

class QListView;

namespace kelvora {

class CProgramModel : public QAbstractListModel {
  Q_OBJECT
 public:
  // The text of the document's tool path, indexed anew.
  void SetText(const std::vector<char>& buffer);
  // 1-based; 0 highlights nothing.
  void SetCurrentLine(int32_t line);
  int32_t currentLine() const { return currentLine_; }
  const LineIndex& lines() const { return index_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  LineIndex index_;
  int32_t currentLine_ = 0;
  int digits_ = 1;
};

class CProgramPane : public QDockWidget {
  Q_OBJECT
 public:
  CProgramPane(const CKelvoraDoc& doc, const CuttingSession& session, QWidget* parent = nullptr);

  // Looks at the document and the run now: a new tool path is indexed, the current line
  // follows the run. Also called by the pane's own timer while it is shown.
  void Follow();

  CProgramModel& model() { return model_; }
  QListView* list() const { return list_; }

 signals:
  // A double click on a line: run to it (as --stop-at-line does).
  void RunToLineRequested(int line);

 private:
  const CKelvoraDoc& doc_;
  const CuttingSession& session_;
  CProgramModel model_;
  QListView* list_ = nullptr;
  QTimer followTimer_;
  const char* indexedData_ = nullptr;
  size_t indexedSize_ = 0;
};

}  // namespace kelvora
