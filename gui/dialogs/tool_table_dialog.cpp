#include "dialogs/tool_table_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <limits>

#include "app/dialog_registry.h"
#include "dialogs/numeric_edit.h"
#include "setup/tool_setup.h"

namespace kelvora {
namespace {

// In the order of the kinds' numbers.
constexpr const char* kKindTexts[] = {"Square End Mill", "Ball End Mill", "Engraving Tool", "Custom"};

constexpr const char* kColumnTitles[] = {
    "Tool", "Kind", "Diameter", "Tip Diameter", "Tip Angle (deg.)", "Profile (radius,height;)"};

// Tenths of a micrometre: 1/8 inch (3.175 mm) and fine engraving tips keep their sizes.
constexpr int32_t kLengthDecimals = 4;

CNumericEdit* NumberField(const char* name, int32_t decimals, QWidget* parent) {
  auto* field = new CNumericEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->SetDecimals(decimals);
  const QFontMetrics metrics(field->font());
  field->setMinimumWidth(metrics.averageCharWidth() * 9);
  return field;
}

void SetOptional(QLineEdit* field, const std::optional<float>& value) {
  if (value) {
    SetFieldFloat(field, *value);
  } else {
    field->clear();
  }
}

}  // namespace

CToolTableDialog::CToolTableDialog(const gcode::ToolTable& table, float maximumDiameter, QWidget* parent)
    : CSettingsDialog(parent), table_(table), maximumDiameter_(maximumDiameter) {
  setWindowTitle(QStringLiteral("Tool Table"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(QStringLiteral("The tools that T and M6 choose in standard G-code; sizes in mm. Without "
                                          "tools, every T cuts with the tool of Tool Setup."),
                           this);
  intro->setWordWrap(true);
  layout->addWidget(intro);

  auto* scroll = new QScrollArea(this);
  scroll_ = scroll;
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::StyledPanel);
  auto* rowsWidget = new QWidget(scroll);
  auto* rowsLayout = new QVBoxLayout(rowsWidget);
  grid_ = new QGridLayout;
  for (int column = 0; column < 6; ++column) {
    auto* title = new QLabel(QString::fromLatin1(kColumnTitles[column]), rowsWidget);
    title->setObjectName(QStringLiteral("title%1").arg(column));
    grid_->addWidget(title, 0, column);
  }
  grid_->setColumnStretch(5, 1);
  rowsLayout->addLayout(grid_);
  emptyNote_ = new QLabel(QStringLiteral("No tools."), rowsWidget);
  rowsLayout->addWidget(emptyNote_);
  rowsLayout->addStretch(1);
  scroll->setWidget(rowsWidget);
  layout->addWidget(scroll, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  addButton_ = buttons->addButton(QStringLiteral("&Add Tool"), QDialogButtonBox::ActionRole);
  addButton_->setAutoDefault(false);
  connect(addButton_, &QPushButton::clicked, this, &CToolTableDialog::AddRow);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  for (const ToolTableRow& row : ToolTableRows(table_)) AppendRow(row);
  UpdateTabOrder();
  // Tall enough for a few rows before the list scrolls; an empty table is as wide as a full one.
  if (rows_.empty()) {
    AppendRow(NewToolTableRow({}));
    RemoveRow(rows_.back().remove);
  }
  resize(sizeHint().width(), QFontMetrics(font()).lineSpacing() * 18);
}

void CToolTableDialog::AppendRow(const ToolTableRow& row) {
  QWidget* parent = grid_->parentWidget();
  RowControls c;
  c.number = NumberField("number", 0, parent);
  c.number->setAccessibleName(QStringLiteral("Tool number"));
  c.number->setText(QString::number(row.number));
  c.kind = new QComboBox(parent);
  c.kind->setObjectName(QStringLiteral("kind"));
  c.kind->setAccessibleName(QStringLiteral("Kind"));
  for (const char* text : kKindTexts) c.kind->addItem(QString::fromLatin1(text));
  c.kind->setCurrentIndex(row.kind >= 0 && row.kind <= kCustomTool ? row.kind : kSquareEndMill);
  c.diameter = NumberField("diameter", kLengthDecimals, parent);
  c.diameter->setAccessibleName(QStringLiteral("Diameter in mm"));
  SetOptional(c.diameter, row.diameter);
  c.tipDiameter = NumberField("tipDiameter", kLengthDecimals, parent);
  c.tipDiameter->setAccessibleName(QStringLiteral("Tip diameter in mm"));
  SetOptional(c.tipDiameter, row.tipDiameter);
  c.tipAngle = NumberField("tipAngle", 2, parent);
  c.tipAngle->setAccessibleName(QStringLiteral("Tip angle in degrees"));
  SetOptional(c.tipAngle, row.tipAngle);
  c.profile = new QLineEdit(QString::fromStdString(row.profile), parent);
  c.profile->setObjectName(QStringLiteral("profile"));
  c.profile->setAccessibleName(QStringLiteral("Profile"));
  c.profile->setMinimumWidth(QFontMetrics(c.profile->font()).averageCharWidth() * 18);
  c.remove = new QPushButton(QStringLiteral("Remove"), parent);
  c.remove->setObjectName(QStringLiteral("remove"));
  c.remove->setAutoDefault(false);
  c.remove->setAccessibleName(QStringLiteral("Remove tool"));

  const int r = nextGridRow_++;
  QWidget* cells[] = {c.number, c.kind, c.diameter, c.tipDiameter, c.tipAngle, c.profile, c.remove};
  for (int column = 0; column < 7; ++column) {
    grid_->addWidget(cells[column], r, column);
    // Shown now rather than at the layout's next pass, so that the new row can take the focus.
    cells[column]->show();
  }
  connect(c.kind, &QComboBox::currentIndexChanged, this, [this, number = c.number] {
    for (const RowControls& each : rows_) {
      if (each.number == number) UpdateForKind(each);
    }
  });
  connect(c.remove, &QPushButton::clicked, this, [this, remove = c.remove] { RemoveRow(remove); });
  rows_.push_back(c);
  UpdateForKind(c);
  emptyNote_->setVisible(false);
  // Every column stays in sight: the list scrolls down, never sideways.
  scroll_->setMinimumWidth(parent->minimumSizeHint().width() + 2 * scroll_->frameWidth() +
                           scroll_->verticalScrollBar()->sizeHint().width());
}

void CToolTableDialog::AddRow() {
  std::vector<ToolTableRow> numbers;
  for (const RowControls& c : rows_) {
    bool ok = false;
    const int number = c.number->text().trimmed().toInt(&ok);
    if (!ok) continue;
    numbers.emplace_back();
    numbers.back().number = number;
  }
  AppendRow(NewToolTableRow(numbers));
  UpdateTabOrder();
  rows_.back().number->setFocus(Qt::TabFocusReason);
}

void CToolTableDialog::RemoveRow(QPushButton* remove) {
  for (auto it = rows_.begin(); it != rows_.end(); ++it) {
    if (it->remove != remove) continue;
    const size_t index = static_cast<size_t>(it - rows_.begin());
    // The widgets go once their signal has returned; the grid row stays empty and takes no room.
    for (QWidget* w : std::initializer_list<QWidget*>{it->number, it->kind, it->diameter, it->tipDiameter, it->tipAngle,
                                                      it->profile, it->remove}) {
      grid_->removeWidget(w);
      w->hide();
      w->deleteLater();
    }
    rows_.erase(it);
    // The focus moves to the row that took this one's place, else to Add Tool.
    if (index < rows_.size()) {
      rows_[index].number->setFocus(Qt::TabFocusReason);
    } else if (!rows_.empty()) {
      rows_.back().number->setFocus(Qt::TabFocusReason);
    } else {
      addButton_->setFocus(Qt::TabFocusReason);
    }
    emptyNote_->setVisible(rows_.empty());
    UpdateTabOrder();
    return;
  }
}

void CToolTableDialog::UpdateForKind(const RowControls& row) {
  const ToolRowFields fields = ToolTableFieldsForKind(row.kind->currentIndex());
  row.diameter->setEnabled(fields.diameter);
  row.tipDiameter->setEnabled(fields.tipDiameter);
  row.tipAngle->setEnabled(fields.tipAngle);
  row.profile->setEnabled(fields.profile);
  // A custom tool may leave its diameter to the profile; the hints show only where they apply.
  const bool custom = row.kind->currentIndex() == kCustomTool;
  row.diameter->setPlaceholderText(custom ? QStringLiteral("from profile") : QString());
  row.profile->setPlaceholderText(custom ? QStringLiteral("0,0;1.5,0.5;") : QString());
}

void CToolTableDialog::UpdateTabOrder() {
  // Rows added after the buttons would otherwise be reached after them.
  QWidget* previous = nullptr;
  for (const RowControls& c : rows_) {
    for (QWidget* w : std::initializer_list<QWidget*>{c.number, c.kind, c.diameter, c.tipDiameter, c.tipAngle,
                                                      c.profile, c.remove}) {
      if (previous != nullptr) setTabOrder(previous, w);
      previous = w;
    }
  }
  if (previous != nullptr) setTabOrder(previous, addButton_);
}

bool CToolTableDialog::ReadRows(std::vector<ToolTableRow>& rows) {
  rows.clear();
  for (const RowControls& c : rows_) {
    ToolTableRow row;
    row.kind = c.kind->currentIndex();
    c.number->Commit();
    const std::optional<int32_t> number =
        ReadInteger(this, c.number, IntegerRange{0, std::numeric_limits<int32_t>::max()}, true);
    if (!number) return false;
    row.number = *number;
    const ToolRowFields fields = ToolTableFieldsForKind(row.kind);
    // The sizes Tool Setup takes, in mm: a table tool is cut like Tool Setup's.
    const ToolRanges ranges = ToolSetupRanges(maximumDiameter_, false);
    const struct {
      CNumericEdit* field;
      bool used;
      FloatRange range;
      std::optional<float>* value;
    } sizes[] = {{c.diameter, fields.diameter, ranges.diameter, &row.diameter},
                 {c.tipDiameter, fields.tipDiameter, ranges.width, &row.tipDiameter},
                 {c.tipAngle, fields.tipAngle, ranges.angle, &row.tipAngle}};
    for (const auto& s : sizes) {
      // Greyed fields are not read; an empty one leaves the size to the table's reader.
      if (!s.used || s.field->text().trimmed().isEmpty()) continue;
      s.field->Commit();
      const std::optional<float> value = ReadFloat(this, s.field, s.range, true);
      if (!value) return false;
      *s.value = *value;
    }
    if (fields.profile) row.profile = c.profile->text().trimmed().toStdString();
    rows.push_back(std::move(row));
  }
  return true;
}

void CToolTableDialog::accept() {
  std::vector<ToolTableRow> rows;
  if (!ReadRows(rows)) return;
  const ToolTableRead read = ToolTableFromRows(rows);
  if (!read.ok) {
    QString message = QString::fromStdString(read.message);
    if (!message.isEmpty()) message[0] = message[0].toUpper();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelvora"), message, QMessageBox::Ok, this);
    ExecRegistered(box);
    return;
  }
  table_ = read.table;
  QDialog::accept();
}

}  // namespace kelvora
