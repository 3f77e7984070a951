#include "dialogs/texture_setup_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/preview_frame.h"
#include "doc/settings_keys.h"
#include "qt/qt_picture_reader.h"
#include "render3d/texture_preview.h"

namespace kelvora {
namespace {

constexpr int kPreviewLines = 10;

QRadioButton* AddRadio(const char* text, int id, QButtonGroup* group, QWidget* parent, QLayout* layout) {
  auto* button = new QRadioButton(QString::fromLatin1(text), parent);
  group->addButton(button, id);
  layout->addWidget(button);
  return button;
}

}  // namespace

CTextureSetupDialog::CTextureSetupDialog(const DocumentData& doc, SettingsStore& store, DocumentPrompts& prompts,
                                         QWidget* parent, PictureLoader load)
    : CSettingsDialog(parent),
      store_(store),
      prompts_(prompts),
      load_(load ? std::move(load) : PictureLoader([](const std::string& path) {
        return ReadPictureFile(QString::fromStdString(path));
      })),
      session_(doc, store) {
  setWindowTitle(QStringLiteral("Texture Setup"));
  auto* layout = new QVBoxLayout(this);

  auto* fileRow = new QHBoxLayout;
  selectFile_ = new QPushButton(QStringLiteral("&Select File"), this);
  selectFile_->setAutoDefault(false);
  recentList_ = new QComboBox(this);
  recentList_->setObjectName(QStringLiteral("recent"));
  recentList_->setMinimumContentsLength(24);
  recentList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  fileRow->addWidget(selectFile_);
  fileRow->addWidget(recentList_, 1);
  layout->addLayout(fileRow);

  auto* middle = new QHBoxLayout;
  layout->addLayout(middle);
  auto* options = new QVBoxLayout;
  middle->addLayout(options);
  auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
  auto* orientationLayout = new QVBoxLayout(orientation);
  rotationGroup_ = new QButtonGroup(this);
  const char* rotationTexts[] = {"&Do Not Rotate", "Rotate &90 Degrees Clockwise", "Rotate &180 Degrees",
                                 "Rotate 90 Degrees &Counterclockwise"};
  for (int code = 0; code < 4; ++code) {
    rotations_[static_cast<size_t>(code)] =
        AddRadio(rotationTexts[code], code, rotationGroup_, orientation, orientationLayout);
  }
  mirror_ = new QCheckBox(QStringLiteral("&Mirror"), orientation);
  orientationLayout->addWidget(mirror_);
  options->addWidget(orientation);

  auto* projection = new QGroupBox(QStringLiteral("Projection"), this);
  auto* projectionLayout = new QVBoxLayout(projection);
  projectionGroup_ = new QButtonGroup(this);
  const char* projectionTexts[] = {"From &Front", "From &Above at an Angle", "From &Below at an Angle",
                                   "From &Left at an Angle", "From &Right at an Angle"};
  for (int index = 0; index < 5; ++index) {
    projections_[static_cast<size_t>(index)] =
        AddRadio(projectionTexts[index], index, projectionGroup_, projection, projectionLayout);
  }
  options->addWidget(projection);
  fit_ = new QCheckBox(QStringLiteral("Fit to &Workpiece Size"), this);
  options->addWidget(fit_);
  options->addStretch(1);

  frame_ = new CPreviewFrame(kPreviewLines, this);
  frame_->setObjectName(QStringLiteral("preview"));
  auto* previewColumn = new QVBoxLayout;
  previewColumn->addWidget(frame_);
  previewColumn->addStretch(1);
  middle->addLayout(previewColumn);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  const TextureOptions& start = session_.startOptions();
  rotations_[static_cast<size_t>(start.rotationCode)]->setChecked(true);
  mirror_->setChecked(start.mirror);
  projections_[static_cast<size_t>(start.projection ? start.projectionMode + 1 : 0)]->setChecked(true);
  fit_->setChecked(start.fit);
  const int32_t side = frame_->PictureSide();
  square_ = WhiteSquare(side);
  oriented_ = WhiteSquare(side);
  frame_->SetPicture(&oriented_);
  BuildPreview();
  FillRecentList();

  connect(selectFile_, &QPushButton::clicked, this, &CTextureSetupDialog::SelectFile);
  connect(recentList_, &QComboBox::activated, this, &CTextureSetupDialog::ChooseEntry);
  connect(rotationGroup_, &QButtonGroup::idClicked, this, [this] { OrientPreview(); });
  connect(mirror_, &QCheckBox::toggled, this, [this] { OrientPreview(); });
}

TextureOptions CTextureSetupDialog::ReadOptions() const {
  TextureOptions options;
  options.rotationCode = std::max(rotationGroup_->checkedId(), 0);
  options.mirror = mirror_->isChecked();
  options.fit = fit_->isChecked();
  const int projection = projectionGroup_->checkedId();
  options.projection = projection > 0;
  options.projectionMode = projection > 0 ? projection - 1 : 0;
  return options;
}

void CTextureSetupDialog::FillRecentList() {
  recentList_->clear();
  for (const std::string& path : session_.recent()) {
    recentList_->addItem(ToQString(TextureDisplayName(path)));
    recentList_->setItemData(recentList_->count() - 1, ToQString(path), Qt::ToolTipRole);
  }
  recentList_->setCurrentIndex(session_.shownEntry());
}

void CTextureSetupDialog::BuildPreview() {
  std::fill(square_.bytes.begin(), square_.bytes.end(), uint8_t{0xff});
  if (const PixelBuffer* picture = session_.picture()) ResampleTexturePreview(*picture, square_);
  OrientPreview();
}

void CTextureSetupDialog::OrientPreview() {
  const TextureOptions options = ReadOptions();
  OrientTexturePreview(square_, options.rotationCode, options.mirror, oriented_);
  frame_->Refresh();
}

void CTextureSetupDialog::SelectFile() {
  FileRequest request;
  request.title = "Select File";
  request.filter = kTextureFileFilter;
  request.defaultExtension = "bmp";
  request.initialFolder = ReadText(store_, settings::kTextureFolder);
  const std::optional<std::string> path = prompts_.ChooseFileToOpen(request);
  if (!path) return;
  session_.SelectFile(*path, load_, store_);
  BuildPreview();
  FillRecentList();
}

void CTextureSetupDialog::ChooseEntry(int index) {
  if (!session_.ChooseEntry(index, load_)) return;
  BuildPreview();
  FillRecentList();
}

void CTextureSetupDialog::accept() {
  result_ = session_.Accept(ReadOptions(), store_);
  QDialog::accept();
}

}  // namespace kelvora
