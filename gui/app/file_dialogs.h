#pragma once
// File choosers of the main frame and the 2D view, and the translation of the program's
// "description|pattern|...||" filter strings into Qt's name filters.

#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>

class QWidget;

namespace kelvora {

// "Kelvora File (*.kvd)|*.kvd|All Files (*.*)|*.*||" gives "Kelvora File (*.kvd)" and
// "All Files (*)": the pattern list replaces the description's bracket (";" separated
// patterns become blank separated, and "*.*" becomes "*" so that names without a dot match).
QStringList QtNameFilters(std::string_view pairs);

struct FileChoice {
  QString title;
  std::string_view filter;  // "description|pattern|...||"
  QString defaultSuffix;
  QString folder;        // initial folder, may be empty
  QString proposedName;  // for saving, may be empty
};

// A modal open dialog; nothing when cancelled.
std::optional<QString> ChooseFileToOpen(QWidget* parent, const FileChoice& choice);
// A modal save dialog that confirms before overwriting; nothing when cancelled.
std::optional<QString> ChooseFileToSave(QWidget* parent, const FileChoice& choice);

}  // namespace kelvora
