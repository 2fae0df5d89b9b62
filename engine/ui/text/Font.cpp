/*
 * Wraps one FreeType face and answers questions about its glyphs: index, hinted metrics, line
 * metrics and coverage bitmaps. Load creates the FreeType handles and leaves the face null on any
 * failure, which is the state Valid and the query methods test for. Metrics, LineMetrics and
 * Rasterize clamp the requested size and pass it through SelectSize before reading from the face,
 * because a face holds one active size and one glyph slot that the next load overwrites. Resolve
 * works on top of GlyphIndex to pick between this face and its fallbacks.
 */
#include "engine/ui/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"

namespace wr {

namespace {

// Each constructed Font takes the next value, starting at 1; the counter is shared by every
// instance.
std::atomic<uint32_t> nextFontId{1};

int ClampSize(int pixelSize) {
  return std::clamp(pixelSize, Font::kMinPixelSize, Font::kMaxPixelSize);
}

// Light hinting keeps CJK strokes crisp at UI sizes without distorting
// glyph shapes; advances come out as whole pixels.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;

// FreeType's 26.6 values count 64ths of a pixel, so adding 32 (half a pixel) before the shift
// rounds to nearest: 95 gives 1, 96 gives 2.
int Round26_6(FT_Pos v) {
  return static_cast<int>((v + 32) >> 6);
}

}  // namespace

struct Font::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // 0 means no size is known to be set; clamped sizes start at 1, so it never matches a request.
  int currentSize = 0;
  std::unordered_map<uint64_t, GlyphMetrics> metrics;

