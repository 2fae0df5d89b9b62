/*
 * Works out a frame's statistics without drawing it. Render() turns camera passes into draw
 * batches with BuildDrawList and puts UI batches with valid indices through the visible-triangle
 * filter. The counts gather in a local RenderStats that replaces the stored one at the end, so
 * Stats() describes the last frame.
 */
#include <chrono>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace wr {

namespace {

class NullRenderer final : public Renderer {
 public:
  bool Init() override { return true; }

  void Render(const FrameData& frame) override {
    auto start = std::chrono::steady_clock::now();
    RenderStats stats;
    for (const CameraPass& pass : frame.passes) {
      BuildDrawList(pass, list_);
      stats.skippedItems += list_.skippedItems;
      for (const DrawBatch& batch : list_.batches) {
        ++stats.drawCalls;
        stats.instances += static_cast<int>(batch.models.size());
        // A batch draws one sub-mesh once per model: 36 indices and 10 models make 12 * 10 = 120
        // triangles.
        stats.triangles +=
            static_cast<int64_t>(batch.mesh->GetSubMesh(batch.subMesh).indexCount / 3) * batch.models.size();
      }
    }
    for (const UiBatch& batch : frame.ui) {
      if (!UiBatchIndicesValid(batch)) continue;
      indices_.clear();
      size_t drawn = AppendVisibleUiTriangles(batch, 0, indices_);
      if (drawn == 0) continue;
      ++stats.drawCalls;
      stats.triangles += static_cast<int64_t>(drawn / 3);
    }
    stats.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    stats_ = stats;
  }

  bool ReadPixels(std::vector<uint8_t>&, int& width, int& height) override {
    width = height = 0;
    return false;
  }
  RenderStats Stats() const override { return stats_; }
  bool IsNull() const override { return true; }

 private:
  DrawList list_;
  std::vector<uint32_t> indices_;
  RenderStats stats_;
};

}  // namespace

std::unique_ptr<Renderer> CreateNullRenderer() { return std::make_unique<NullRenderer>(); }

}  // namespace wr
