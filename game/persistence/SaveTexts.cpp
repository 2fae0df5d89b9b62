#include "game/persistence/SaveTexts.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace game::savetext {

namespace {

// Splits text on sep into exactly n fields; false when the count differs.
template <size_t N>
bool SplitExactly(std::string_view text, char sep, std::array<std::string_view, N>& out) {
  size_t field = 0;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(sep, start);
    if (field == N) return false;
    out[field++] = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return field == N;
}

}  // namespace

std::string NumberToString(float value) {
  if (value == 0.0f) return std::signbit(value) ? "-0" : "0";
  // The shortest digits come from the scientific form ("d.ddde±XX"); the
  // positional form is laid out from them, so that 999999872 (the float
  // nearest 999999900) is written 999999900 and not with all its digits.
  std::array<char, 64> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
  if (ec != std::errc()) return "0";
  std::string sci(buf.data(), end);
  size_t e = sci.find('e');
  if (e == std::string::npos) return sci;
  float magnitude = std::fabs(value);
  if (magnitude < 0.0001f || magnitude >= 1e9f) {
    sci[e] = 'E';
    return sci;
  }
  int exponent = std::stoi(sci.substr(e + 1));
  std::string digits;
  bool negative = sci[0] == '-';
  for (size_t i = negative ? 1 : 0; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  std::string text = negative ? "-" : "";
  int n = static_cast<int>(digits.size());
  if (exponent < 0) {
    text += "0.";
    text.append(static_cast<size_t>(-exponent - 1), '0');
    text += digits;
  } else if (exponent >= n - 1) {
    text += digits;
    text.append(static_cast<size_t>(exponent - (n - 1)), '0');
  } else {
    text += digits.substr(0, static_cast<size_t>(exponent) + 1);
    text += '.';
    text += digits.substr(static_cast<size_t>(exponent) + 1);
  }
  return text;
}

std::optional<float> ParseNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // from_chars takes no '+' and no whitespace, which is what we want; it
  // does take "nan", "inf" and hex-less infinities, which we refuse below.
  const char* first = text.data();
  const char* last = text.data() + text.size();
  float value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::string Vec3ToString(const wr::Vec3& v) {
  return NumberToString(v.x) + "|" + NumberToString(v.y) + "|" + NumberToString(v.z);
}

std::optional<wr::Vec3> ParseVec3(std::string_view text) {
  std::array<std::string_view, 3> fields;
  if (text.empty() || !SplitExactly(text, '|', fields)) return std::nullopt;
  wr::Vec3 v;
  for (int i = 0; i < 3; ++i) {
    std::optional<float> n = ParseNumber(fields[i]);
    if (!n) return std::nullopt;
    v[i] = *n;
  }
  return v;
}

wr::Vec3 StringToVec3(std::string_view text) { return ParseVec3(text).value_or(wr::Vec3(0)); }

std::string PoseToString(const wr::Vec3& position, const wr::Vec3& euler) {
  return Vec3ToString(position) + "#" + Vec3ToString(euler);
}

std::optional<Pose> ParsePose(std::string_view text) {
  std::array<std::string_view, 2> parts;
  if (text.empty() || !SplitExactly(text, '#', parts)) return std::nullopt;
  std::optional<wr::Vec3> position = ParseVec3(parts[0]);
  std::optional<wr::Vec3> euler = ParseVec3(parts[1]);
  if (!position || !euler) return std::nullopt;
  return Pose{*position, *euler};
}

std::string TransformItemToString(const wr::GameObject& object) {
  const wr::Transform& t = object.transform();
  // A pose has no use for negative zeros (the engine reports -0 angles);
  // adding +0 turns them into plain zeros.
  return PoseToString(t.Position() + wr::Vec3(0.0f), t.EulerAngles() + wr::Vec3(0.0f));
}

bool StringToSetTransform(wr::GameObject* object, std::string_view text) {
  if (!object || text.empty()) return false;
  std::optional<Pose> pose = ParsePose(text);
  if (!pose) {
    object->SetActive(false);
    return false;
  }
  wr::Quat rotation = wr::QuatFromEuler(pose->euler);
  wr::Rigidbody* body = object->GetComponent<wr::Rigidbody>();
  if (body && object->ActiveSelf()) {
    body->MovePosition(pose->position);
    body->MoveRotation(rotation);
  } else {
    object->transform().SetPositionAndRotation(pose->position, rotation);
  }
  return true;
}

bool ConvertStringToVector(std::string_view text, wr::Vec3& position, wr::Vec3& rotation) {
  position = wr::Vec3(0);
  rotation = wr::Vec3(0);
  std::optional<Pose> pose = ParsePose(text);
  if (!pose) return false;
  position = pose->position;
  rotation = pose->euler;
  return true;
}

float RoundFuel(float litres) {
  // A float times ten is exact in double (24 + 4 bits), so the only rounding
  // is the explicit one below and the final narrowing.
  double scaled = static_cast<double>(litres) * 10.0;
  if (!std::isfinite(scaled)) return litres;
  double lower = std::floor(scaled);
  double diff = scaled - lower;
  double rounded = lower;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(lower, 2.0) != 0.0)) rounded = lower + 1.0;
  return static_cast<float>(rounded / 10.0);
}

}  // namespace game::savetext
