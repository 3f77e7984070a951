#pragma once
// The file a further start of the program hands to the running one. The program sends it,
// made absolute, through the running instance's socket (gui/app/single_instance.h): as bytes,
// so that a name that is not valid UTF-8 survives, and confirmed, so that none is dropped. A
// path left in the settings store ("COMMON" "FILEPATH") is still taken by the idle pass, which
// empties the key.

#include <string>

#include "doc/settings_store.h"

namespace kelvora {

// Leaves `path`, unchanged, in the store for the running instance.
void OfferPathToRunningInstance(SettingsStore& store, const std::string& path);

// The further start: `path` as the running instance must take it, resolved in this process's
// working folder (the running instance has a folder of its own). The bytes stay as given,
// nothing is normalised. Empty when the working folder cannot be found.
std::string AbsoluteHandOverPath(const std::string& path);

// The running instance's idle pass. With nothing pending, the stored path (if any) becomes
// `pendingPath` and the key is emptied. Returns true when a path is pending, so that the
// caller posts the open request.
bool TakeOfferedPath(SettingsStore& store, std::string& pendingPath);

}  // namespace kelvora
