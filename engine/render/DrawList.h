#pragma once
#include <vector>

#include "engine/render/FrameData.h"

namespace wr {

// One draw call: `models.size()` instances of one sub-mesh with one material.
struct DrawBatch {
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  const Material* material = nullptr;
  bool outline = false;  // the outline shell of these items
  std::vector<Mat4> models;
};

struct DrawList {
  std::vector<DrawBatch> batches;  // in submission order
  int skippedItems = 0;
};

// Orders a pass the way every backend draws it: opaque by queue, grouped so
// that items sharing mesh, sub-mesh and material become one instanced batch;
// then outline shells; then transparent items by queue, far to near, with
// neighbours that share a key merged. Items that cannot draw are skipped.
void BuildDrawList(const CameraPass& pass, DrawList& out);

// Appends a UI batch's triangles to `out`, each index raised by `base`, and
// returns how many indices were added. A triangle whose three corners all
// have alpha 0 is left out: the UI blends by source alpha, and every
// interpolated and texture-multiplied alpha inside it is 0, so it changes no
// pixel. Invisible touch areas (the look pad over half the screen, the
// joystick's catch zone) would otherwise be blended in full every frame,
// which a software rasteriser pays for per pixel. The batch's indices must
// be in range (the caller checks).
bool UiBatchIndicesValid(const UiBatch& batch);  // whole triangles, every index in range
size_t AppendVisibleUiTriangles(const UiBatch& batch, uint32_t base, std::vector<uint32_t>& out);

}  // namespace wr
