/*
 * Builds small WAV files in memory, byte by byte, and checks what the decoder makes of them. The
 * helpers stack up: integers and tags go into chunks, and Riff wraps a list of chunks into a
 * complete file. Good layouts must come out as mono 16-bit samples, a ragged end costs only a
 * warning, and bad files must give an empty clip plus a logged error. The last test writes such a
 * file to disk and loads it by path.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/Wav.h"
#include "engine/core/Log.h"

namespace wr {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first, as RIFF requires, and drops anything above bit 15.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, so 0x11223344 is stored as 44 33 22 11.
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}
void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}
// The size field holds the unpadded length, and the pad byte after an odd body is not counted: a
// 3-byte body is stored with size 3 but takes 4 bytes.
void PutChunk(Bytes& b, const char* tag, const Bytes& body) {
  PutTag(b, tag);
  Put32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() % 2) b.push_back(0);
}

// The defaults describe 16-bit mono PCM at 22050 Hz, so a case spells out only the fields up to
// the last one it changes.
struct Fmt {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  int blockAlign = -1;  // -1: derived
};

Bytes FmtBody(const Fmt& f) {
  Bytes b;
  // Bytes per frame: 2 channels of 16 bits give 4. An explicit value, even 0, is written as given
  // so that a test can make the header contradict itself.
  const uint16_t align = f.blockAlign >= 0 ? static_cast<uint16_t>(f.blockAlign) : f.channels * f.bits / 8;
  Put16(b, f.format);
  Put16(b, f.channels);
  Put32(b, f.rate);
  Put32(b, f.rate * align);
  Put16(b, align);
  Put16(b, f.bits);
  return b;
}

// The outer size covers the WAVE tag and the chunks but not the 8 bytes of RIFF tag and size.
// Chunks are written in the given order, which lets a case put data before fmt.
Bytes Riff(const std::vector<std::pair<const char*, Bytes>>& chunks) {
  Bytes body;
  PutTag(body, "WAVE");
  for (const auto& [tag, data] : chunks) PutChunk(body, tag, data);
  Bytes out;
  PutTag(out, "RIFF");
  Put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The cast keeps the two's complement bits: -5 becomes 0xFFFB and is stored as FB FF.
Bytes Pcm16(std::initializer_list<int16_t> values) {
  Bytes b;
  for (int16_t v : values) Put16(b, static_cast<uint16_t>(v));
  return b;
}

std::vector<int16_t> SamplesOf(const AudioClip& c) {
  return {c.Samples().begin(), c.Samples().end()};
}

TEST(DecodeWav, DecodesPcmLayoutsToMono16) {
  struct Case {
    const char* what;
    Bytes file;
    int rate;
    std::vector<int16_t> samples;
  };
  // The real format tag sits in the extension, whose 22 bytes are 2 for valid bits, 4 for the mask
  // and 16 for the GUID.
  Bytes extensible = FmtBody({0xFFFE, 1, 11025, 16});
  Put16(extensible, 22);  // cbSize
  Put16(extensible, 16);  // valid bits
  Put32(extensible, 4);   // channel mask
  Put16(extensible, 1);   // sub-format GUID starts with the PCM tag
  // The PCM tag filled 2 of the 16 GUID bytes; zeros fill the other 14.
  extensible.resize(extensible.size() + 14, 0);
  // Stereo frames are averaged: (1000 - 3000) / 2 is -1000. Unsigned 8-bit samples are centred on
  // 128 and scaled by 256, so 255 gives 127 * 256 = 32512, and the stereo pair 128, 192 gives (0 +
  // 16384) / 2 = 8192.
  const Case cases[] = {
      {"16-bit mono",
       Riff({{"fmt ", FmtBody({})}, {"data", Pcm16({0, 32767, -32768, -5})}}),
       22050,
       {0, 32767, -32768, -5}},
      {"16-bit stereo averages",
       Riff({{"fmt ", FmtBody({1, 2, 44100, 16})}, {"data", Pcm16({1000, -3000, 32767, 32767})}}),
       44100,
       {-1000, 32767}},
      {"8-bit is unsigned",
       Riff({{"fmt ", FmtBody({1, 1, 8000, 8})}, {"data", Bytes{0, 128, 255}}}),
       8000,
       {-32768, 0, 32512}},
      {"8-bit stereo",
       Riff({{"fmt ", FmtBody({1, 2, 8000, 8})}, {"data", Bytes{128, 192, 0, 0}}}),
       8000,
       {8192, -32768}},
      {"extensible PCM", Riff({{"fmt ", extensible}, {"data", Pcm16({7, -7})}}), 11025, {7, -7}},
      // An odd-sized chunk is padded; the parser must skip the pad byte.
      {"odd chunk before fmt",
       Riff({{"LIST", Bytes{1, 2, 3}}, {"fmt ", FmtBody({})}, {"data", Pcm16({42})}}),
       22050,
       {42}},
      {"trailing chunks after data",
       Riff({{"fmt ", FmtBody({})}, {"data", Pcm16({1, 2})}, {"cue ", Bytes(8, 0)}}),
       22050,
       {1, 2}},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps the error count tied to that case.
    LogCapture log;
    const AudioClip clip = DecodeWav(c.file, c.what);
    ASSERT_FALSE(clip.IsEmpty()) << c.what;
    EXPECT_EQ(clip.SampleRate(), c.rate) << c.what;
    EXPECT_EQ(SamplesOf(clip), c.samples) << c.what;
    EXPECT_EQ(clip.Name(), c.what);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << c.what;
  }
}

TEST(DecodeWav, PartialLastFrameIsDroppedWithAWarning) {
  LogCapture log;
  Bytes data = Pcm16({100, 200, 300});  // three samples of a stereo file: one and a half frames
  const AudioClip clip = DecodeWav(Riff({{"fmt ", FmtBody({1, 2, 22050, 16})}, {"data", data}}), "ragged");
  // The whole frame averages (100 + 200) / 2 = 150; the lone 300 has no right channel and is
  // dropped.
  EXPECT_EQ(SamplesOf(clip), std::vector<int16_t>{150});
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "ragged"));
}

TEST(DecodeWav, BadFilesLogAndGiveTheEmptyClip) {
  const Bytes good = Riff({{"fmt ", FmtBody({})}, {"data", Pcm16({1, 2, 3, 4})}});
  Bytes wrongMagic = good;
  wrongMagic[3] = 'X';
  Bytes dataTooLong = good;
  // Offset 40 is 12 bytes of RIFF header, 24 of fmt chunk and 4 of data tag. It is the low byte of
  // the data size, which goes from 8 to 255.
  dataTooLong[40] = 0xff;  // data size now claims ~255 bytes more than exist
  Bytes garbage(300);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  struct Case {
    const char* what;
    Bytes file;
  };
  // Each file breaks one rule where it can. Cutting 3 bytes off the end leaves 5 of the 8 bytes
  // the data chunk declares, which is an error, unlike a chunk whose declared size merely ends in
  // mid-frame. In the last case 2 channels of 16 bits need a block align of 4, but the header says
  // 2.
  const Case cases[] = {
      {"empty", {}},
      {"garbage", garbage},
      {"wrong magic", wrongMagic},
      {"truncated in fmt", Bytes(good.begin(), good.begin() + 24)},
      {"truncated in data", Bytes(good.begin(), good.end() - 3)},
      {"data size past end", dataTooLong},
      {"no fmt", Riff({{"data", Pcm16({1, 2})}})},
      {"data before fmt", Riff({{"data", Pcm16({1, 2})}, {"fmt ", FmtBody({})}})},
      {"no data", Riff({{"fmt ", FmtBody({})}, {"LIST", Bytes(4, 0)}})},
      {"empty data", Riff({{"fmt ", FmtBody({})}, {"data", {}}})},
      {"short fmt", Riff({{"fmt ", Bytes(10, 1)}, {"data", Pcm16({1})}})},
      {"float samples", Riff({{"fmt ", FmtBody({3, 1, 22050, 32})}, {"data", Bytes(8, 0)}})},
      {"24-bit", Riff({{"fmt ", FmtBody({1, 1, 22050, 24})}, {"data", Bytes(6, 0)}})},
      {"no channels", Riff({{"fmt ", FmtBody({1, 0, 22050, 16})}, {"data", Pcm16({1})}})},
      {"zero rate", Riff({{"fmt ", FmtBody({1, 1, 0, 16})}, {"data", Pcm16({1})}})},
      {"block align lies", Riff({{"fmt ", FmtBody({1, 2, 22050, 16, 2})}, {"data", Pcm16({1, 2})}})},
  };
  for (const Case& c : cases) {
    LogCapture log;
    const AudioClip clip = DecodeWav(c.file, c.what);
    EXPECT_TRUE(clip.IsEmpty()) << c.what;
    EXPECT_FLOAT_EQ(clip.Duration(), 0.0f) << c.what;
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Audio: cannot load WAV '") + c.what + "'"))
        << c.what;
  }
}

TEST(LoadWavFile, ReadsFromDiskAndReportsMissingFiles) {
  // The process id keeps test runs going on at the same time from sharing a file.
  const auto path =
      std::filesystem::temp_directory_path() / ("wr_audio_test_" + std::to_string(::getpid()) + ".wav");
  std::vector<int16_t> values(22050);  // one second
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int16_t>(i % 300);
  Bytes data;
  for (int16_t v : values) Put16(data, static_cast<uint16_t>(v));
  const Bytes file = Riff({{"fmt ", FmtBody({})}, {"data", data}});
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is loaded.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());

  const AudioClip clip = LoadWavFile(path.string());
  // Removed before the checks so that a failed ASSERT leaves no file behind. The load at the end
  // relies on the path being gone.
  std::filesystem::remove(path);
  ASSERT_FALSE(clip.IsEmpty());
  EXPECT_FLOAT_EQ(clip.Duration(), 1.0f);
  EXPECT_EQ(SamplesOf(clip), values);

  LogCapture log;
  EXPECT_TRUE(LoadWavFile(path.string()).IsEmpty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, path.string()));
}

}  // namespace
}  // namespace wr
