#include "dialogs/checks_setup_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kelvora {

CChecksSetupDialog::CChecksSetupDialog(const ChecksSetupTexts& texts, QWidget* parent)
    : QDialog(parent), texts_(texts) {
  setWindowTitle(QStringLiteral("Checks Setup"));
  auto* layout = new QVBoxLayout(this);
  auto line = [this](const std::string& text, const char* name, const char* placeholder) {
    auto* edit = new QLineEdit(QString::fromStdString(text), this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(QString::fromLatin1(placeholder));
    return edit;
  };

  auto* holder = new QGroupBox(QStringLiteral("Holder (mm; empty: not checked)"), this);
  auto* holderForm = new QFormLayout(holder);
  flute_ = line(texts.fluteLength, "fluteLength", "how far up the tool cuts");
  shank_ = line(texts.shankDiameter, "shankDiameter", "the tool's diameter");
  stickOut_ = line(texts.stickOut, "stickOut", "tip to the holder's bottom");
  holder_ = line(texts.holder, "holderSections", "D0,D1,H;D0,D1,H;...");
  holderForm->addRow(QStringLiteral("&Flute length:"), flute_);
  holderForm->addRow(QStringLiteral("S&hank diameter:"), shank_);
  holderForm->addRow(QStringLiteral("&Stick-out:"), stickOut_);
  holderForm->addRow(QStringLiteral("Holder s&ections:"), holder_);
  holderForm->addRow(
      new QLabel(QStringLiteral("Sections from the bottom up: bottom diameter, top diameter, height."), holder));
  layout->addWidget(holder);

  auto* fixtures = new QGroupBox(QStringLiteral("Fixtures (tool-path mm)"), this);
  auto* fixturesLayout = new QVBoxLayout(fixtures);
  fixtures_ = new QPlainTextEdit(QString::fromStdString(texts.fixtures), fixtures);
  fixtures_->setObjectName(QStringLiteral("fixtures"));
  fixtures_->setPlaceholderText(QStringLiteral("X0,Y0,Z0,X1,Y1,Z1, one box per line"));
  fixtures_->setMinimumHeight(70);
  fixturesLayout->addWidget(fixtures_);
  layout->addWidget(fixtures);

  auto* machine = new QGroupBox(QStringLiteral("Machine"), this);
  auto* machineForm = new QFormLayout(machine);
  travel_ = line(texts.travel, "travel", "X,Y,Z mm; empty: not checked");
  machineForm->addRow(QStringLiteral("&Travel:"), travel_);
  table_ = new QCheckBox(QStringLiteral("Report the tip going below the block's &bottom"), machine);
  table_->setObjectName(QStringLiteral("table"));
  table_->setChecked(texts.table);
  machineForm->addRow(table_);
  layout->addWidget(machine);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  setMinimumWidth(420);
}

QLineEdit* CChecksSetupDialog::field(ChecksField which) const {
  switch (which) {
    case ChecksField::kFluteLength:
      return flute_;
    case ChecksField::kShankDiameter:
      return shank_;
    case ChecksField::kStickOut:
      return stickOut_;
    case ChecksField::kHolder:
      return holder_;
    case ChecksField::kTravel:
      return travel_;
    default:
      return nullptr;
  }
}

void CChecksSetupDialog::accept() {
  ChecksSetupTexts texts;
  texts.fluteLength = flute_->text().toStdString();
  texts.shankDiameter = shank_->text().toStdString();
  texts.stickOut = stickOut_->text().toStdString();
  texts.holder = holder_->text().toStdString();
  texts.fixtures = fixtures_->toPlainText().toStdString();
  texts.travel = travel_->text().toStdString();
  texts.table = table_->isChecked();
  const ChecksSetupRead read = ReadChecksSetupTexts(texts);
  if (!read.ok) {
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(read.message));
    if (read.field == ChecksField::kFixtures) {
      fixtures_->setFocus();
    } else if (QLineEdit* edit = field(read.field)) {
      edit->setFocus();
      edit->selectAll();
    }
    return;
  }
  texts_ = texts;
  setup_ = read.setup;
  QDialog::accept();
}

}  // namespace kelvora
