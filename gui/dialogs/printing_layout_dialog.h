#pragma once
// CPrintingLayoutDialog ("Printing Layout"): the paper and the picture in a small preview,
// where the picture is dragged or resized by its corner handles, and its position and size
// typed in inches or millimetres. All arithmetic is the core's PrintLayoutEditor; on OK the
// offsets and the magnification go back to the view's print placement.

#include <QDialog>
#include <QWidget>

#include "render2d/print_layout_editor.h"

class QGroupBox;
class QLabel;

namespace kelvora {

class CNumericEdit;

// The preview area: paper, picture, handles; the mouse drags and resizes.
class CLayoutPreview final : public QWidget {
  Q_OBJECT
 public:
  CLayoutPreview(PrintLayoutEditor& editor, QWidget* parent);
  QSize sizeHint() const override { return {240, 320}; }

 signals:
  void LayoutChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void UpdatePointer(const QPoint& position);

  PrintLayoutEditor& editor_;
};

class CPrintingLayoutDialog final : public QDialog {
  Q_OBJECT
 public:
  // `layout` holds the printer's page, the picture size and the view's placement; the
  // screen resolution is taken from this dialog's own window. `pageNote`, when not empty, says
  // under the paper size whose page it is.
  CPrintingLayoutDialog(const PrintLayout& layout, bool useInch, QWidget* parent = nullptr,
                        const QString& pageNote = {});
  ~CPrintingLayoutDialog() override;

  // The offsets and the magnification as the user left them.
  PrintPlacement placement() const { return editor_.layout().Placement(); }
  const PrintLayoutEditor& editor() const { return editor_; }
  CLayoutPreview* preview() const { return preview_; }
  CNumericEdit* upperLeftXField() const { return fields_[0]; }
  CNumericEdit* upperLeftYField() const { return fields_[1]; }
  CNumericEdit* sizeXField() const { return fields_[2]; }
  CNumericEdit* sizeYField() const { return fields_[3]; }
  QLabel* lowerRightXLabel() const { return lowerRight_[0]; }
  QLabel* lowerRightYLabel() const { return lowerRight_[1]; }
  QLabel* paperWidthLabel() const { return paper_[0]; }
  // Null without a note.
  QLabel* pageNoteLabel() const { return pageNote_; }
  QLabel* paperLengthLabel() const { return paper_[1]; }

  void accept() override;

 private:
  static PrintLayout WithScreenResolution(PrintLayout layout, int32_t screenResolution);
  void FieldLeft(int field);
  void ShowValues();

  PrintLayoutEditor editor_;
  CLayoutPreview* preview_ = nullptr;
  CNumericEdit* fields_[4] = {};
  QLabel* lowerRight_[2] = {};
  QLabel* paper_[2] = {};
  QLabel* pageNote_ = nullptr;
};

}  // namespace kelvora
