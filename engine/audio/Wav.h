#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"

namespace wr {

// Decodes a RIFF/WAVE file of integer PCM, 8-bit (unsigned) or 16-bit,
// 1 to 8 channels, into a mono 16-bit clip at the file's sample rate
// (channels averaged). Anything else — wrong magic, missing or short fmt or
// data chunk, a chunk running past the end, compressed formats, other bit
// depths — logs an error naming `name` and gives the empty clip.
AudioClip DecodeWav(std::span<const uint8_t> bytes, std::string name);

// Reads and decodes a file; an unreadable file also logs and gives the empty clip.
AudioClip LoadWavFile(const std::string& path);

}  // namespace wr
