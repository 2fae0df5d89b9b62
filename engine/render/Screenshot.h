#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace wr {

// RGBA8, top row first (what Renderer::ReadPixels returns). Logs and returns
// false on a size mismatch or a write failure.
bool WritePng(const std::filesystem::path& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace wr
