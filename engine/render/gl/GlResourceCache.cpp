/*
 * Keeps GPU copies of meshes and textures and hands back the same GL objects until a resource's
 * revision changes. Mesh() and Texture() find an entry by identity id, compare revisions, validate
 * the data, create the GL names the first time and refill them for later revisions. Each entry
 * also holds a weak token of its resource, which Sweep() tests to find entries whose resource has
 * gone. Clear() empties both maps and also runs from the destructor, so the GL context that made
 * the objects must still be current at that point.
 */
#include "engine/render/gl/GlResourceCache.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/gl/GlShaders.h"

namespace wr::gl {

namespace {

// Interleaved layout of the vertex buffer. Mesh() gives GL the offset of each field, so a change
// here needs a matching attribute pointer there.
struct GpuVertex {
  float pos[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
  float smoothNormal[3];
};
// The fields add up to 12 + 12 + 8 + 4 + 12 = 48 bytes, so this also proves that there is no
// padding between them.
static_assert(sizeof(GpuVertex) == 48);

// A position rounded to whole grid steps, so that corners can be compared exactly and hashed
// despite small float differences.
struct PosKey {
  int64_t x, y, z;
  bool operator==(const PosKey&) const = default;
};
struct PosKeyHash {
  size_t operator()(const PosKey& k) const {
    auto u = [](int64_t v) { return static_cast<uint64_t>(v); };
    // The casts to unsigned make negative coordinates and overflowing products wrap, which signed
    // arithmetic does not guarantee.
    return std::hash<uint64_t>()(u(k.x) * 73856093u ^ u(k.y) * 19349663u ^ u(k.z) * 83492791u);
  }
};

// Flat-shaded meshes split every corner, so the shell would tear apart at
// edges if pushed along face normals. Corners at the same spot share the
// average of their face normals instead.
std::vector<Vec3> SmoothNormals(const wr::Mesh& mesh) {
  std::unordered_map<PosKey, Vec3, PosKeyHash> sums;
  auto key = [](const Vec3& p) {
    constexpr float kQuantum = 1e4f;  // 0.1 mm
    // For example x = 1.23456 and x = 1.23461 scale to about 12345.6 and 12346.1, and both round
    // to 12346, so they share a key.
    return PosKey{std::llround(p.x * kQuantum), std::llround(p.y * kQuantum), std::llround(p.z * kQuantum)};
  };
  // Each distinct normal counts once per position, so a box corner made of
  // two triangles on one face and one on another still points diagonally.
  std::unordered_map<PosKey, std::vector<Vec3>, PosKeyHash> seen;
  for (const Vertex& v : mesh.vertices) {
    PosKey k = key(v.pos);
    auto& list = seen[k];
    bool dup = false;
    // For unit normals a dot product above 0.999 means less than about 2.6 degrees apart, which
    // counts as the same face direction.
    for (const Vec3& n : list) dup = dup || glm::dot(n, v.normal) > 0.999f;
    if (dup) continue;
    list.push_back(v.normal);
    sums[k] += v.normal;
  }
  std::vector<Vec3> out(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    Vec3 s = sums[key(mesh.vertices[i].pos)];
    // Opposite normals, such as (0,1,0) and (0,-1,0) on a thin sheet, cancel to zero. Normalising
    // that would divide by zero, so the corner keeps its own normal.
    out[i] = glm::length2(s) > 1e-12f ? glm::normalize(s) : mesh.vertices[i].normal;
  }
  return out;
}

// 0.5 becomes 127.5, which lround takes to 128. The clamp comes first because a value beyond the
// byte range would not survive the cast.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

}  // namespace

// The returned reference points into the map: later inserts leave it intact, but Sweep() or
// Clear() may erase the entry behind it. Check valid before drawing, because a mesh that fails
// validation after an earlier upload still has its old GL names.
const GlResourceCache::MeshEntry& GlResourceCache::Mesh(const wr::Mesh& mesh, GLuint instanceBuffer) {
  MeshEntry& e = meshes_[mesh.Identity().Id()];
  if (e.revision == mesh.Revision()) return e;  // entries start at 0, resources at 1
  e.token = mesh.Identity().Token();
  // Stored before validation, so a broken mesh logs its error once per revision and not on each
  // draw.
  e.revision = mesh.Revision();
  std::string error;
  e.valid = mesh.Validate(&error);
  if (!e.valid) {
    Log::Error("Render: mesh " + std::to_string(mesh.Identity().Id()) + " cannot be drawn: " + error);
    return e;
  }
  // The names and attribute setup are made once per entry. Later revisions only replace the buffer
  // contents, which the VAO picks up because the buffer names stay the same.
  if (!e.vao) {
    glGenVertexArrays(1, &e.vao);
    glGenBuffers(1, &e.vbo);
    glGenBuffers(1, &e.ibo);
    glBindVertexArray(e.vao);
    // glVertexAttribPointer records whichever buffer is bound here at the time of the call, so the
    // order of binds and pointers matters.
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    auto at = BufferOffset;
    GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(kAttribPos);
    glVertexAttribPointer(kAttribPos, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, pos)));
    glEnableVertexAttribArray(kAttribNormal);
    glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(kAttribUv);
    glVertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(kAttribColor);
    // GL_TRUE maps the bytes 0..255 to 0..1 in the shader.
    glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(GpuVertex, color)));
    glEnableVertexAttribArray(kAttribSmoothNormal);
    glVertexAttribPointer(kAttribSmoothNormal, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, smoothNormal)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // A mat4 attribute fills four slots, one per column, with column c starting c Vec4s into the
    // matrix. Divisor 1 moves on once per instance instead of once per vertex.
    for (GLuint c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(kAttribModel + c);
      glVertexAttribPointer(kAttribModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4), at(sizeof(Vec4) * c));
      glVertexAttribDivisor(kAttribModel + c, 1);
    }
  } else {
    glBindVertexArray(e.vao);
  }
  std::vector<Vec3> smooth = SmoothNormals(mesh);
  std::vector<GpuVertex> data(mesh.vertices.size());
  for (size_t i = 0; i < data.size(); ++i) {
    const Vertex& v = mesh.vertices[i];
    data[i] = {{v.pos.x, v.pos.y, v.pos.z},
               {v.normal.x, v.normal.y, v.normal.z},
               {v.uv.x, v.uv.y},
               {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)},
               {smooth[i].x, smooth[i].y, smooth[i].z}};
  }
  // The VAO does not restore this binding, and on the first build the instance buffer was bound
  // last.
  glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
  glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(GpuVertex), data.data(), GL_STATIC_DRAW);
  // This reaches e.ibo through the bound VAO, which does remember its element buffer.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.size() * sizeof(uint32_t), mesh.indices.data(), GL_STATIC_DRAW);
  // Unbound so that a later element buffer bind elsewhere cannot change this VAO.
  glBindVertexArray(0);
  return e;
}

