/*
 * Turns the bytes of a WAV file into a mono 16-bit AudioClip. LoadWavFile reads the whole file
 * into memory and hands it to DecodeWav, which walks the chunks, has ParseFormat check the format
 * and passes the sample bytes to MixToMono. The format must be known before the samples are
 * reached, so a data chunk ahead of fmt is refused. Failures are logged and end in an empty clip.
 */
#include "engine/audio/Wav.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/core/Log.h"

namespace wr {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;

// Builds the value byte by byte, low byte first, so neither host byte order nor the alignment of p
// matters. The caller must have checked that two bytes are there.
uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
bool Tag(const uint8_t* p, const char* tag) {
  return std::memcmp(p, tag, 4) == 0;
}

struct Format {
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;
  int blockAlign = 0;
};

// Null with `error` set when the fmt chunk is unusable.
std::optional<Format> ParseFormat(std::span<const uint8_t> chunk, std::string& error) {
  if (chunk.size() < 16) {
    error = "fmt chunk is too short";
    return std::nullopt;
  }
  uint16_t tag = U16(&chunk[0]);
  if (tag == kFormatExtensible) {
    // WAVEFORMATEXTENSIBLE: the real format is the first two bytes of the
    // sub-format GUID at offset 24.
    if (chunk.size() < 40) {
      error = "extensible fmt chunk is too short";
      return std::nullopt;
    }
    tag = U16(&chunk[24]);
  }
  if (tag != kFormatPcm) {
    error = "format " + std::to_string(tag) + " is not integer PCM";
    return std::nullopt;
  }
  Format f;
  f.channels = U16(&chunk[2]);
  // Capped before the cast so that a huge unsigned rate can't turn negative as an int; the range
  // check below then sees a positive number.
  f.sampleRate = static_cast<int>(std::min<uint32_t>(U32(&chunk[4]), 1u << 30));
  f.blockAlign = U16(&chunk[12]);
  f.bits = U16(&chunk[14]);
  if (f.channels < 1 || f.channels > kMaxChannels) {
    error = std::to_string(f.channels) + " channels are not supported";
    return std::nullopt;
  }
  if (f.bits != 8 && f.bits != 16) {
    error = std::to_string(f.bits) + "-bit samples are not supported";
    return std::nullopt;
  }
  // Stereo 16-bit must give 2 * 16 / 8 = 4. MixToMono relies on this match: it divides by
  // blockAlign and steps through the samples without bounds checks.
  if (f.blockAlign != f.channels * f.bits / 8) {
    error = "block align " + std::to_string(f.blockAlign) + " does not match the format";
    return std::nullopt;
  }
  if (f.sampleRate < AudioClip::kMinSampleRate || f.sampleRate > AudioClip::kMaxSampleRate) {
    error = "sample rate " + std::to_string(f.sampleRate) + " is not supported";
    return std::nullopt;
  }
  return f;
}

// Averages the channels of each interleaved frame, dropping a partial frame at the end. Eight
// channels at -32768 sum to -262144, well inside int, and the average fits 16 bits again.
std::vector<int16_t> MixToMono(std::span<const uint8_t> data, const Format& f) {
  const size_t frames = data.size() / static_cast<size_t>(f.blockAlign);
  std::vector<int16_t> out(frames);
  const uint8_t* p = data.data();
  for (size_t i = 0; i < frames; ++i) {
    int sum = 0;
    for (int c = 0; c < f.channels; ++c) {
      if (f.bits == 8) {
        // Maps 0 to -32768, 128 to 0 and 255 to 32512.
        sum += (static_cast<int>(*p) - 128) * 256;  // 8-bit WAV is unsigned
        p += 1;
      } else {
        sum += static_cast<int16_t>(U16(p));
        p += 2;
      }
    }
    out[i] = static_cast<int16_t>(sum / f.channels);
  }
  return out;
}

}  // namespace

AudioClip DecodeWav(std::span<const uint8_t> bytes, std::string name) {
  auto fail = [&](const std::string& why) {
    Log::Error("Audio: cannot load WAV '" + name + "': " + why);
    return AudioClip();
  };
  if (bytes.size() < 12 || !Tag(&bytes[0], "RIFF") || !Tag(&bytes[8], "WAVE"))
    return fail("not a RIFF/WAVE file");

  std::optional<Format> format;
  std::span<const uint8_t> data;
  bool haveData = false;
  size_t pos = 12;
  // Needs a full 8-byte chunk header, so body never exceeds bytes.size() and the subtraction below
  // can't wrap. Fewer than 8 trailing bytes are ignored.
  while (pos + 8 <= bytes.size()) {
    const uint8_t* header = &bytes[pos];
    const size_t size = U32(header + 4);
    const size_t body = pos + 8;
    if (size > bytes.size() - body) {
      return fail("chunk '" + std::string(reinterpret_cast<const char*>(header), 4) +
                  "' runs past the end of the file");
    }
    const auto chunk = bytes.subspan(body, size);
    if (Tag(header, "fmt ")) {
      std::string error;
      format = ParseFormat(chunk, error);
      if (!format) return fail(error);
    } else if (Tag(header, "data")) {
      if (!format) return fail("data chunk comes before the fmt chunk");
      // Only a view into bytes, which must stay alive until MixToMono has run. Chunks after the
      // first data chunk are not looked at.
      data = chunk;
      haveData = true;
      break;
    }
    // Chunks are padded to an even length.
    pos = body + size + (size & 1);
  }
  if (!format) return fail("no fmt chunk");
  if (!haveData) return fail("no data chunk");
  if (data.size() < static_cast<size_t>(format->blockAlign)) return fail("no samples");
  // With a block align of 4, 10 bytes give two frames and 2 leftover bytes.
  if (data.size() % static_cast<size_t>(format->blockAlign) != 0) {
    Log::Warning("Audio: WAV '" + name + "' ends in a partial frame; dropped it");
  }
  return AudioClip(std::move(name), MixToMono(data, *format), format->sampleRate);
}

// The path doubles as the clip's name and so appears in decoding errors.
AudioClip LoadWavFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Audio: cannot open WAV '" + path + "'");
    return {};
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    Log::Error("Audio: cannot read WAV '" + path + "'");
    return {};
  }
  return DecodeWav(bytes, path);
}

}  // namespace wr
