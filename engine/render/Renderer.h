#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/FrameData.h"

namespace wr {

struct RenderStats {
  int drawCalls = 0;
  int64_t triangles = 0;
  int instances = 0;     // mesh items drawn, outline passes included
  int skippedItems = 0;  // items with a missing mesh or material or a bad sub-mesh
  double ms = 0;         // CPU time spent in the last Render()
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // The GL backend needs a current GLES 3.0 context. False = unusable.
  virtual bool Init() = 0;
  virtual void Render(const FrameData& frame) = 0;
  // The last rendered frame, RGBA8, top row first. The GL backend reads the
  // framebuffer it drew into, so call it before presenting.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
  // Draws a frame into an offscreen target of frame.width x frame.height
  // and reads it back (RGBA8, top row first). The window's framebuffer, the
  // last frame's pixels for ReadPixels and the stats are left as they were.
  // False when there is nothing to draw with (the null backend).
  virtual bool RenderToPixels(const FrameData& /*frame*/, std::vector<uint8_t>& /*rgba*/) { return false; }
  virtual RenderStats Stats() const = 0;
  virtual bool IsNull() const = 0;
};

std::unique_ptr<Renderer> CreateGlRenderer();
// Accepts everything, draws nothing, counts the draw calls the GL backend
// would have made for the same frame.
std::unique_ptr<Renderer> CreateNullRenderer();

}  // namespace wr
