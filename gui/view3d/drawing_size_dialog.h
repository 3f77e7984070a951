#pragma once
// "Drawing Size Selection": the width and height of the 3D picture in pixels, in numeric
// fields that take expressions. The values are whole numbers but not range-limited: a size
// no picture can have is refused by the view with its own message.

#include <QDialog>
#include <cstdint>
#include <optional>

namespace kelvora {

class CNumericEdit;

// A field's text as a whole number of 32 bits (blanks around it allowed); nothing otherwise.
std::optional<int32_t> ReadIntegerText(const QString& text);

class CDrawingSizeDialog : public QDialog {
  Q_OBJECT
 public:
  CDrawingSizeDialog(int32_t width, int32_t height, QWidget* parent = nullptr);

  int32_t drawingWidth() const { return width_; }
  int32_t drawingHeight() const { return height_; }
  CNumericEdit* widthField() const { return widthField_; }
  CNumericEdit* heightField() const { return heightField_; }

  // OK: both fields committed and read; a field that is no whole number keeps the dialog
  // open with "Please enter an integer." and the focus in that field.
  void accept() override;

 private:
  CNumericEdit* widthField_ = nullptr;
  CNumericEdit* heightField_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace kelvora
