#pragma once
#include <memory>
#include <string>

namespace wr {

// A GLES 3.0 context with no window, for tests, benchmarks and headless
// screenshots. Draws into an RGBA8 + depth/stencil framebuffer object of the
// requested size, which stays bound while the context is current. Tries
// Mesa's surfaceless platform first, then the default display.
class EglOffscreenContext {
 public:
  EglOffscreenContext();
  ~EglOffscreenContext();
  EglOffscreenContext(const EglOffscreenContext&) = delete;
  EglOffscreenContext& operator=(const EglOffscreenContext&) = delete;

  // False (with Error() saying why) when no display or context can be made.
  bool Create(int width, int height);
  // Makes the context current again and rebinds its framebuffer.
  bool MakeCurrent();
  void Destroy();

  bool IsValid() const { return valid_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Error() const { return error_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  bool valid_ = false;
  int width_ = 0;
  int height_ = 0;
  std::string error_;
};

}  // namespace wr
