#pragma once
#include <GLES3/gl3.h>

#include <cstddef>
#include <string>

namespace wr::gl {

// Vertex attribute slots shared by the mesh programs and the mesh VAOs.
enum Attrib : GLuint {
  kAttribPos = 0,
  kAttribNormal = 1,
  kAttribUv = 2,
  kAttribColor = 3,
  kAttribSmoothNormal = 4,  // averaged over coincident corners; the outline shell pushes along it
  kAttribModel = 5,         // per-instance mat4 in slots 5..8
};

// Two-sided only matters to lit kinds: an unlit back looks like its front.
enum MeshVariant : unsigned { kVariantLit = 1, kVariantTextured = 2, kVariantOutline = 4, kVariantTwoSided = 8 };
constexpr unsigned kVariantCount = 16;

// GL takes buffer offsets through pointer parameters.
inline const void* BufferOffset(size_t bytes) {
  return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

struct MeshProgram {
  GLuint program = 0;
  GLint viewProj = -1, color = -1, tex = -1, lightDir = -1, lightColor = -1, ambient = -1, cameraPos = -1,
        fogColor = -1, fogRange = -1, fogOn = -1, outlineWidth = -1;
};

struct UiProgram {
  GLuint program = 0;
  GLint screen = -1, tex = -1, coverage = -1;
};

// Compile errors are logged; the result's program is 0 on failure.
MeshProgram BuildMeshProgram(unsigned variant);
UiProgram BuildUiProgram();

}  // namespace wr::gl
