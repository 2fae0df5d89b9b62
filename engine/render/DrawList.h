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

// Which square cells of a texture hold a texel the UI can show: a cell is
// empty when no texel in it, nor one texel around it (what linear filtering
// reaches from inside), has alpha above 0 (for an R8 page, coverage above 0).
struct UiTextureCells {
  int width = 0, height = 0;  // texels
  int cell = 0;               // texels per cell side
  int cols = 0, rows = 0;
  std::vector<uint8_t> shown;  // rows * cols, top row first
  bool Shown(int col, int row) const { return shown[static_cast<size_t>(row) * cols + col] != 0; }
};
UiTextureCells BuildUiTextureCells(const Texture& texture, int cell = 16);

// Like AppendVisibleUiTriangles, but also appends the batch's vertices to
// `verts` and draws a sprite quad (an axis-aligned rectangle with one colour
// and its texture laid straight over it, inside the texture) only over the
// texture's shown cells: the rounded corners of a button, the empty middle
// of a ring are never rasterised. What is left out would blend alpha 0 into
// the picture, which changes no pixel. `cells` may be null (no trimming).
size_t AppendTrimmedUiTriangles(const UiBatch& batch, const UiTextureCells* cells, std::vector<UiVertex>& verts,
                                std::vector<uint32_t>& out);

}  // namespace wr
