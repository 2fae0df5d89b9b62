#pragma once
// On-disk encoding of the preference store.
//
//   WRPREFS <version> <payload bytes> <crc32 of payload, 8 hex digits>\n
//   <payload>
//
// The payload is one entry per key, sorted by key, every field length-prefixed
// so keys and strings may hold any bytes (newlines, NULs, invalid UTF-8):
//   i <key bytes> <key> <decimal int32>\n
//   f <key bytes> <key> <IEEE-754 bits, 8 hex digits>\n
//   s <key bytes> <key> <value bytes> <value>\n
// Floats travel as raw bits so every value, NaN payloads included, comes back
// bit-exact. Decoding is strict: any deviation is damage, never a guess.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace wr {

using PrefValue = std::variant<int32_t, float, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

inline constexpr int kPrefsFormatVersion = 1;

uint32_t Crc32(std::string_view bytes);

std::string EncodePrefs(const PrefMap& values);

// Fills `out` only on success; `error` says what was wrong otherwise.
bool DecodePrefs(std::string_view bytes, PrefMap& out, std::string& error);

}  // namespace wr
