#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/SpriteAtlas.h"

namespace wr {

void UiBehaviour::SetDirty() {
  ++revision_;
  if (UiSystem* s = UiSystem::Find()) s->MarkDirty();
}

void UiBehaviour::SetContentDirty() {
  ++revision_;
  if (UiSystem* s = UiSystem::Find()) s->MarkContentChanged(this);
}

void UiSystem::MarkContentChanged(const UiBehaviour* component) {
  // Graphics and rectangles are compared with their recorded revisions on
  // the next update; nothing else is drawn, so anything else takes the full path.
  if (!dynamic_cast<const Graphic*>(component) && !dynamic_cast<const RectTransform*>(component)) dirty_ = true;
}

bool UiHitEntry::Contains(Vec2 p) const {
  if (clipped && (p.x < clipRect.x || p.y < clipRect.y || p.x > clipRect.x + clipRect.z || p.y > clipRect.y + clipRect.w))
    return false;
  // Convex quad: the point is on the same side of all four edges.
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    Vec2 a = corners[i], b = corners[(i + 1) % 4];
    float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (cross == 0) continue;
    int s = cross > 0 ? 1 : -1;
    if (sign == 0) sign = s;
    else if (s != sign) return false;
  }
  return sign != 0;
}

UiSystem::UiSystem(std::shared_ptr<FontLibrary> fonts)
    : fonts_(std::move(fonts)), fontsLoaded_(fonts_ != nullptr), layouts_(atlas_) {
  if (!fonts_) fonts_ = std::make_shared<FontLibrary>();
}
UiSystem::~UiSystem() = default;

UiSystem* UiSystem::Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->System<UiSystem>() : nullptr;
}

FontLibrary& UiSystem::Fonts() {
  if (!fontsLoaded_) {
    fontsLoaded_ = true;
    if (!fonts_->LoadDefaults(WR_ASSET_DIR)) Log::Warning("UI: no Chinese font could be loaded; labels stay empty");
  }
  return *fonts_;
}

void UiSystem::SetScreenSize(int width, int height) {
  Vec2 s(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
  if (s == screen_) return;
  screen_ = s;
  dirty_ = true;
}

void UiSystem::RegisterCanvas(Canvas* canvas) {
  for (auto& h : canvases_)
    if (h.Get() == canvas) return;
  canvases_.push_back(canvas);
  dirty_ = true;
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
  std::vector<Canvas*> out;
  for (auto& h : canvases_)
    if (Canvas* c = h.Get(); c && c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
  // Camera canvases draw with the world, overlays above them; then by sorting order.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    bool ao = a->WorldCamera() == nullptr, bo = b->WorldCamera() == nullptr;
    if (ao != bo) return !ao;
    return a->SortingOrder() < b->SortingOrder();
  });
  return out;
}

// ---- change detection ------------------------------------------------------------
bool UiSystem::CollectChanges(std::vector<Changed>& changed) {
  changed.clear();
  uint32_t i = 0;
  bool full = false;
  auto visit = [&](auto& self, GameObject& o, uint32_t depth, bool parentReshaped) -> void {
    if (full) return;
    if (i >= records_.size()) {
      full = true;
      return;
    }
    const uint32_t node = i++;
    NodeRecord& r = records_[node];
    if (r.id != o.HandleId() || r.depth != depth || r.active != o.ActiveInHierarchy()) {
      full = true;
      return;
    }
    if (!r.active) return;  // nothing under it is drawn, and showing it again rebuilds
    const bool rectChanged = r.rect && r.rect->Revision() != r.rectRevision;
    const bool redrawn = r.graphic && r.graphic->Revision() != r.graphicRevision;
    // A canvas root is placed by the screen, and a group puts its children
    // where it wants them whatever they were set to.
    if (rectChanged && (r.root || r.placed)) {
      full = true;
      return;
    }
    // A new text may want another size from a fitter or its parent's group.
    if (redrawn && (r.placed || r.fits)) {
      full = true;
      return;
    }
    // Where the layout pass would put the rectangle's Transform: at its
    // pivot point in its (maybe reshaped) parent.
    if (r.rect && (rectChanged || parentReshaped || o.transform().Version() != r.transformVersion))
      r.rect->SyncSelf();
    const bool reshaped = r.rect && (rectChanged || parentReshaped) && !(r.rect->Rect() == r.shape);
    // Its own group lays its children out in it, a fitter sets its size:
    // either needs the layout pass for a new shape.
    if (reshaped && (r.groups || r.fits)) {
      full = true;
      return;
    }
    if (rectChanged) r.rectRevision = r.rect->Revision();  // set back as it was: nothing more to do
    const bool moved = o.transform().Version() != r.transformVersion;
    if (reshaped || moved || redrawn) {
      // A clip rectangle that moves changes the keys of the batches under it.
      if (r.clips || r.root) {
        full = true;
        return;
      }
      changed.push_back({&o, node});
    }
    for (auto& child : o.Children()) self(self, *child, depth + 1, reshaped);
  };
  for (Canvas* c : RootCanvases()) {
    visit(visit, c->gameObject(), 0, false);
    if (full) return false;
  }
  return i == records_.size();
}

