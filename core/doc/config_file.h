#pragma once
// The cutting-configuration file (.kvd).

#include <cstddef>
#include <string>
#include <vector>

#include "doc/document_data.h"
#include "doc/file_errors.h"

namespace kelvora {

inline constexpr const char* kConfigurationSignature = "Zerant Kelvora Document 090";
inline constexpr int32_t kConfigurationVersion = 94;

enum class LeadingString { kConfiguration, kOther, kUnreadable };

// Reads the archive string at the start of a file: the configuration signature, some other
// string, or a string that the file ends within.
LeadingString ClassifyLeadingString(const char* data, size_t size);

// Reads a whole configuration file (signature included) into `doc`; fields the file's version
// does not hold keep their values, and lightVector is recomputed from the stored lightInput.
// On failure `doc` is left exactly as it was and the result carries "Unexpected file format."
// (or "Failed to open document." when memory runs out).
Result ReadConfiguration(const char* data, size_t size, DocumentData& doc);

// The version-94 bytes of the document.
std::vector<char> EncodeConfiguration(const DocumentData& doc);

// Whether the reader would take the document's grid, scale, zoom and resolution back.
bool ConfigurationReadable(const DocumentData& doc);

// Writes the configuration to `path` through a temporary file renamed into place, so an
// existing file survives a failed save. Failures carry the file-error message.
Result WriteConfiguration(const DocumentData& doc, const std::string& path);

}  // namespace kelvora
