#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace wr {
class GameObject;
}

namespace game::savetext {

// The text forms in which the store keeps numbers, vectors and poses.
//
// Number text: the shortest decimal that reads back to the very same float.
// Magnitudes in [0.0001, 1e9) are positional ("0.0001", "12.5", "-3"), the
// rest scientific with an upper-case E, a signed exponent of at least two
// digits ("1E-05", "-2.5E+10"). Always a point and a hyphen-minus, whatever
// the device locale: a save must still read after the locale changed.
// Negative zero is written "-0" so that it too reads back bit for bit.
std::string NumberToString(float value);
// Accepts every form NumberToString writes and ordinary decimals with an
// optional exponent; rejects empty fields, signs other than one leading '-',
// whitespace, decimal commas, trailing text, nan, inf and values beyond the
// float range.
std::optional<float> ParseNumber(std::string_view text);

// Vector text: x|y|z as number texts.
std::string Vec3ToString(const wr::Vec3& v);
std::optional<wr::Vec3> ParseVec3(std::string_view text);
// The zero vector for anything that is not a well-formed vector text.
wr::Vec3 StringToVec3(std::string_view text);

// Transform text: world position, '#', Euler angles in degrees (the
// engine's convention), each as vector text.
struct Pose {
  wr::Vec3 position{0};
  wr::Vec3 euler{0};
};
std::string PoseToString(const wr::Vec3& position, const wr::Vec3& euler);
std::optional<Pose> ParsePose(std::string_view text);

std::string TransformItemToString(const wr::GameObject& object);
// Applies a transform text: nothing for a missing object or an empty text; a
// malformed text deactivates the object (a damaged record hides its object
// instead of putting it somewhere wrong). An active object with a physics
// body is moved through the body, which takes effect at the next physics
// step; otherwise the pose is set directly. Returns whether the text was
// well-formed and applied.
bool StringToSetTransform(wr::GameObject* object, std::string_view text);
// Lenient parse for car parts: both outputs zero first; false for anything
// that is not a well-formed transform text.
bool ConvertStringToVector(std::string_view text, wr::Vec3& position, wr::Vec3& rotation);

// Fuel-can amounts: one decimal, exact halves to the even neighbour, computed
// in double precision on the float (7.25 becomes 7.2).
float RoundFuel(float litres);

// Integer flags: written 1 for true; only 1 reads as true.
constexpr int FlagToInt(bool value) { return value ? 1 : 0; }
constexpr bool IntToFlag(int value) { return value == 1; }

}  // namespace game::savetext
