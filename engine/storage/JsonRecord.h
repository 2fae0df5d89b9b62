#pragma once
// Plain records to and from JSON text.
//
//   struct Item { std::string id; int count = 1; };
//   WR_RECORD(Item, id, count)
//   struct MissionState { int index = 0; std::vector<Item> items; wr::Vec3 pos{0}; };
//   WR_RECORD(MissionState, index, items, pos)
//
//   std::string text = wr::ToJson(state);            // {"index":0,"items":[],"pos":{...}}
//   std::string error;
//   if (!wr::FromJson(text, state, &error)) wr::Log::Warning("Save: " + error);
//
// WR_RECORD goes at namespace scope in the record's own namespace (it is found
// by argument-dependent lookup), after the struct, one line per record.
//
// Members are written by name in the order listed. Supported member types:
// bool, integers (range-checked on read), enums (as their integer value; the
// enum declares its values with WR_ENUM_VALUES and reading any other number
// fails), 
// float/double, std::string, Vec2/Vec3/Vec4 {"x","y",...}, Quat {"x","y","z","w"},
// Color {"r","g","b","a"}, std::vector of any of these, and other records.
// Floats are written as the shortest text that reads back bit-exactly;
// NaN and infinities, which JSON lacks, are written as the strings "NaN",
// "Infinity" and "-Infinity" and accepted back.
//
// Reading: members (and vector/colour components) missing from the text keep
// their current values; unknown names are ignored; a vector is replaced
// whole, its record elements starting from T{}. Malformed text or a value of
// the wrong type fails with a message naming the path ("items[2].count:
// expected an integer, got string"), and then the record is left exactly as
// it was: reading is all or nothing. Nothing throws. Text longer than
// kMaxJsonBytes or nested deeper than kMaxJsonDepth is refused before parsing,
// so a hostile save costs neither the stack nor the memory.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

// ---- field list expansion (C++20 __VA_OPT__ recursion, up to 256 members) ----
#define WR_RECORD_PARENS ()
#define WR_RECORD_EXPAND(...) \
  WR_RECORD_EXPAND4(WR_RECORD_EXPAND4(WR_RECORD_EXPAND4(WR_RECORD_EXPAND4(__VA_ARGS__))))
#define WR_RECORD_EXPAND4(...) \
  WR_RECORD_EXPAND3(WR_RECORD_EXPAND3(WR_RECORD_EXPAND3(WR_RECORD_EXPAND3(__VA_ARGS__))))
#define WR_RECORD_EXPAND3(...) \
  WR_RECORD_EXPAND2(WR_RECORD_EXPAND2(WR_RECORD_EXPAND2(WR_RECORD_EXPAND2(__VA_ARGS__))))
#define WR_RECORD_EXPAND2(...) \
  WR_RECORD_EXPAND1(WR_RECORD_EXPAND1(WR_RECORD_EXPAND1(WR_RECORD_EXPAND1(__VA_ARGS__))))
