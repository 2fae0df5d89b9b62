#include "engine/storage/JsonRecord.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace wr {

bool JsonNestingWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;  // the escaped character cannot end the string
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace wr

namespace wr::json_detail {

JsonValue WriteFloat(double v, bool singlePrecision) {
  if (std::isnan(v)) return JsonValue("NaN");
  if (std::isinf(v)) return JsonValue(v > 0 ? "Infinity" : "-Infinity");
  if (!singlePrecision) return JsonValue(v);
  // The JSON tree holds doubles, and printing (double)0.1f would give
  // 0.10000000149011612. Instead hold the double nearest the float's shortest
  // text, which prints as "0.1" — unless that double would round to a
  // different float (decimal -> double -> float can round twice), in which
  // case the exact widening is the safe choice.
  const auto f = static_cast<float>(v);
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  double shortest = 0;
  std::from_chars(buf, r.ptr, shortest);
  const auto back = static_cast<float>(shortest);
  if (std::bit_cast<uint32_t>(back) == std::bit_cast<uint32_t>(f)) return JsonValue(shortest);
  return JsonValue(static_cast<double>(f));
}

bool ReadFloat(const JsonValue& j, double& out, bool singlePrecision, std::string& error) {
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "NaN") {
      out = std::numeric_limits<double>::quiet_NaN();
      return true;
    }
    if (s == "Infinity" || s == "-Infinity") {
      out = s[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
      return true;
    }
    error = "expected a number, got string \"" + s + "\"";
    return false;
  }
  if (!j.is_number()) {
    error = "expected a number, got " + TypeName(j);
    return false;
  }
  double d = j.get<double>();
  if (singlePrecision && std::isinf(static_cast<float>(d))) {
    error = j.dump() + " is out of range for a float";
    return false;
  }
  out = d;
  return true;
}

std::string TypeName(const JsonValue& j) {
  return j.type_name();
}

bool ParseText(std::string_view text, JsonValue& out, std::string& error) {
  if (text.size() > kMaxJsonBytes) {
    error = "JSON text of " + std::to_string(text.size()) + " bytes is larger than " +
            std::to_string(kMaxJsonBytes);
    return false;
  }
  if (!JsonNestingWithin(text, kMaxJsonDepth)) {
    error = "JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }
  try {
    out = JsonValue::parse(text);
    return true;
  } catch (const std::exception& e) {
    error = std::string("malformed JSON: ") + e.what();
    return false;
  }
}

std::string Dump(const JsonValue& j, int indent) {
  // Strings are kept as given; invalid UTF-8 becomes U+FFFD rather than throwing.
  return j.dump(indent, ' ', false, JsonValue::error_handler_t::replace);
}

}  // namespace wr::json_detail
