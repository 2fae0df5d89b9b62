#pragma once
#include <GLES3/gl3.h>

#include <memory>
#include <unordered_map>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace wr::gl {

// GPU copies of meshes and textures, keyed by the resource's identity.
// A copy is re-uploaded when the resource's revision moves on and freed once
// the resource has been destroyed (its identity token has expired).
class GlResourceCache {
 public:
  struct MeshEntry {
    std::weak_ptr<const void> token;
    uint64_t revision = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    bool valid = false;  // false = the mesh failed validation; skip its draws
  };
  struct TextureEntry {
    std::weak_ptr<const void> token;
    uint64_t revision = 0;
    GLuint texture = 0;
    bool valid = false;
  };

  GlResourceCache() = default;
  ~GlResourceCache() { Clear(); }
  GlResourceCache(const GlResourceCache&) = delete;
  GlResourceCache& operator=(const GlResourceCache&) = delete;

  // The VAO binds the instance buffer's attribute slots too; the caller
  // points them at the right offset before each draw.
  const MeshEntry& Mesh(const wr::Mesh& mesh, GLuint instanceBuffer);
  // 0 when the texture is invalid (caller falls back to white).
  GLuint Texture(const wr::Texture& texture);
  // Frees entries whose resources are gone.
  void Sweep();
  void Clear();

  size_t MeshCount() const { return meshes_.size(); }
  size_t TextureCount() const { return textures_.size(); }

 private:
  std::unordered_map<uint64_t, MeshEntry> meshes_;
  std::unordered_map<uint64_t, TextureEntry> textures_;
};

}  // namespace wr::gl