#define WR_RECORD_EXPAND1(...) __VA_ARGS__
#define WR_RECORD_FOR_EACH(macro, ...) \
  __VA_OPT__(WR_RECORD_EXPAND(WR_RECORD_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define WR_RECORD_FOR_EACH_HELPER(macro, a1, ...) \
  macro(a1) __VA_OPT__(WR_RECORD_FOR_EACH_AGAIN WR_RECORD_PARENS(macro, __VA_ARGS__))
#define WR_RECORD_FOR_EACH_AGAIN() WR_RECORD_FOR_EACH_HELPER
#define WR_RECORD_VISIT_(member) wrVisit(#member, wrRecord.member);
#define WR_ENUM_VALUE_(value) WrEnum::value,

// Declares the values an enum member of a record may hold:
//   enum class Weather { Clear, Dust, Storm };
//   WR_ENUM_VALUES(Weather, Clear, Dust, Storm)
// Same placement as WR_RECORD.
#define WR_ENUM_VALUES(Type, ...)                                       \
  [[maybe_unused]] inline constexpr const char* WrEnumName(const Type*) { \
    return #Type;                                                       \
  }                                                                     \
  [[maybe_unused]] inline constexpr auto WrEnumValues(const Type*) {   \
    using WrEnum = Type;                                                \
    return std::to_array<Type>({WR_RECORD_FOR_EACH(WR_ENUM_VALUE_, __VA_ARGS__)}); \
  }

// Declares Type as a record with the listed members.
#define WR_RECORD(Type, ...)                                                \
  [[maybe_unused]] inline constexpr const char* WrRecordName(const Type*) { \
    return #Type;                                                           \
  }                                                                         \
  template <class WrVisitor>                                                \
  void WrRecordFields(Type& wrRecord, WrVisitor&& wrVisit) {                \
    WR_RECORD_FOR_EACH(WR_RECORD_VISIT_, __VA_ARGS__)                       \
  }                                                                         \
  template <class WrVisitor>                                                \
  void WrRecordFields(const Type& wrRecord, WrVisitor&& wrVisit) {          \
    WR_RECORD_FOR_EACH(WR_RECORD_VISIT_, __VA_ARGS__)                       \
  }

namespace wr {

using JsonValue = nlohmann::ordered_json;

template <class T>
concept JsonRecordType = requires(const T* p) {
  WrRecordName(p);
};

template <class T>
concept JsonEnumType = std::is_enum_v<T> && requires(const T* p) {
  WrEnumValues(p);
};

inline constexpr size_t kMaxJsonBytes = 16u * 1024 * 1024;
inline constexpr int kMaxJsonDepth = 128;

// Whether arrays and objects in `text` nest at most `maxDepth` deep, counting
// brackets outside strings. Cheap and without recursion, for use before any
// recursive parse of text from outside the game.
bool JsonNestingWithin(std::string_view text, int maxDepth);

namespace json_detail {

// Non-template helpers (JsonRecord.cpp).
JsonValue WriteFloat(double v, bool singlePrecision);
bool ReadFloat(const JsonValue& j, double& out, bool singlePrecision, std::string& error);
std::string TypeName(const JsonValue& j);
bool ParseText(std::string_view text, JsonValue& out, std::string& error);
std::string Dump(const JsonValue& j, int indent);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
inline constexpr bool kDependentFalse = false;

// The integer type an integral or enum member is stored as.
template <class T, bool = std::is_enum_v<T>>
struct StoredInt {
  using type = T;
};
template <class T>
struct StoredInt<T, true> {
  using type = std::underlying_type_t<T>;
};

template <class T>
JsonValue Write(const T& v);
template <class T>
bool Read(const JsonValue& j, T& v, const std::string& path, std::string& error);

template <class Components>
JsonValue WriteComponents(const Components& comps) {
  JsonValue out = JsonValue::object();
  for (const auto& [name, value] : comps) out[name] = WriteFloat(value, true);
  return out;
}

// Reads the named float components of an object, each optional.
template <size_t N>
bool ReadComponents(const JsonValue& j, const char* const (&names)[N], float* const (&slots)[N],
                    const std::string& path, std::string& error) {
  if (!j.is_object()) {
    error = path + ": expected an object, got " + TypeName(j);
    return false;
  }
  float staged[N];
  for (size_t i = 0; i < N; ++i) {
    staged[i] = *slots[i];
    auto it = j.find(names[i]);
    if (it == j.end()) continue;
    double d = 0;
    std::string why;
    if (!ReadFloat(*it, d, true, why)) {
      error = path;
      error.append(".").append(names[i]).append(": ").append(why);
      return false;
    }
    staged[i] = static_cast<float>(d);
  }
  for (size_t i = 0; i < N; ++i) *slots[i] = staged[i];
  return true;
}

template <class T>
JsonValue Write(const T& v) {
  if constexpr (JsonRecordType<T>) {
    JsonValue out = JsonValue::object();
    WrRecordFields(v, [&out](const char* name, const auto& member) { out[name] = Write(member); });
    return out;
  } else if constexpr (std::is_enum_v<T>) {
    return JsonValue(static_cast<std::underlying_type_t<T>>(v));
  } else if constexpr (std::is_integral_v<T> || std::is_same_v<T, std::string>) {
    return JsonValue(v);  // bool is integral and stays a JSON boolean
  } else if constexpr (std::is_floating_point_v<T>) {
    static_assert(sizeof(T) <= sizeof(double), "long double is not supported");
    return WriteFloat(static_cast<double>(v), std::is_same_v<T, float>);
  } else if constexpr (std::is_same_v<T, Vec2>) {
    return WriteComponents(std::initializer_list<std::pair<const char*, float>>{{"x", v.x}, {"y", v.y}});
  } else if constexpr (std::is_same_v<T, Vec3>) {
    return WriteComponents(
        std::initializer_list<std::pair<const char*, float>>{{"x", v.x}, {"y", v.y}, {"z", v.z}});
  } else if constexpr (std::is_same_v<T, Vec4> || std::is_same_v<T, Quat>) {
    return WriteComponents(
        std::initializer_list<std::pair<const char*, float>>{{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}});
  } else if constexpr (std::is_same_v<T, Color>) {
    return WriteComponents(
        std::initializer_list<std::pair<const char*, float>>{{"r", v.r}, {"g", v.g}, {"b", v.b}, {"a", v.a}});
  } else if constexpr (IsVector<T>::value) {
    JsonValue out = JsonValue::array();
    for (const auto& e : v) out.push_back(Write(static_cast<const typename T::value_type&>(e)));
    return out;
  } else {
    static_assert(kDependentFalse<T>, "type cannot be written as JSON; declare it with WR_RECORD");
  }
}

// On failure `v` may be partly written; the public entry points read into a
// copy, so callers never see that.
template <class T>
bool Read(const JsonValue& j, T& v, const std::string& path, std::string& error) {
  if constexpr (JsonRecordType<T>) {
    if (!j.is_object()) {
      error = (path.empty() ? std::string(WrRecordName(static_cast<const T*>(nullptr))) : path) +
              ": expected an object, got " + TypeName(j);
      return false;
    }
    bool ok = true;
    WrRecordFields(v, [&](const char* name, auto& member) {
      if (!ok) return;
      auto it = j.find(name);
      if (it == j.end()) return;
      ok = Read(*it, member, path.empty() ? std::string(name) : path + "." + name, error);
    });
    return ok;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) {
      error = path + ": expected a boolean, got " + TypeName(j);
      return false;
    }
    v = j.get<bool>();
    return true;
  } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
    static_assert(!std::is_enum_v<T> || JsonEnumType<T>,
                  "an enum read from JSON must list its values with WR_ENUM_VALUES");
    using Int = typename StoredInt<T>::type;
    bool fits = false;
    Int n = 0;
    if (j.is_number_unsigned()) {
      auto u = j.get<uint64_t>();
      fits = std::in_range<Int>(u);
      n = static_cast<Int>(u);
    } else if (j.is_number_integer()) {
      auto i = j.get<int64_t>();
      fits = std::in_range<Int>(i);
      n = static_cast<Int>(i);
    } else {
      error = path + ": expected an integer, got " + TypeName(j);
      return false;
    }
    if (!fits) {
      error = path + ": " + j.dump() + " is out of range";
      return false;
    }
    if constexpr (std::is_enum_v<T>) {
      // Any other number would be a value no code handles.
      constexpr auto values = WrEnumValues(static_cast<const T*>(nullptr));
      if (std::find(values.begin(), values.end(), static_cast<T>(n)) == values.end()) {
        error = path + ": " + j.dump() + " is not a value of " + WrEnumName(static_cast<const T*>(nullptr));
        return false;
      }
    }
    v = static_cast<T>(n);
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    double d = 0;
    std::string why;
    if (!ReadFloat(j, d, std::is_same_v<T, float>, why)) {
      error = path + ": " + why;
      return false;
    }
    v = static_cast<T>(d);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) {
      error = path + ": expected a string, got " + TypeName(j);
      return false;
    }
    v = j.get<std::string>();
    return true;
  } else if constexpr (std::is_same_v<T, Vec2>) {
    return ReadComponents(j, {"x", "y"}, {&v.x, &v.y}, path, error);
  } else if constexpr (std::is_same_v<T, Vec3>) {
    return ReadComponents(j, {"x", "y", "z"}, {&v.x, &v.y, &v.z}, path, error);
  } else if constexpr (std::is_same_v<T, Vec4> || std::is_same_v<T, Quat>) {
    return ReadComponents(j, {"x", "y", "z", "w"}, {&v.x, &v.y, &v.z, &v.w}, path, error);
  } else if constexpr (std::is_same_v<T, Color>) {
    return ReadComponents(j, {"r", "g", "b", "a"}, {&v.r, &v.g, &v.b, &v.a}, path, error);
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) {
      error = path + ": expected an array, got " + TypeName(j);
      return false;
    }
    T out;
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      typename T::value_type e{};
      if (!Read(j[i], e, path + "[" + std::to_string(i) + "]", error)) return false;
      out.push_back(std::move(e));
    }
    v = std::move(out);
    return true;
  } else {
    static_assert(kDependentFalse<T>, "type cannot be read from JSON; declare it with WR_RECORD");
  }
}

}  // namespace json_detail

// The record as a JSON tree, for embedding in a larger document.
template <JsonRecordType T>
JsonValue ToJsonValue(const T& record) {
  return json_detail::Write(record);
}

// Compact text by default; indent >= 0 pretty-prints with that many spaces.
template <JsonRecordType T>
std::string ToJson(const T& record, int indent = -1) {
  return json_detail::Dump(ToJsonValue(record), indent);
}

// All or nothing: on failure `record` is untouched and `error` (if given)
// holds a message for the log.
template <JsonRecordType T>
bool FromJsonValue(const JsonValue& j, T& record, std::string* error = nullptr) {
  T staged = record;
  std::string why;
  if (!json_detail::Read(j, staged, std::string(), why)) {
    if (error) *error = std::move(why);
    return false;
  }
  record = std::move(staged);
  return true;
}

template <JsonRecordType T>
bool FromJson(std::string_view text, T& record, std::string* error = nullptr) {
  JsonValue j;
  std::string why;
  if (!json_detail::ParseText(text, j, why)) {
    if (error) *error = std::move(why);
    return false;
  }
  return FromJsonValue(j, record, error);
}

}  // namespace wr
