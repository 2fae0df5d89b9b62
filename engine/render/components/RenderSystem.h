#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/FrameData.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"

namespace wr {

class Camera;
class MeshRenderer;

// Collects cameras, lights and mesh renderers of the loaded scenes into a
// FrameData once per frame and hands it to the renderer. Overlays (the UI)
// append their batches after the camera passes.
class RenderSystem : public EngineSystem {
 public:
  explicit RenderSystem(std::shared_ptr<Renderer> renderer);

  void OnRender() override;
  int Order() const override { return 100; }  // after UI layout and audio

  using Overlay = std::function<void(FrameData&)>;
  // Returns an id for RemoveOverlay. Overlays run in order of `order`.
  int AddOverlay(Overlay overlay, int order = 0);
  void RemoveOverlay(int id);

  Renderer& GetRenderer() { return *renderer_; }
  const RenderStats& LastStats() const { return stats_; }
  // Drawn items of the last frame (after culling), for tools.
  int LastItemCount() const { return lastItems_; }

  // Writes the next rendered frame to a PNG; with a null renderer it logs
  // that nothing can be captured.
  void RequestScreenshot(std::filesystem::path path);
  bool ScreenshotPending() const { return !screenshotPath_.empty(); }
  // Whether the last requested screenshot was written whole (false until one is).
  bool LastScreenshotSaved() const { return lastScreenshotSaved_; }
  // Fills rgba with the last frame; false with a null renderer. Only valid
  // right after rendering (before the buffers are swapped): use RequestCapture.
  bool CaptureLastFrame(std::vector<uint8_t>& rgba, int& w, int& h);
  // Keeps a copy of the next rendered frame (RGBA, top row first) for tests and tools.
  void RequestCapture() { captureNext_ = true; }
  bool HasCapture() const { return captureWidth_ > 0; }
  const std::vector<uint8_t>& Capture() const { return capture_; }
  int CaptureWidth() const { return captureWidth_; }
  int CaptureHeight() const { return captureHeight_; }

  // Debug lines (collider outlines) drawn over the first camera pass while a
  // source is set; the physics module provides them through the application.
  struct DebugSegment {
    Vec3 from, to;
    Color color;
  };
  using DebugLineSource = std::function<void(std::vector<DebugSegment>&)>;
  void SetDebugLineSource(DebugLineSource source) { debugLines_ = std::move(source); }

  // Draws a frame offscreen into `out` (RGBA8, frame.width x frame.height):
  // pictures of scene objects made with the game's own renderer. False with
  // the null renderer; `out` is then left alone.
  bool RenderToTexture(const FrameData& frame, Texture& out);
  // A camera pass of the mesh renderers under `root`, inactive ones too (so a
  // template can be drawn without placing it in a scene).
  static void AddMeshes(const GameObject& root, CameraPass& pass);

  // Builds the frame without rendering it (tests and tools).
  FrameData BuildFrame();

  bool debugCulling = true;

  // Joined meshes of renderers that merge by shared material, as built for
  // the last frame (tests and tools): how many, and how many times one was
  // rebuilt since the system started.
  int MergedGroupCount() const { return static_cast<int>(merged_.size()); }
  uint64_t MergedRebuilds() const { return mergedRebuilds_; }

 private:
  struct OverlayEntry {
    int id;
    int order;
    Overlay fn;
  };
  std::shared_ptr<Renderer> renderer_;
  std::vector<Camera*> cameras_;  // scratch of BuildFrame, kept to reuse its memory
  std::vector<MeshRenderer*> renderers_;
  std::vector<OverlayEntry> overlays_;
  int nextOverlay_ = 1;
  RenderStats stats_;
  int lastItems_ = 0;
  std::filesystem::path screenshotPath_;
  bool lastScreenshotSaved_ = false;
  void AddDebugLines(FrameData& frame);

  // One joined mesh per shared material. It is rebuilt only when a member's
  // mesh, sub-mesh or world pose differs from the last build.
  struct MergeMember {
    const MeshRenderer* renderer;
    const Mesh* mesh;
    uint64_t meshRevision;
    int subMesh;
    Mat4 model;
    bool operator==(const MergeMember&) const = default;
  };
  struct MergedGroup {
    std::shared_ptr<Material> material;
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    std::vector<MergeMember> built, current;
    bool castShadows = false, receiveShadows = false;
  };
  void CollectMerged(const std::vector<MeshRenderer*>& renderers);
  void RebuildMerged(MergedGroup& group);
  std::vector<MergedGroup> merged_;
  uint64_t mergedRebuilds_ = 0;
  DebugLineSource debugLines_;
  std::shared_ptr<Mesh> debugMesh_;
  std::shared_ptr<Material> debugMaterial_;
  bool captureNext_ = false;
  std::vector<uint8_t> capture_;
  int captureWidth_ = 0, captureHeight_ = 0;
};

void RegisterRenderLibrary();

}  // namespace wr
