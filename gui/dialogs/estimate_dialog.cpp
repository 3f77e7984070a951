#include "dialogs/estimate_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace kelvora {
namespace {

QLabel* Value(const std::string& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(QString::fromStdString(text).trimmed(), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

CEstimateDialog::CEstimateDialog(const EstimateTexts& texts, QWidget* parent, const std::string& fault)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Cutting Data Information"));
  auto* layout = new QVBoxLayout(this);
  if (!fault.empty()) {
    auto* shown = new QLabel(QString::fromStdString(fault), this);
    shown->setObjectName(QStringLiteral("gcodeError"));
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = shown->font();
    bold.setBold(true);
    shown->setFont(bold);
    // On one line unless the message is long.
    const QFontMetrics metrics(bold);
    shown->setMinimumWidth(std::min(metrics.horizontalAdvance(shown->text()) + 2, metrics.averageCharWidth() * 60));
    layout->addWidget(shown);
    layout->addWidget(new QLabel(QStringLiteral("The estimate covers the lines before this one."), this));
  }
  auto* totals = new QGridLayout;
  totals->addWidget(new QLabel(QStringLiteral("Estimated Cutting Time:"), this), 0, 0);
  totals->addWidget(Value(texts.cuttingTime, "cuttingTime", this), 0, 1);
  totals->addWidget(new QLabel(QStringLiteral("Total Movement Distance:"), this), 1, 0);
  totals->addWidget(Value(texts.distance, "distance", this), 1, 1);
  layout->addLayout(totals);

  auto* range = new QGroupBox(QStringLiteral("Tool Movement Range"), this);
  auto* grid = new QGridLayout(range);
  const struct {
    const char* axis;
    const std::string& low;
    const std::string& high;
    const char* lowName;
    const char* highName;
  } rows[] = {{"X", texts.minX, texts.maxX, "minX", "maxX"},
              {"Y", texts.minY, texts.maxY, "minY", "maxY"},
              {"Z", texts.minZ, texts.maxZ, "minZ", "maxZ"}};
  int row = 0;
  for (const auto& r : rows) {
    grid->addWidget(new QLabel(QString::fromLatin1(r.axis), range), row, 0);
    grid->addWidget(Value(r.low, r.lowName, range), row, 1);
    grid->addWidget(new QLabel(QStringLiteral("-"), range), row, 2);
    grid->addWidget(Value(r.high, r.highName, range), row, 3);
    ++row;
  }
  layout->addWidget(range);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

}  // namespace kelvora
