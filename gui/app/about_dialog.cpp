#include "app/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/kelvora_app.h"
#include "app/resources.h"
#include "build_info.h"

namespace kelvora {
namespace {

// The version text, which reports clicks made with the special-mode gesture.
class VersionLabel : public QLabel {
 public:
  VersionLabel(const QString& text, CKelvoraApp& app, QWidget* parent) : QLabel(text, parent), app_(app) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    constexpr Qt::KeyboardModifiers kGesture = Qt::ControlModifier | Qt::ShiftModifier;
    if (event->button() == Qt::LeftButton && (event->modifiers() & kGesture) == kGesture) app_.ToggleSpecialMode();
    QLabel::mousePressEvent(event);
  }

 private:
  CKelvoraApp& app_;
};

}  // namespace

QString CAboutDialog::VersionText(bool specialMode) {
  QString text = QStringLiteral("Version %1").arg(QString::fromUtf8(build::kVersion));
  if (specialMode) text = QStringLiteral("%1 - special").arg(text);
  return text;
}

CAboutDialog::CAboutDialog(CKelvoraApp& app, QWidget* parent) : QDialog(parent) {
  EnsureResources();
  setWindowTitle(QStringLiteral("About Kelvora"));
  auto* icon = new QLabel(this);
  icon->setPixmap(QIcon(QStringLiteral(":/kelvora.svg")).pixmap(64, 64));
  auto* title = new QLabel(QStringLiteral("Kelvora"), this);
  title->setObjectName(QStringLiteral("title"));
  QFont big = title->font();
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  title->setFont(big);
  auto* version = new VersionLabel(VersionText(app.specialMode()), app, this);
  version->setObjectName(QStringLiteral("version"));
  auto* notice = new QLabel(QString::fromUtf8(build::kLegalNotice), this);
  notice->setObjectName(QStringLiteral("notice"));
  auto* licence = new QLabel(QString::fromUtf8(build::kLicence), this);
  licence->setObjectName(QStringLiteral("licence"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* texts = new QVBoxLayout;
  texts->addWidget(title);
  texts->addWidget(version);
  texts->addWidget(notice);
  texts->addWidget(licence);
  auto* row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addSpacing(12);
  row->addLayout(texts, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
}

}  // namespace kelvora