  ~Impl() {
    // The face must go before its library: FT_Done_FreeType destroys the faces still open, which
    // would leave this handle dangling.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

Font::Font(std::string path, int faceIndex)
    : impl_(std::make_unique<Impl>()), path_(std::move(path)), faceIndex_(faceIndex), id_(nextFontId++) {}

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
  // The constructor is private, so std::make_shared could not reach it.
  std::shared_ptr<Font> font(new Font(path, faceIndex));
  Impl& impl = *font->impl_;
  if (FT_Init_FreeType(&impl.library) != 0) {
    impl.library = nullptr;
    Log::Error("Text: FreeType failed to initialise; text will not be drawn");
    return font;
  }
  FT_Error err = FT_New_Face(impl.library, path.c_str(), faceIndex, &impl.face);
  if (err != 0) {
    // A null face is what marks the font invalid, and it also keeps ~Impl from releasing a face
    // that was never opened.
    impl.face = nullptr;
    Log::Error("Text: cannot load font '" + path + "' face " + std::to_string(faceIndex) +
               " (FreeType error " + std::to_string(err) + ")");
    return font;
  }
  if (!FT_IS_SCALABLE(impl.face)) {
    Log::Error("Text: font '" + path + "' is not scalable; ignoring it");
    FT_Done_Face(impl.face);
    impl.face = nullptr;
    return font;
  }
  // GlyphIndex passes Unicode code points, so the Unicode charmap has to be the active one.
  FT_Select_Charmap(impl.face, FT_ENCODING_UNICODE);
  return font;
}

bool Font::Valid() const {
  return impl_->face != nullptr;
}

std::string Font::FamilyName() const {
  if (!Valid() || !impl_->face->family_name) return {};
  return impl_->face->family_name;
}

uint32_t Font::GlyphIndex(char32_t c) const {
  if (!Valid()) return 0;
  return FT_Get_Char_Index(impl_->face, static_cast<FT_ULong>(c));
}

// Expects a size already clamped by the caller. Repeated requests for the active size skip
// FreeType; after a failure the remembered size is dropped, so the next call tries again.
bool Font::SelectSize(int pixelSize) const {
  if (!Valid()) return false;
  if (impl_->currentSize == pixelSize) return true;
  if (FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    Log::Error("Text: cannot set pixel size " + std::to_string(pixelSize) + " on '" + path_ + "'");
    impl_->currentSize = 0;
    return false;
  }
  impl_->currentSize = pixelSize;
  return true;
}

const GlyphMetrics& Font::Metrics(uint32_t glyphIndex, int pixelSize) const {
  static const GlyphMetrics kNone{};
  if (!Valid()) return kNone;
  pixelSize = ClampSize(pixelSize);
  // Size in the high half, glyph in the low half: glyph 5 at 16 px is 0x1000000005.
  const uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | glyphIndex;
  auto it = impl_->metrics.find(key);
  if (it != impl_->metrics.end()) return it->second;

  GlyphMetrics m;
  if (SelectSize(pixelSize) && FT_Load_Glyph(impl_->face, glyphIndex, kLoadFlags) == 0) {
    const FT_GlyphSlot slot = impl_->face->glyph;
    m.advance = Round26_6(slot->advance.x);
    // Hinted outline metrics are already grid-fitted (multiples of 64).
    m.bearingX = static_cast<int>(slot->metrics.horiBearingX >> 6);
    m.bearingY = static_cast<int>(slot->metrics.horiBearingY >> 6);
    m.width = static_cast<int>(slot->metrics.width >> 6);
    m.height = static_cast<int>(slot->metrics.height >> 6);
  }
  // A glyph that failed to load is stored too, as zeros, so it is not loaded again. The returned
  // reference survives later inserts because unordered_map does not move its elements on rehash.
  return impl_->metrics.emplace(key, m).first->second;
}

FontLineMetrics Font::LineMetrics(int pixelSize) const {
  FontLineMetrics lm;
  if (!SelectSize(ClampSize(pixelSize))) return lm;
  const FT_Size_Metrics& sm = impl_->face->size->metrics;
  lm.ascender = static_cast<float>(sm.ascender) / 64.0f;
  // FreeType reports the descender as negative below the baseline; the sign is flipped to give a
  // positive distance, so -256 becomes 4.0.
  lm.descender = -static_cast<float>(sm.descender) / 64.0f;
  lm.lineHeight = static_cast<float>(sm.height) / 64.0f;
  return lm;
}

bool Font::Rasterize(uint32_t glyphIndex, int pixelSize, GlyphBitmap& out) const {
  out = GlyphBitmap{};
  if (!Valid()) return false;
  pixelSize = ClampSize(pixelSize);
  // Supplies the advance, which stays as cached; the box fields are replaced below by those of the
  // rendered bitmap.
  out.metrics = Metrics(glyphIndex, pixelSize);
  // Still needed after Metrics, which on a cache hit returns without touching the face, possibly
  // leaving another size active.
  if (!SelectSize(pixelSize)) return false;
  if (FT_Load_Glyph(impl_->face, glyphIndex, kLoadFlags | FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot slot = impl_->face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
    Log::Warning("Text: unexpected bitmap format for glyph " + std::to_string(glyphIndex) + " in '" + path_ +
                 "'");
    return false;
  }
  // The rendered bitmap is authoritative for placement; it can differ from
  // the outline box by a pixel where anti-aliasing spills over.
  out.metrics.width = static_cast<int>(bm.width);
  out.metrics.height = static_cast<int>(bm.rows);
  out.metrics.bearingX = slot->bitmap_left;
  out.metrics.bearingY = slot->bitmap_top;
  out.pixels.resize(static_cast<size_t>(bm.width) * bm.rows);
  // Pitch is the byte step to the next row down; negative for bottom-up storage.
  const ptrdiff_t pitch = bm.pitch;
  const ptrdiff_t rows = bm.rows;
  // With a negative pitch the buffer starts at the bottom row. For pitch -8 and 3 rows, top is
  // buffer + 16 and the loop reads offsets 16, 8, 0.
  const unsigned char* top = pitch >= 0 ? bm.buffer : bm.buffer - (rows - 1) * pitch;
  for (ptrdiff_t row = 0; row < rows; ++row) {
    const unsigned char* src = top + row * pitch;
    std::copy(src, src + bm.width, out.pixels.begin() + row * static_cast<ptrdiff_t>(bm.width));
  }
  return true;
}

void Font::AddFallback(std::shared_ptr<Font> fallback) {
  // Holding a shared_ptr to itself would keep the font alive forever.
  if (!fallback || fallback.get() == this) return;
  fallbacks_.push_back(std::move(fallback));
}

// The result holds a raw pointer; a fallback's lifetime is tied to this font's list, so keep this
// font alive while using it.
Font::Resolved Font::Resolve(char32_t c) const {
  if (uint32_t g = GlyphIndex(c); g != 0) return {this, g};
  for (const auto& fb : fallbacks_) {
    if (uint32_t g = fb->GlyphIndex(c); g != 0) return {fb.get(), g};
  }
  return {this, 0};
}

}  // namespace wr
