// The tool table readers on arbitrary text: the JSON of the setting and of --tool-table, and
// LinuxCNC's .tbl. A table either reader accepts must be written as JSON that reads back to
// exactly the same table: what was accepted once is never lost at the next start.
//
// The first byte chooses the reader (bit 0: .tbl); the rest is the file's text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "doc/tool_table_tbl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool tbl = (data[0] & 1) != 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const kelvora::ToolTableRead read = kelvora::ParseToolTableFile(tbl ? "tools.tbl" : "tools.json", text);
  if (!read.ok) {
    if (read.message.empty() || !read.table.empty()) std::abort();
    return 0;
  }
  const std::string written = kelvora::WriteToolTableJson(read.table);
  const kelvora::ToolTableRead again = kelvora::ReadToolTableJson(written);
  if (!again.ok || again.table != read.table || kelvora::WriteToolTableJson(again.table) != written) std::abort();
  return 0;
}
