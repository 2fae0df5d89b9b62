#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wr {

// Pixel metrics of one glyph at one pixel size, as FreeType hints them.
// Y grows upwards from the baseline here (font convention); layout flips it.
struct GlyphMetrics {
  int advance = 0;   // pen movement, pixels
  int bearingX = 0;  // pen position to the bitmap's left edge
  int bearingY = 0;  // baseline up to the bitmap's top edge
  int width = 0;
  int height = 0;
};

// Vertical metrics of a face at one pixel size, all positive pixels.
struct FontLineMetrics {
  float ascender = 0;    // baseline up to the top of the tallest glyphs
  float descender = 0;   // baseline down to the bottom of the deepest glyphs
  float lineHeight = 0;  // baseline-to-baseline distance the font recommends
};

// 8-bit coverage bitmap of a rendered glyph, rows top to bottom, tightly packed.
struct GlyphBitmap {
  GlyphMetrics metrics;
  std::vector<uint8_t> pixels;
};

// One FreeType face (a file and a face index inside it). A font that failed
// to load stays usable: it has no glyphs and measures everything as zero.
// Not thread-safe: the UI lays out text on the main thread only.
class Font {
 public:
  static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool Valid() const;
  const std::string& Path() const { return path_; }
  int FaceIndex() const { return faceIndex_; }
  // Unique per loaded instance for the life of the process; atlas key.
  uint32_t Id() const { return id_; }
  std::string FamilyName() const;

  // 0 when the face has no glyph for c (the "missing glyph" box).
  uint32_t GlyphIndex(char32_t c) const;
  bool HasGlyph(char32_t c) const { return GlyphIndex(c) != 0; }

  // Cached per (glyph, size). Zero metrics for an invalid font or glyph.
  const GlyphMetrics& Metrics(uint32_t glyphIndex, int pixelSize) const;
  FontLineMetrics LineMetrics(int pixelSize) const;
  // False (and an empty bitmap) when the glyph cannot be rendered.
  bool Rasterize(uint32_t glyphIndex, int pixelSize, GlyphBitmap& out) const;

  // Faces tried, in order, for characters this face lacks. Only this face's
  // own list is consulted (no chaining), so fallbacks may not form cycles of
  // ownership: give fallbacks to the primary fonts only.
  void AddFallback(std::shared_ptr<Font> fallback);
  const std::vector<std::shared_ptr<Font>>& Fallbacks() const { return fallbacks_; }

  struct Resolved {
    const Font* font = nullptr;
    uint32_t glyph = 0;
  };
  // The face and glyph that draw c: this face, else the first fallback that
  // has it, else this face's missing-glyph box.
  Resolved Resolve(char32_t c) const;

  static constexpr int kMinPixelSize = 1;
  static constexpr int kMaxPixelSize = 512;

 private:
  Font(std::string path, int faceIndex);
  bool SelectSize(int pixelSize) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;  // keeps FreeType types out of this header
  std::string path_;
  int faceIndex_ = 0;
  uint32_t id_ = 0;
  std::vector<std::shared_ptr<Font>> fallbacks_;
};

}  // namespace wr
