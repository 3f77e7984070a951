#pragma once
// The file a further start of the program hands to the running one. It travels through the
// settings store ("COMMON" "FILEPATH"); a message only wakes the running instance, whose idle
// pass then takes the path out of the store and empties the key.

#include <string>

#include "doc/settings_store.h"

namespace kelvora {

// The further start: leaves `path`, unchanged, for the running instance.
void OfferPathToRunningInstance(SettingsStore& store, const std::string& path);

// The running instance's idle pass. With nothing pending, the stored path (if any) becomes
// `pendingPath` and the key is emptied. Returns true when a path is pending, so that the
// caller posts the open request.
bool TakeOfferedPath(SettingsStore& store, std::string& pendingPath);

}  // namespace kelvora
