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

}  // namespace wr
