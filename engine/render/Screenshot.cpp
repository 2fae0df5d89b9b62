#include "engine/render/Screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace wr {
namespace {

void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Every byte written and the file closed, or false: a full disk shows up in
// write() or close(), never as a short file called saved.
bool WriteWhole(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? std::strerror(errno) : "nothing written";
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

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
  std::string png;
  if (!stbi_write_png_to_func(Append, &png, width, height, 4, rgba.data(), width * 4) || png.empty()) {
    Log::Error("Render: could not encode screenshot " + path.string());
    return false;
  }
  // Written under a temporary name and renamed, so the path holds either a
  // whole image or nothing (and never an older file that looks new).
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  std::string error;
  if (!WriteWhole(tmp, png, error)) {
    ::unlink(tmp.c_str());
    Log::Error("Render: could not write screenshot " + path.string() + ": " + error);
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    error = std::strerror(errno);
    ::unlink(tmp.c_str());
    Log::Error("Render: could not write screenshot " + path.string() + ": " + error);
    return false;
  }
  return true;
}

}  // namespace wr
