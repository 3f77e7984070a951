#pragma once
// The Checks Setup dialog without its window: the whole tool of Tool Setup's tool (flute
// length, shank diameter, stick-out and the holder's sections), the fixtures, the machine's
// travel and the table check, as the texts its fields show, read back with a message that
// names the field, and kept in the settings as those texts.

#include <string>

#include "doc/settings_store.h"
#include "sim/run_checks.h"

namespace kelvora {

struct ChecksSetupTexts {
  std::string fluteLength;    // mm, "" for none
  std::string shankDiameter;  // mm, "" for the tool's diameter
  std::string stickOut;       // mm
  std::string holder;         // "D0,D1,H;..." mm
  std::string fixtures;       // one box per line: "X0,Y0,Z0,X1,Y1,Z1", tool-path mm
  std::string travel;         // "X,Y,Z" mm
  bool table = false;
  bool operator==(const ChecksSetupTexts&) const = default;
};

enum class ChecksField { kNone, kFluteLength, kShankDiameter, kStickOut, kHolder, kFixtures, kTravel };

struct ChecksSetupRead {
  bool ok = false;
  RunChecksSetup setup;
  std::string message;                     // why the texts were refused
  ChecksField field = ChecksField::kNone;  // the field to put the focus on
};

// The texts the dialog shows for `setup`, read back to the same setup.
ChecksSetupTexts ChecksSetupTextsOf(const RunChecksSetup& setup);
// Every field read; the first that does not read names itself in the message. A shank
// diameter without flute length and a holder without stick-out are refused too.
ChecksSetupRead ReadChecksSetupTexts(const ChecksSetupTexts& texts);

// "CHECKS": the texts as stored. Reading brings texts that do not read (a hand-edited file)
// down to no check at all, so that a run never starts from a half-read set-up.
ChecksSetupTexts ReadChecksSettings(const SettingsStore& store);
void WriteChecksSettings(SettingsStore& store, const ChecksSetupTexts& texts);

}  // namespace kelvora