bool UiSystem::UpdateIfNeeded() {
  if (!scanned_) {
    scanned_ = true;
    if (Engine* e = Engine::CurrentOrNull())
      for (Canvas* c : e->FindObjectsOfType<Canvas>()) RegisterCanvas(c);
  }
  if (!dirty_ && CollectChanges(changed_)) {
    if (changed_.empty()) return false;
    switch (RebatchChanged(changed_)) {
      case Rebatch::Nothing:
        return false;
      case Rebatch::Partial:
        return true;
      case Rebatch::Full:
        break;
    }
  }
  Rebuild();
  return true;
}

void UiSystem::ScreenBox::Add(Vec2 p) {
  lo = glm::min(lo, p);
  hi = glm::max(hi, p);
}

bool UiSystem::ScreenBox::Overlaps(const ScreenBox& o) const {
  return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
}

void UiSystem::BatchBoxes::Add(const ScreenBox& b) {
  bounds.Add(b.lo);
  bounds.Add(b.hi);
  boxes.push_back(b);
}

bool UiSystem::BatchBoxes::Overlaps(const ScreenBox& b) const {
  if (!bounds.Overlaps(b)) return false;
  for (const ScreenBox& x : boxes)
    if (x.Overlaps(b)) return true;
  return false;
}

void UiSystem::ForceLayoutNow() {
  dirty_ = true;
  UpdateIfNeeded();
}

void UiSystem::OnFrameBegin() {
  UpdateIfNeeded();
  Engine* e = Engine::CurrentOrNull();
  if (Input* input = e ? e->Service<Input>() : nullptr) router_.Process(*input, *this);
}

void UiSystem::OnRender() {
  UpdateIfNeeded();
  SyncGlyphTextures();
}

// ---- rebuild ------------------------------------------------------------------------
void UiSystem::Rebuild() {
  std::erase_if(canvases_, [](const Handle<Canvas>& h) { return !h; });
  auto roots = RootCanvases();
  for (Canvas* c : roots) {
    c->ApplyScreen(screen_);
    if (RectTransform* rt = c->rectTransform()) layout::Apply(*rt);
  }
  batches_.clear();
  batchBoxes_.clear();
  hits_.clear();
  pieces_.clear();
  // Layout itself sets fields and moves transforms: the state after it,
  // recorded while batching, is the baseline.
  records_.clear();
  // Plain quads sample the atlas's white block, so they batch with the sprites.
  SpriteAtlas* atlas = SpriteAtlas::Current();
  white_ = atlas ? atlas->WhiteTexture() : nullptr;
  whiteUv_ = atlas ? atlas->WhiteUv() : Vec2(0);
  for (Canvas* c : roots) BatchCanvas(*c);
  atlasGeneration_ = atlas_.Generation();
  lastRebatched_ = batches_.size();
  lastFull_ = true;
  SyncGlyphTextures();
  dirty_ = false;
  ++batchRevision_;
}

