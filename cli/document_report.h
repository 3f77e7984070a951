#pragma once
// The figures of a document that every report of one carries, for cut and info alike.

#include "doc/document_data.h"
#include "json_report.h"

namespace kelvora::cli {

// The grid, the material and its origin, the tool and the header strings.
void AddWorkpieceAndProfile(Json& report, const DocumentData& data);

}  // namespace kelvora::cli
