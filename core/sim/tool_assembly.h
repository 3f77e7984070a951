#pragma once
// The whole tool above its cutting profile: how far up it cuts (flute length), the plain
// shank above the flutes, how far the tool sticks out of its holder and the holder itself as
// a stack of cylinders and cones. All in mm. Nothing given: nothing of it is checked.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// One piece of the holder, from its bottom upwards: a cylinder when both diameters agree,
// else a cone.
struct HolderSection {
  float bottomDiameter = 0.0f;
  float topDiameter = 0.0f;
  float height = 0.0f;
  bool operator==(const HolderSection&) const = default;
};

struct ToolAssembly {
  std::optional<float> fluteLength;    // from the tip up
  std::optional<float> shankDiameter;  // above the flutes; the tool's diameter when not given
  std::optional<float> stickOut;       // from the tip to the holder's bottom
  std::vector<HolderSection> holder;   // from the stick-out upwards

  bool operator==(const ToolAssembly&) const = default;
  bool Empty() const { return !fluteLength && !shankDiameter && !stickOut && holder.empty(); }
  // The shank check needs the flute length; the holder check a holder and its stick-out.
  bool ChecksShank() const { return fluteLength.has_value(); }
  bool ChecksHolder() const { return stickOut.has_value() && !holder.empty(); }
};

// Largest length the assembly takes, in mm (a holder taller than a metre is a typing error).
inline constexpr float kLongestAssemblyLength = 1000.0f;

struct HolderRead {
  bool ok = false;
  std::vector<HolderSection> holder;
  std::string message;  // why the text was refused
};

// "d0,d1,h;d0,d1,h;...": bottom diameter, top diameter and height of each section in mm,
// sections from the bottom up; a last ';' may be left out, blanks are ignored. Diameters and
// heights above 0 and at most kLongestAssemblyLength. Blank text is the empty holder.
HolderRead ReadHolderText(std::string_view text);
// The text ReadHolderText reads back to `holder`; "" for none.
std::string HolderText(const std::vector<HolderSection>& holder);

}  // namespace kelvora