// An upload leaves the texture bound on the active texture unit, while a cache hit touches no GL
// state.
GLuint GlResourceCache::Texture(const wr::Texture& texture) {
  TextureEntry& e = textures_[texture.Identity().Id()];
  if (e.revision == texture.Revision()) return e.valid ? e.texture : 0;
  e.token = texture.Identity().Token();
  e.revision = texture.Revision();
  e.valid = texture.IsValid();
  if (!e.valid) {
    Log::Error("Render: texture " + std::to_string(texture.Identity().Id()) + " is " + std::to_string(texture.width) +
               "x" + std::to_string(texture.height) + " with " + std::to_string(texture.pixels.size()) +
               " bytes; drawing it white");
    return 0;
  }
  if (!e.texture) glGenTextures(1, &e.texture);
  glBindTexture(GL_TEXTURE_2D, e.texture);
  // Rows are tightly packed. With GL's default alignment of 4, an R8 row 5 pixels wide would be
  // read as 8 bytes and the image would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  bool r8 = texture.format == TextureFormat::R8;
  glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, texture.width, texture.height, 0, r8 ? GL_RED : GL_RGBA,
               GL_UNSIGNED_BYTE, texture.pixels.data());
  if (r8) {
    // Coverage reads the same in every channel, so a glyph page sampled by a
    // plain shader is a grey-alpha mask rather than a red one.
    GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
  }
  GLint filter = texture.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
  GLint wrap = texture.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  // Only level 0 is uploaded, so the filter must be one without mipmaps. GL's default minifying
  // filter expects them and would leave the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return e.texture;
}

// Tests the weak tokens, so a resource counts as gone once its last shared token is released.
// erase() returns the next iterator, which keeps both walks valid.
void GlResourceCache::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (!it->second.token.expired()) {
      ++it;
      continue;
    }
    MeshEntry& e = it->second;
    if (e.vao) glDeleteVertexArrays(1, &e.vao);
    if (e.vbo) glDeleteBuffers(1, &e.vbo);
    if (e.ibo) glDeleteBuffers(1, &e.ibo);
    it = meshes_.erase(it);
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (!it->second.token.expired()) {
      ++it;
      continue;
    }
    if (it->second.texture) glDeleteTextures(1, &it->second.texture);
    it = textures_.erase(it);
  }
}

// Dropping the entries also drops their revisions, so a resource used again afterwards starts from
// 0 and is uploaded afresh.
void GlResourceCache::Clear() {
  for (auto& [id, e] : meshes_) {
    if (e.vao) glDeleteVertexArrays(1, &e.vao);
    if (e.vbo) glDeleteBuffers(1, &e.vbo);
    if (e.ibo) glDeleteBuffers(1, &e.ibo);
  }
  for (auto& [id, e] : textures_)
    if (e.texture) glDeleteTextures(1, &e.texture);
  meshes_.clear();
  textures_.clear();
}

}  // namespace wr::gl
