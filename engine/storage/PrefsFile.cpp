/*
 * Converts a preference map to one self-checking byte string and back. Encoding builds a payload
 * of text entries, then prefixes a header line carrying format version, payload length and CRC-32.
 * Decoding verifies those three in that order before it parses the first entry. Entries collect in
 * a local map that replaces the caller's only after the last one parses, so a failed decode leaves
 * that map untouched and puts the reason in the error string.
 */
#include "engine/storage/PrefsFile.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdio>

namespace wr {
namespace {

constexpr std::string_view kMagic = "WRPREFS";

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    // One step per bit of the index, low bit first, with the reflected CRC-32 polynomial; Crc32
    // must therefore shift right as well.
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr auto kCrcTable = MakeCrcTable();

void AppendNumber(std::string& out, uint64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendHex8(std::string& out, uint32_t v) {
  // Eight digits plus the terminator, which the append drops. Zero padding matters because Hex8
  // takes exactly eight digits: 31 becomes 0000001f.
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  out.append(buf, 8);
}

// Cursor over the payload; every read either consumes exactly what it expects
// or fails, so a truncated or shifted file cannot decode into something else.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  bool AtEnd() const { return pos_ == s_.size(); }

  bool Char(char c) {
    if (pos_ >= s_.size() || s_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool Any(char& c) {
    if (pos_ >= s_.size()) return false;
    c = s_[pos_++];
    return true;
  }
  // Digits only: no sign, no leading '+', no whitespace.
  bool Unsigned(uint64_t& v) {
    const char* b = s_.data() + pos_;
    const char* e = s_.data() + s_.size();
    if (b == e || *b < '0' || *b > '9') return false;
    auto r = std::from_chars(b, e, v);
    // A number too large for 64 bits fails here with the cursor unmoved. Parsing stops at the
    // first non-digit, leaving the separator for the caller to check.
    if (r.ec != std::errc()) return false;
    pos_ += static_cast<size_t>(r.ptr - b);
    return true;
  }
  bool Int32(int32_t& v) {
    const char* b = s_.data() + pos_;
    const char* e = s_.data() + s_.size();
    if (b == e || !(*b == '-' || (*b >= '0' && *b <= '9'))) return false;
    // A lone minus sign passes the test above but fails here, as does 2147483648, one past the
    // largest int32_t.
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc()) return false;
    pos_ += static_cast<size_t>(r.ptr - b);
    return true;
  }
  bool Hex8(uint32_t& v) {
    if (s_.size() - pos_ < 8) return false;
    const char* b = s_.data() + pos_;
    for (int i = 0; i < 8; ++i) {
      char c = b[i];
      // from_chars would also take uppercase digits; only the lowercase form that AppendHex8
      // writes is accepted.
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    auto r = std::from_chars(b, b + 8, v, 16);
    if (r.ec != std::errc() || r.ptr != b + 8) return false;
    pos_ += 8;
    return true;
  }
  bool Bytes(size_t n, std::string_view& out) {
    // pos_ never passes the end, so the subtraction cannot wrap, whereas pos_ + n could for a huge
    // n. The result is a view into the source, not a copy.
    if (s_.size() - pos_ < n) return false;
    out = s_.substr(pos_, n);
    pos_ += n;
    return true;
  }
  // Length-prefixed field: "<n> <n bytes>".
  bool Field(std::string_view& out) {
    uint64_t n = 0;
    // The size test comes before the cast, so a 32-bit size_t cannot cut 4294967297 down to 1.
    return Unsigned(n) && Char(' ') && n <= s_.size() && Bytes(static_cast<size_t>(n), out);
  }
  size_t Pos() const { return pos_; }

 private:
  std::string_view s_;
  size_t pos_ = 0;
};

bool DecodePayload(std::string_view payload, PrefMap& out, std::string& error) {
  Reader r(payload);
  PrefMap values;
  while (!r.AtEnd()) {
    size_t entryStart = r.Pos();
    char type = 0;
    std::string_view key;
    if (!r.Any(type) || !r.Char(' ') || !r.Field(key) || !r.Char(' ')) {
      error = "bad entry header at payload byte " + std::to_string(entryStart);
      return false;
    }
    PrefValue value;
    bool ok = false;
    if (type == 'i') {
      int32_t v = 0;
      ok = r.Int32(v);
      value = v;
    } else if (type == 'f') {
      uint32_t bits = 0;
      ok = r.Hex8(bits);
      value = std::bit_cast<float>(bits);
    } else if (type == 's') {
      std::string_view v;
      ok = r.Field(v);
      value = std::string(v);
    } else {
      error = "unknown entry type at payload byte " + std::to_string(entryStart);
      return false;
    }
    // Catches a failed read of any of the three types, and also trailing junk: for 42x, Int32
    // stops at the x and the newline test fails.
    if (!ok || !r.Char('\n')) {
      error = "bad value at payload byte " + std::to_string(entryStart);
      return false;
    }
    // emplace keeps the first value, so without this test a repeated key would silently lose its
    // second one.
    if (!values.emplace(std::string(key), std::move(value)).second) {
      error = "duplicate key at payload byte " + std::to_string(entryStart);
      return false;
    }
  }
  out = std::move(values);
  return true;
}

}  // namespace

uint32_t Crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string EncodePrefs(const PrefMap& values) {
  std::string payload;
  for (const auto& [key, value] : values) {
    // Indexed by the variant's alternative, so this order must match PrefValue's. An int entry
    // reads "i 5 score 42".
    static constexpr char kTypeChar[] = {'i', 'f', 's'};
    payload += kTypeChar[value.index()];
    payload += ' ';
    AppendNumber(payload, key.size());
    payload += ' ';
    payload += key;
    payload += ' ';
    if (const auto* i = std::get_if<int32_t>(&value)) {
      char buf[16];
      auto r = std::to_chars(buf, buf + sizeof buf, *i);
      payload.append(buf, r.ptr);
    } else if (const auto* f = std::get_if<float>(&value)) {
      // Storing the bits rather than decimal text brings back -0.0 and NaN payloads exactly; 1.0f
      // is written as 3f800000.
      AppendHex8(payload, std::bit_cast<uint32_t>(*f));
    } else {
      const auto& s = std::get<std::string>(value);
      AppendNumber(payload, s.size());
      payload += ' ';
      payload += s;
    }
    payload += '\n';
  }

  std::string out;
  // The header has 19 fixed bytes, leaving 21 for the two numbers before the string would have to
  // grow.
  out.reserve(payload.size() + 40);
  out += kMagic;
  out += ' ';
  AppendNumber(out, kPrefsFormatVersion);
  out += ' ';
  AppendNumber(out, payload.size());
  out += ' ';
  AppendHex8(out, Crc32(payload));
  out += '\n';
  out += payload;
  return out;
}

bool DecodePrefs(std::string_view bytes, PrefMap& out, std::string& error) {
  if (bytes.empty()) {
    error = "file is empty";
    return false;
  }
  Reader r(bytes);
  std::string_view magic;
  if (!r.Bytes(kMagic.size(), magic) || magic != kMagic || !r.Char(' ')) {
    error = "not a preference file";
    return false;
  }
  uint64_t version = 0, size = 0;
  uint32_t crc = 0;
  if (!r.Unsigned(version) || !r.Char(' ')) {
    error = "bad header";
    return false;
  }
  // Tested before the remaining fields, so a file with another version is reported as such even if
  // the rest of its header differs.
  if (version != kPrefsFormatVersion) {
    error = "unsupported format version " + std::to_string(version);
    return false;
  }
  if (!r.Unsigned(size) || !r.Char(' ') || !r.Hex8(crc) || !r.Char('\n')) {
    error = "bad header";
    return false;
  }
  std::string_view payload = bytes.substr(r.Pos());
  if (payload.size() != size) {
    error = "payload is " + std::to_string(payload.size()) + " bytes, header says " + std::to_string(size) +
            " (truncated or extended)";
    return false;
  }
  // Catches damage that would still parse, such as one changed letter inside a string value.
  if (Crc32(payload) != crc) {
    error = "checksum mismatch";
    return false;
  }
  return DecodePayload(payload, out, error);
}

}  // namespace wr
