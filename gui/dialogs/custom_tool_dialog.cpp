#include "dialogs/custom_tool_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kelvora {

CCustomToolDialog::CCustomToolDialog(const QString& profileText, QWidget* parent)
    : CSettingsDialog(parent), text_(new QPlainTextEdit(this)) {
  setWindowTitle(QStringLiteral("Custom Tool Setup"));
  auto* layout = new QVBoxLayout(this);
  auto* label =
      new QLabel(QStringLiteral("&Profile: radius,height in mm; one pair per entry, each ended by \";\""), this);
  label->setBuddy(text_);
  layout->addWidget(label);
  text_->setObjectName(QStringLiteral("profileText"));
  text_->setPlainText(profileText);
  // Return makes a new line; Tab leaves the field, so the buttons stay reachable by keyboard.
  text_->setTabChangesFocus(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const QFontMetrics metrics(text_->font());
  text_->setMinimumSize(metrics.averageCharWidth() * 40, metrics.lineSpacing() * 10);
  layout->addWidget(text_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

QString CCustomToolDialog::profileText() const { return text_->toPlainText(); }

}  // namespace kelvora
