#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wr {

// UTF-8 helpers. Decoding is strict: overlong forms, surrogates, code points
// above U+10FFFF and broken sequences each decode as one U+FFFD per maximal
// invalid subpart, and never stop decoding. Encoding writes U+FFFD for a
// surrogate or a value above U+10FFFF.
std::u32string DecodeUtf8(std::string_view s);
std::string EncodeUtf8(std::u32string_view s);
void AppendUtf8(std::string& out, char32_t c);

std::string ToLower(std::string_view s);  // ASCII only
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
std::vector<std::string> Split(std::string_view s, char sep);
std::string Trim(std::string_view s);
bool StartsWith(std::string_view s, std::string_view prefix);

}  // namespace wr
