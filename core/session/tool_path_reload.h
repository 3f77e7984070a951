#pragma once
// Reload on change: the tool-path file the document was opened from has been written again.

#include <string>
#include <string_view>
#include <vector>

#include "doc/document_data.h"

namespace kelvora {

// "The tool path %1 changed on disk. Reload and cut again?" with `name` in place of %1.
std::string ReloadQuestion(std::string_view name);

// Whether `fileBytes`, read from the file now, are the tool path the document holds (as the
// loader keeps it: letters in upper case). A file saved again unchanged asks nothing.
bool SameToolPathBytes(const DocumentData& doc, std::vector<char> fileBytes);

}  // namespace kelvora
