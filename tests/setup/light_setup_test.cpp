/*
 * Checks the light dialog's conversions and what pressing OK does to the document. Components from
 * -1 to 1 and brightnesses map to slider positions that grow downwards. LightSetupOf takes the
 * dialog's values from the document, and ApplyLightSetup puts them back and tells whether anything
 * changed. The document holds both the entered vector and a unit vector derived from it.
 */
#include "setup/light_setup.h"

#include <gtest/gtest.h>

#include "doc/kelvora_doc.h"

namespace kelvora {
namespace {

// The position is 100 - 100 * component, so 0.33 gives 67 and -0.33 gives 133.
TEST(LightSetup, SliderPositionsShowLargerValuesHigherUp) {
  const struct {
    float component;
    int32_t position;
  } vector[] = {{1.0f, 0}, {-1.0f, 200}, {0.0f, 100}, {-0.5f, 150}, {0.5f, 50}, {0.33f, 67}, {-0.33f, 133}};
  for (const auto& c : vector) EXPECT_EQ(VectorSliderPosition(c.component), c.position) << c.component;
  // The top, the bottom and the middle tick.
  EXPECT_EQ(VectorOfSliderPosition(0), 1.0f);
  EXPECT_EQ(VectorOfSliderPosition(200), -1.0f);
  EXPECT_EQ(VectorOfSliderPosition(100), 0.0f);
  EXPECT_EQ(VectorOfSliderPosition(67), 0.33f);
  // Each tick must survive the trip to a component and back; a conversion that truncated could
  // land one tick off.
  for (int32_t position = 0; position <= 200; ++position) {
    EXPECT_EQ(VectorSliderPosition(VectorOfSliderPosition(position)), position) << position;
  }
  // Brightness runs the same way: 1000 - 950 = 50.
  EXPECT_EQ(BrightnessSliderPosition(950), 50);
  EXPECT_EQ(BrightnessOfSliderPosition(250), 750);
}

TEST(LightSetup, OkReportsAChangeOnlyWhenAValueDiffers) {
  MemorySettingsStore store;
  CKelvoraDoc document(store);
  DocumentData& doc = document.EditData();
  doc.lightInput = {-0.5f, 0.5f, 1.0f};
  // A light drag left the unit vector a little off the entered one.
  doc.lightVector = {-0.41f, 0.40f, 0.82f};
  // Taken after the direct edits above, so that later comparisons measure ApplyLightSetup alone.
  const uint64_t revision = document.revision();
  LightSetupValues values = LightSetupOf(doc);
  EXPECT_FALSE(ApplyLightSetup(document, values));
  EXPECT_EQ(document.revision(), revision);
  // Even without a reported change the unit vector is derived again from the entered one, which
  // discards the drag: about (-0.41, 0.41, 0.82).
  EXPECT_EQ(doc.lightVector, NormalizedLight({-0.5f, 0.5f, 1.0f}));

  const struct {
    void (*change)(LightSetupValues&);
  } changes[] = {
      {[](LightSetupValues& v) { v.vector[0] = 0.0f; }}, {[](LightSetupValues& v) { v.vector[2] = 0.99f; }},
      {[](LightSetupValues& v) { v.primary = 900; }},    {[](LightSetupValues& v) { v.secondary = 0; }},
      {[](LightSetupValues& v) { v.threshold = 500; }},
  };
  for (const auto& c : changes) {
    // A fresh copy for each row keeps the changes apart, so each must raise the revision by
    // exactly one.
    CKelvoraDoc changed = document;
    LightSetupValues v = LightSetupOf(changed.data());
    c.change(v);
    EXPECT_TRUE(ApplyLightSetup(changed, v));
    EXPECT_EQ(changed.revision(), revision + 1);
    EXPECT_EQ(LightSetupOf(changed.data()), v);
  }
}

TEST(LightSetup, AZeroVectorIsKeptAndLightsFromAbove) {
  MemorySettingsStore store;
  CKelvoraDoc written(store);
  LightSetupValues values = LightSetupOf(written.data());
  // A zero vector has no length to divide by, so the unit vector falls back to (0, 0, 1) while the
  // entered zeros stay.
  values.vector = {0.0f, 0.0f, 0.0f};
  EXPECT_TRUE(ApplyLightSetup(written, values));
  EXPECT_EQ(written.data().lightInput, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(written.data().lightVector, (std::array<float, 3>{0.0f, 0.0f, 1.0f}));
  // Stored and read back as the same zero vector, not as light from below.
  written.WriteSettings(store);
  const CKelvoraDoc read(store);
  EXPECT_EQ(read.data().lightInput, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(read.data().lightVector, (std::array<float, 3>{0.0f, 0.0f, 1.0f}));
}

TEST(LightSetup, FieldTextsOfComponents) {
  // What the store gives back for 0.5, 0 and 0.33 shows as the user entered it.
  EXPECT_EQ(LightComponentText(DecodeLightComponent(150)), "0.5");
  EXPECT_EQ(LightComponentText(DecodeLightComponent(100)), "0");
  EXPECT_EQ(LightComponentText(DecodeLightComponent(133)), "0.33");
  EXPECT_EQ(LightComponentText(-0.333f), "-0.333");
  EXPECT_EQ(LightComponentText(-1.0f), "-1");
}

}  // namespace
}  // namespace kelvora