namespace {
struct BatchState {
  float alpha = 1;
  bool blocks = true;
  bool clipped = false;
  Vec4 clip{0};
};

Vec4 Intersect(const Vec4& a, const Vec4& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
  return Vec4(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

Color Mul(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

bool HasGroup(const GameObject& o) {
  auto* g = o.GetComponent<LayoutGroup>();
  return g && g->Enabled();
}

bool HasFitter(const GameObject& o) {
  auto* f = o.GetComponent<ContentSizeFitter>();
  return f && f->Enabled();
}
}  // namespace

size_t UiSystem::PlaceInBatch(std::vector<BatchBoxes>& boxes, const BatchKey& key, const ScreenBox& box,
                              size_t firstBatch) const {
  // Join the latest batch of the same key when nothing drawn after that
  // batch overlaps this part: the picture is the same as drawing in tree
  // order, and a HUD of icons and labels that alternate between the sprite
  // sheet and the glyph page costs a couple of draw calls instead of one per
  // widget.
  size_t target = boxes.size();
  for (size_t j = boxes.size(); j-- > firstBatch;) {
    if (key.Fits(batches_[j])) {
      target = j;
      break;
    }
    if (boxes[j].Overlaps(box)) break;
    if (boxes.size() - j > kBatchLookBack) break;
  }
  if (target == boxes.size()) boxes.emplace_back();
  boxes[target].Add(box);
  return target;
}

void UiSystem::BatchCanvas(Canvas& canvas) {
  // Batches never reach back into an earlier canvas: canvases keep their order.
  const size_t firstBatch = batches_.size();
  const UiCamera* cam = canvas.WorldCamera();
  const float screenH = screen_.y;
  auto toScreen = [&](const Mat4& m, Vec2 local) {
    Vec3 w = Vec3(m * Vec4(local, 0, 1));
    return Vec2(rect_utility::WorldToScreenPoint(cam, w, screenH));
  };

  auto visit = [&](auto& self, GameObject& o, uint32_t depth, BatchState state) -> void {
    const size_t node = records_.size();
    records_.push_back({o.HandleId(), o.transform().Version(), o.ActiveInHierarchy(), depth});
    if (!o.ActiveInHierarchy()) return;
    RectTransform* rt = o.GetComponent<RectTransform>();
    {
      NodeRecord& r = records_[node];
      r.rect = rt;
      r.rectRevision = rt ? rt->Revision() : 0;
      r.root = &o == &canvas.gameObject();
      r.placed = o.Parent() && HasGroup(*o.Parent());
      r.groups = HasGroup(o);
      r.fits = HasFitter(o);
      r.shape = rt ? rt->Rect() : UiRect{};
    }
    if (auto* g = o.GetComponent<CanvasGroup>(); g && g->Enabled()) {
      state.alpha *= g->Alpha();
      state.blocks = state.blocks && g->BlocksRaycasts();
    }
    const Mat4& m = o.transform().LocalToWorld();
    if (auto* mask = o.GetComponent<RectMask2D>(); mask && mask->Enabled() && rt) {
      records_[node].clips = true;
      UiRect r = rt->Rect();
      Vec2 a = toScreen(m, r.Min()), b = toScreen(m, r.Max());
      Vec2 c = toScreen(m, Vec2(r.x, r.y + r.height)), d = toScreen(m, Vec2(r.x + r.width, r.y));
      Vec2 lo = glm::min(glm::min(a, b), glm::min(c, d)), hi = glm::max(glm::max(a, b), glm::max(c, d));
      Vec4 box(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
      state.clip = state.clipped ? Intersect(state.clip, box) : box;
      state.clipped = true;
    }
    Graphic* graphic = o.GetComponent<Graphic>();
    if (graphic && graphic->Enabled() && rt) {
      UiHitEntry hit;
      hit.object = &o;
      hit.canvas = &canvas;
      hit.tapTarget = graphic->RaycastTarget() && state.blocks;
      hit.clipped = state.clipped;
      hit.clipRect = state.clip;
      auto corners = rt->LocalCorners();
      for (int i = 0; i < 4; ++i) hit.corners[i] = toScreen(m, Vec2(corners[i]));
      {
        NodeRecord& r = records_[node];
        r.graphic = graphic;
        r.graphicRevision = graphic->Revision();
        r.hit = static_cast<int32_t>(hits_.size());
        r.alpha = state.alpha;
        r.firstPiece = static_cast<uint32_t>(pieces_.size());
      }
      hits_.push_back(hit);

      Color tint = graphic->Tint();
      tint.a *= state.alpha;
      if (tint.a > 0) {
        records_[node].drawn = true;
        const UiMesh& mesh = graphic->Mesh(this);
        records_[node].meshVersion = graphic->MeshVersion();
        // The rectangle counts in every overlap test too, so that a label's
        // new text, which stays inside it, can be re-batched on its own.
        ScreenBox rectBox;
        for (const Vec2& c : hit.corners) rectBox.Add(c);
        for (size_t partIndex = 0; partIndex < mesh.parts.size(); ++partIndex) {
          const UiMeshPart& part = mesh.parts[partIndex];
          if (part.vertices.empty()) continue;
          const bool plain = part.texture == nullptr && !part.coverageAlpha && white_;
          const BatchKey key{plain ? white_ : part.texture, part.coverageAlpha, state.clipped, state.clip};
          // Screen box of the part, for the overlap test.
          ScreenBox box = rectBox;
          for (const UiLocalVertex& v : part.vertices) box.Add(toScreen(m, v.pos));
          const size_t target = PlaceInBatch(batchBoxes_, key, box, firstBatch);
          if (target == batches_.size()) {
            batches_.emplace_back();
            UiBatch& b = batches_.back();
            b.texture = key.texture;
            b.coverageAlpha = key.coverageAlpha;
            b.clip = key.clipped;
            b.clipRect = key.clipRect;
          }
          pieces_.push_back({graphic, partIndex, target, firstBatch, m, cam, state.alpha, plain, key, box});
          Emit(batches_[target], part, pieces_.back());
          ++records_[node].pieceCount;
        }
      }
    }
    for (auto& child : o.Children()) self(self, *child, depth + 1, state);
  };
  visit(visit, canvas.gameObject(), 0, BatchState{});
}

void UiSystem::Emit(UiBatch& b, const UiMeshPart& part, Piece& piece) {
  piece.firstVertex = static_cast<uint32_t>(b.vertices.size());
  piece.firstIndex = static_cast<uint32_t>(b.indices.size());
  piece.vertexCount = static_cast<uint32_t>(part.vertices.size());
  piece.indexCount = static_cast<uint32_t>(part.indices.size());
  b.vertices.resize(b.vertices.size() + part.vertices.size());
  b.indices.resize(b.indices.size() + part.indices.size());
  WriteInPlace(b, part, piece);
}

void UiSystem::WriteInPlace(UiBatch& b, const UiMeshPart& part, const Piece& piece) {
  const float screenH = screen_.y;
  Color tint = piece.graphic->Tint();
  tint.a *= piece.alpha;
  UiVertex* out = b.vertices.data() + piece.firstVertex;
  // Vertices of a part mostly share one colour: pack it once.
  Color lastColor = part.vertices.front().color;
  uint32_t lastPacked = PackRgba(Mul(lastColor, tint));
  for (const UiLocalVertex& v : part.vertices) {
    if (!(v.color == lastColor)) {
      lastColor = v.color;
      lastPacked = PackRgba(Mul(lastColor, tint));
    }
    Vec2 screen(rect_utility::WorldToScreenPoint(piece.camera, Vec3(piece.model * Vec4(v.pos, 0, 1)), screenH));
    *out++ = {screen, piece.plain ? whiteUv_ : v.uv, lastPacked};
  }
  uint32_t* idx = b.indices.data() + piece.firstIndex;
  for (uint32_t i : part.indices) *idx++ = piece.firstVertex + i;
}

UiSystem::Rebatch UiSystem::RebatchChanged(const std::vector<Changed>& changed) {
  const float screenH = screen_.y;
  std::vector<uint32_t>& redraw = redraw_;
  redraw.clear();
  size_t firstMoved = pieces_.size();  // the earliest part whose screen box changed
  for (const Changed& c : changed) {
    NodeRecord& r = records_[c.node];
    const Transform& t = c.object->transform();
    const Mat4& m = t.LocalToWorld();
    r.transformVersion = t.Version();
    if (r.rect) r.shape = r.rect->Rect();
    if (!r.graphic) continue;
    Graphic& g = *r.graphic;
    const bool redrawn = g.Revision() != r.graphicRevision;
    r.graphicRevision = g.Revision();
    UiHitEntry& hit = hits_[static_cast<size_t>(r.hit)];
    const Canvas* canvas = hit.canvas.Get();
    const UiCamera* cam = canvas ? canvas->WorldCamera() : nullptr;
    auto corners = r.rect->LocalCorners();
    for (int i = 0; i < 4; ++i)
      hit.corners[i] = Vec2(rect_utility::WorldToScreenPoint(cam, Vec3(m * Vec4(Vec2(corners[i]), 0, 1)), screenH));
    // Faded out by its tint, or back: whether it has a place in the batches
    // is the full rebuild's call.
    if ((g.Tint().a * r.alpha > 0) != r.drawn) return Rebatch::Full;
    if (!r.drawn) continue;
    const UiMesh& mesh = g.Mesh(this);
    const bool remeshed = g.MeshVersion() != r.meshVersion;
    r.meshVersion = g.MeshVersion();
    ScreenBox rectBox;
    for (const Vec2& p : hit.corners) rectBox.Add(p);
    uint32_t k = r.firstPiece;
    const uint32_t end = r.firstPiece + r.pieceCount;
    for (size_t partIndex = 0; partIndex < mesh.parts.size(); ++partIndex) {
      const UiMeshPart& part = mesh.parts[partIndex];
      if (part.vertices.empty()) continue;
      // The same parts, of the same textures, in the same order: a part
      // more or less needs a batch the full rebuild finds.
      if (k == end) return Rebatch::Full;
      Piece& piece = pieces_[k];
      const bool plain = part.texture == nullptr && !part.coverageAlpha && white_;
      if (piece.part != partIndex || plain != piece.plain || piece.key.texture != (plain ? white_ : part.texture) ||
          piece.key.coverageAlpha != part.coverageAlpha)
        return Rebatch::Full;
      if (redrawn || remeshed || piece.model != m) {
        piece.model = m;
        ScreenBox box = rectBox;
        for (const UiLocalVertex& v : part.vertices)
          box.Add(Vec2(rect_utility::WorldToScreenPoint(cam, Vec3(m * Vec4(v.pos, 0, 1)), screenH)));
        if (!(box == piece.box)) {
          piece.box = box;
          firstMoved = std::min<size_t>(firstMoved, k);
        }
        redraw.push_back(k);
      }
      ++k;
    }
    if (k != end) return Rebatch::Full;
  }
  // New texts may have filled the glyph atlas, which starts over: every
  // label's glyphs moved.
  if (atlas_.Generation() != atlasGeneration_) return Rebatch::Full;
  if (redraw.empty()) return Rebatch::Nothing;

  // A part that moved or grew may now overlap a batch it used to join past,
  // or one a later part joined past it: replay the merging from the first
  // such part and keep the batches only when every part lands where it did.
  if (firstMoved < pieces_.size()) {
    std::vector<BatchBoxes>& boxes = replayBoxes_;
    const size_t made = firstMoved == 0 ? 0 : std::max_element(pieces_.begin(), pieces_.begin() + firstMoved,
                                                                [](const Piece& a, const Piece& b) {
                                                                  return a.batch < b.batch;
                                                                })->batch + 1;
    boxes.resize(made);
    for (BatchBoxes& b : boxes) {
      b.bounds = ScreenBox{};
      b.boxes.clear();
    }
    for (size_t k = 0; k < firstMoved; ++k) boxes[pieces_[k].batch].Add(pieces_[k].box);
    for (size_t k = firstMoved; k < pieces_.size(); ++k) {
      const Piece& p = pieces_[k];
      if (PlaceInBatch(boxes, p.key, p.box, p.firstBatch) != p.batch) return Rebatch::Full;
    }
    if (boxes.size() != batches_.size()) return Rebatch::Full;
    std::swap(batchBoxes_, boxes);
  }

  // Parts that kept their vertex and index counts are written over in
  // place; a batch where one changed is written again from the start.
  std::vector<char>& touched = touched_;
  touched.assign(batches_.size(), 0);  // 1 written in place, 2 written again
  for (uint32_t k : redraw) {
    const Piece& p = pieces_[k];
    const UiMeshPart& part = p.graphic->Mesh(this).parts[p.part];
    if (part.vertices.size() != p.vertexCount || part.indices.size() != p.indexCount) touched[p.batch] = 2;
    else if (!touched[p.batch]) touched[p.batch] = 1;
  }
  bool again = false;
  for (size_t b = 0; b < batches_.size(); ++b)
    if (touched[b] == 2) {
      batches_[b].vertices.clear();
      batches_[b].indices.clear();
      again = true;
    }
  if (again)
    for (Piece& p : pieces_)
      if (touched[p.batch] == 2) Emit(batches_[p.batch], p.graphic->Mesh(this).parts[p.part], p);
  for (uint32_t k : redraw) {
    const Piece& p = pieces_[k];
    if (touched[p.batch] == 1) WriteInPlace(batches_[p.batch], p.graphic->Mesh(this).parts[p.part], p);
  }
  lastRebatched_ = static_cast<size_t>(std::count_if(touched.begin(), touched.end(), [](char c) { return c != 0; }));
  lastFull_ = false;
  SyncGlyphTextures();
  ++batchRevision_;
  return Rebatch::Partial;
}

const Texture* UiSystem::GlyphPageTexture(int page) {
  if (page < 0) return nullptr;
  while (static_cast<int>(glyphTextures_.size()) <= page) {
    glyphTextures_.push_back(std::make_unique<Texture>());
    glyphTextures_.back()->format = TextureFormat::R8;
    glyphRevisions_.push_back(~0ull);
  }
  return glyphTextures_[static_cast<size_t>(page)].get();
}

std::shared_ptr<Material> UiSystem::WorldGlyphMaterial(int page) {
  if (page < 0) return nullptr;
  while (static_cast<int>(worldGlyphMaterials_.size()) <= page) {
    int p = static_cast<int>(worldGlyphMaterials_.size());
    auto m = std::make_shared<Material>();
    m->shader = ShaderKind::UnlitTextured;
    m->transparent = true;
    m->doubleSided = true;
    m->color = Color::White();  // glyph colours ride on the vertices
    // The system owns the page textures for its whole life; the material only points at them.
    m->texture = std::shared_ptr<Texture>(std::shared_ptr<Texture>(), const_cast<Texture*>(GlyphPageTexture(p)));
    worldGlyphMaterials_.push_back(std::move(m));
  }
  return worldGlyphMaterials_[static_cast<size_t>(page)];
}

void UiSystem::SyncGlyphTextures() {
  for (int i = 0; i < atlas_.PageCount(); ++i) {
    GlyphPageTexture(i);
    const AtlasPage& page = atlas_.Page(i);
    if (glyphRevisions_[static_cast<size_t>(i)] == page.revision) continue;
    Texture& t = *glyphTextures_[static_cast<size_t>(i)];
    t.width = page.width;
    t.height = page.height;
    t.format = TextureFormat::R8;
    t.pixels = page.pixels;
    t.MarkChanged();
    glyphRevisions_[static_cast<size_t>(i)] = page.revision;
    atlas_.MarkClean(i);
  }
}

// ---- raycasts ----------------------------------------------------------------------
GameObject* UiSystem::Raycast(Vec2 screenPoint, Canvas** canvas) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    if (!it->tapTarget || !it->Contains(screenPoint)) continue;
    GameObject* o = it->object.Get();
    if (!o || !o->ActiveInHierarchy()) continue;
    if (canvas) *canvas = it->canvas.Get();
    return o;
  }
  return nullptr;
}

std::vector<GameObject*> UiSystem::RaycastAll(Vec2 screenPoint) const {
  std::vector<GameObject*> out;
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (it->Contains(screenPoint))
      if (GameObject* o = it->object.Get()) out.push_back(o);
  return out;
}

}  // namespace wr
