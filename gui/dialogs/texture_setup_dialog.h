#pragma once
// "Texture Setup": the texture picture (chosen with "Select File" or from the list of recently
// used files), how it is turned, mirrored, fitted and projected, and a preview of it.

#include <array>

#include "dialogs/dialog_support.h"
#include "doc/document_prompts.h"
#include "setup/texture_setup.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace kelvora {

class CPreviewFrame;

class CTextureSetupDialog : public CSettingsDialog {
  Q_OBJECT
 public:
  // Starts from the document's texture; `store` holds the recent list and the folder of
  // "Select File", whose file chooser `prompts` shows. `load` reads a picture file (any
  // picture Qt reads, by default).
  CTextureSetupDialog(const DocumentData& doc, SettingsStore& store, DocumentPrompts& prompts,
                      QWidget* parent = nullptr, PictureLoader load = {});

  // After OK: what the document takes over (ApplyTextureSetup).
  TextureSetupResult TakeResult() { return std::move(result_); }

  QPushButton* selectFileButton() const { return selectFile_; }
  QComboBox* recentList() const { return recentList_; }
  QRadioButton* rotationButton(int32_t code) const { return rotations_[static_cast<size_t>(code)]; }
  QCheckBox* mirrorBox() const { return mirror_; }
  // 0 "From Front", 1..4 the angled projections (mode + 1).
  QRadioButton* projectionButton(int32_t index) const { return projections_[static_cast<size_t>(index)]; }
  QCheckBox* fitBox() const { return fit_; }
  const PixelBuffer& previewPicture() const { return oriented_; }

 public slots:
  void accept() override;

 private:
  TextureOptions ReadOptions() const;
  void SelectFile();
  void ChooseEntry(int index);
  void FillRecentList();
  void BuildPreview();
  void OrientPreview();

  SettingsStore& store_;
  DocumentPrompts& prompts_;
  PictureLoader load_;
  TextureSetupSession session_;
  TextureSetupResult result_;
  QPushButton* selectFile_ = nullptr;
  QComboBox* recentList_ = nullptr;
  QButtonGroup* rotationGroup_ = nullptr;
  std::array<QRadioButton*, 4> rotations_{};
  QCheckBox* mirror_ = nullptr;
  QButtonGroup* projectionGroup_ = nullptr;
  std::array<QRadioButton*, 5> projections_{};
  QCheckBox* fit_ = nullptr;
  CPreviewFrame* frame_ = nullptr;
  PixelBuffer square_;    // the picture resampled to the preview's side
  PixelBuffer oriented_;  // and turned as the buttons say: what is shown
};

}  // namespace kelvora
