/*
 * Turns the program's arguments into a filled settings struct or one error message. A single pass
 * goes from left to right, and each option checks its value before storing it, so a repeated
 * option overrides the earlier one, while a second script is refused. Parsing stops at the first
 * error, with the options before it already stored, so the output should not be used after a
 * failure.
 */
#include "engine/app/CommandLine.h"

#include <charconv>
#include <climits>
#include <string_view>

namespace wr {
namespace {

// Keeps the fixed frame time at one millisecond or longer.
constexpr int kMaxFps = 1000;
// Surface sizes, pixels per side: a tiny test surface up to an 8K screen.
constexpr int kMinSize = 16;
constexpr int kMaxSize = 8192;

// A whole decimal number, nothing before or after it.
bool WholeNumber(std::string_view s, long long lo, long long hi, long long& out) {
  if (s.empty()) return false;
  // from_chars takes no leading space or plus sign and reports overflow. It stops at the first odd
  // character, so "60x" fails the end check. An out-of-range number is still written to `out`,
  // which is why callers must test the result.
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= lo && out <= hi;
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, const CommandLineSpec& spec, CommandLine& out,
                      std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // The option's value; a missing one, or another option in its place,
    // is an error rather than a silent default. "-5" is a (bad) value.
    auto value = [&](std::string& v) {
      const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
      // A lone "-" passes as a value, as does "-5", which the number checks then refuse.
      bool option = next && next[0] == '-' && next[1] != '\0' && !(next[1] >= '0' && next[1] <= '9');
      if (!next || next[0] == '\0' || option) {
        error = a + " needs a value";
        return false;
      }
      // Advances the loop's own index, so the value is not read again as an option.
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      out.config.platform.mode = PlatformConfig::Headless;
    } else if (a == "--offscreen") {
      out.config.platform.mode = PlatformConfig::Offscreen;
    } else if (a == "--window") {
      out.config.platform.mode = PlatformConfig::Window;
    } else if (a == "--data") {
      if (!value(v)) return false;
      out.config.dataFolder = v;
    } else if (a == "--scene") {
      if (!value(v)) return false;
      out.config.firstScene = v;
    } else if (a == "--fps") {
      long long fps = 0;
      if (!value(v)) return false;
      if (!WholeNumber(v, 1, kMaxFps, fps)) {
        error = "--fps needs a whole number from 1 to " + std::to_string(kMaxFps) + ", not '" + v + "'";
        return false;
      }
      // Any value above zero replaces the measured frame time: 50 gives 0.02 seconds a frame.
      out.config.fixedFrameTime = 1.0f / static_cast<float>(fps);
    } else if (a == "--size") {
      if (!value(v)) return false;
      size_t x = v.find('x');
      long long w = 0, h = 0;
      // Splits at the first 'x': "1280x720" gives 1280 and 720. "800x" leaves an empty height and
      // "1x2x3" a height of "2x3", and both are refused.
      if (x == std::string::npos || !WholeNumber(std::string_view(v).substr(0, x), kMinSize, kMaxSize, w) ||
          !WholeNumber(std::string_view(v).substr(x + 1), kMinSize, kMaxSize, h)) {
        error = "--size needs WIDTHxHEIGHT, each a whole number from " + std::to_string(kMinSize) + " to " +
                std::to_string(kMaxSize) + ", not '" + v + "'";
        return false;
      }
      PlatformConfig& p = out.config.platform;
      // Both size pairs are set, since the mode option may come later on the line.
      p.width = p.headlessWidth = static_cast<int>(w);
      p.height = p.headlessHeight = static_cast<int>(h);
      p.explicitSize = true;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // Parsed apart from WholeNumber, whose signed result could not hold the upper half of the
      // seed range.
      unsigned long long seed = 0;
      auto r = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size()) {
        error = "--seed needs a whole number from 0 to 18446744073709551615, not '" + v + "'";
        return false;
      }
      out.config.seed = seed;
      out.seedGiven = true;
    } else if (a == "--frames" && spec.frames) {
      // Where the spec does not enable an option, its branch is passed over and the argument ends
      // up as unknown.
      long long n = 0;
      if (!value(v)) return false;
      if (!WholeNumber(v, 1, INT_MAX, n)) {
        error = "--frames needs a whole number from 1 to " + std::to_string(INT_MAX) + ", not '" + v + "'";
        return false;
      }
      out.frames = static_cast<int>(n);
    } else if (a == "--screenshot" && spec.screenshot) {
      if (!value(v)) return false;
      out.screenshot = v;
    } else if (a == "--quiet" && spec.quiet) {
      out.quiet = true;
    } else if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (spec.script && (a == "-" || a[0] != '-')) {
      if (!out.script.empty()) {
        error = "only one script, not also '" + a + "'";
        return false;
      }
      out.script = a;
    } else {
      error = "unknown argument " + a;
      return false;
    }
  }
  // Checked after the loop because the script may stand anywhere among the options. Asking for
  // help lifts the requirement.
  if (spec.script && out.script.empty() && !out.help) {
    error = "no script given";
    return false;
  }
  return true;
}

}  // namespace wr
