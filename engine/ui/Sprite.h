#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace wr {

// A rectangle of a texture with optional nine-slice borders. One texel draws
// as one canvas unit at pixelsPerUnit 1.
struct Sprite {
  std::shared_ptr<Texture> texture;
  int x = 0, y = 0, width = 0, height = 0;  // texels, from the top-left
  Vec4 border{0};                           // left, bottom, right, top, texels
  float pixelsPerUnit = 1.0f;
  std::string path;  // resource path it is registered under, if any

  Vec2 Size() const { return Vec2(static_cast<float>(width), static_cast<float>(height)) / pixelsPerUnit; }
  // u0, v0 (top-left), u1, v1 (bottom-right); v = 0 is the texture's top row.
  Vec4 Uv() const;
  bool HasBorder() const { return border != Vec4(0); }

  // The whole texture as a sprite.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, Vec4 border = Vec4(0));
};

// Decodes a PNG (or anything stb_image reads) into an RGBA8 sprite; null on
// failure, with a log line.
std::shared_ptr<Sprite> LoadSpriteFile(const std::string& filePath, Vec4 border = Vec4(0));
std::shared_ptr<Sprite> LoadSpriteMemory(const uint8_t* data, size_t size, Vec4 border = Vec4(0));

// Registers the sprite in the engine's resources under `path` so that images
// refer to it by path (that is what survives cloning). A small whole-texture
// sprite moves into the engine's SpriteAtlas on the way.
void RegisterSprite(const std::string& path, const std::shared_ptr<Sprite>& sprite);
std::shared_ptr<Sprite> FindSprite(std::string_view path);

}  // namespace wr
