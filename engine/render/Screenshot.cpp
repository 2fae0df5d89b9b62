#include "engine/render/Screenshot.h"

#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace wr {

bool WritePng(const std::filesystem::path& path, const std::vector<uint8_t>& rgba, int width, int height) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    Log::Error("Render: screenshot " + path.string() + " has " + std::to_string(rgba.size()) +
               " bytes for a " + std::to_string(width) + "x" + std::to_string(height) + " image");
    return false;
  }
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
  }
  if (!stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Error("Render: could not write screenshot " + path.string());
    return false;
  }
  return true;
}

}  // namespace wr
