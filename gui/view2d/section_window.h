#pragma once
// The section window: the profile of the cut surface along a straight line across the block,
// over the block's outline with a millimetre grid (the core's picture), and the position and
// depth under the pointer. Drawn anew whenever Refresh is called (after every run).

#include <QWidget>

#include "doc/kelvora_doc.h"
#include "render2d/section_picture.h"

namespace kelvora {

class CSectionWindow : public QWidget {
  Q_OBJECT
 public:
  CSectionWindow(const CKelvoraDoc& doc, bool useInch, QWidget* parent = nullptr);

  // The line, in tool-path millimetres; the window shows its section from now on.
  void SetLine(PlanPoint first, PlanPoint second);
  // The section of the workpiece as it is now.
  void Refresh();

  const SectionProfile& profile() const { return profile_; }
  QString pointerText() const { return pointerText_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int PictureHeight() const;
  void ShowPointer(int x);

  const CKelvoraDoc& doc_;
  const bool useInch_;
  PlanPoint first_, second_;
  bool hasLine_ = false;
  SectionProfile profile_;
  PixelBuffer picture_;
  int pointerX_ = -1;
  QString pointerText_;
};

}  // namespace kelvora
