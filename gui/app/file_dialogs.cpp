#include "app/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <vector>

#include "app/dialog_registry.h"

namespace kelvora {

QStringList QtNameFilters(std::string_view pairs) {
  std::vector<QString> parts;
  size_t start = 0;
  while (start <= pairs.size()) {
    const size_t bar = pairs.find('|', start);
    const size_t end = bar == std::string_view::npos ? pairs.size() : bar;
    parts.push_back(QString::fromUtf8(pairs.data() + start, static_cast<qsizetype>(end - start)));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  QStringList filters;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    if (description.isEmpty()) break;  // the "||" that ends the list
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      pattern = pattern.trimmed();
      if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
    }
    QString shown = description;
    const qsizetype bracket = shown.indexOf(QLatin1Char('('));
    if (bracket >= 0) shown.truncate(bracket);
    shown = shown.trimmed();
    filters << shown + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

namespace {

std::optional<QString> Run(QWidget* parent, const FileChoice& choice, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, choice.title);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(QtNameFilters(choice.filter));
  dialog.setDefaultSuffix(choice.defaultSuffix);
  if (!choice.folder.isEmpty() && QDir(choice.folder).exists()) dialog.setDirectory(choice.folder);
  if (!choice.proposedName.isEmpty()) dialog.selectFile(choice.proposedName);
  if (ExecRegistered(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

}  // namespace

std::optional<QString> ChooseFileToOpen(QWidget* parent, const FileChoice& choice) {
  return Run(parent, choice, QFileDialog::AcceptOpen);
}

std::optional<QString> ChooseFileToSave(QWidget* parent, const FileChoice& choice) {
  return Run(parent, choice, QFileDialog::AcceptSave);
}

}  // namespace kelvora
