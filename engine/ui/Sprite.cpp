/*
 * Builds sprites from textures or encoded images and files them in the engine's resources by path.
 * Both loaders decode with stb_image and meet in FromPixels, which copies the pixels into a
 * texture. Registration may then move the picture into the shared atlas, after which the sprite's
 * rectangle no longer starts at the texture's corner.
 */
#include "engine/ui/Sprite.h"

#include <stb/stb_image.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/SpriteAtlas.h"

namespace wr {

// Without a usable texture the full 0 to 1 range is returned, which also avoids dividing by zero.
// A 32 x 32 sprite at x = 2, y = 2 of a 1024 page gets 2/1024 to 34/1024 on both axes.
Vec4 Sprite::Uv() const {
  if (!texture || texture->width <= 0 || texture->height <= 0) return Vec4(0, 0, 1, 1);
  float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
  return Vec4(x / tw, y / th, (x + width) / tw, (y + height) / th);
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, Vec4 border) {
  auto s = std::make_shared<Sprite>();
  if (texture) {
    s->width = texture->width;
    s->height = texture->height;
  }
  s->texture = std::move(texture);
  s->border = border;
  return s;
}

// Takes ownership of the stb_image buffer and frees it. The buffer must hold four bytes per pixel,
// because the copy length comes from the RGBA8 texture.
static std::shared_ptr<Sprite> FromPixels(unsigned char* pixels, int w, int h, Vec4 border) {
  auto tex = std::make_shared<Texture>(w, h, TextureFormat::RGBA8);
  std::memcpy(tex->pixels.data(), pixels, tex->pixels.size());
  stbi_image_free(pixels);
  return Sprite::FromTexture(std::move(tex), border);
}

std::shared_ptr<Sprite> LoadSpriteFile(const std::string& filePath, Vec4 border) {
  int w = 0, h = 0, n = 0;
  // The final 4 forces RGBA output whatever the file holds; n only receives the file's own channel
  // count.
  unsigned char* pixels = stbi_load(filePath.c_str(), &w, &h, &n, 4);
  if (!pixels) {
    Log::Warning("UI: cannot load sprite '" + filePath + "': " + (stbi_failure_reason() ? stbi_failure_reason() : "?"));
    return nullptr;
  }
  return FromPixels(pixels, w, h, border);
}

std::shared_ptr<Sprite> LoadSpriteMemory(const uint8_t* data, size_t size, Vec4 border) {
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!pixels) {
    Log::Warning("UI: cannot decode sprite image");
    return nullptr;
  }
  return FromPixels(pixels, w, h, border);
}

void RegisterSprite(const std::string& path, const std::shared_ptr<Sprite>& sprite) {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine || !sprite) return;
  // The path is set on the caller's own sprite, and packing changes its texture and origin in
  // place, so other holders of the same pointer see both.
  sprite->path = path;
  // Registered sprites are the interface's art: small ones share the atlas.
  if (SpriteAtlas* atlas = SpriteAtlas::Current()) atlas->Pack(*sprite);
  engine->GetResources().Add<Sprite>(path, sprite);
}

std::shared_ptr<Sprite> FindSprite(std::string_view path) {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine || path.empty()) return nullptr;
  return engine->GetResources().Load<Sprite>(path);
}

}  // namespace wr
