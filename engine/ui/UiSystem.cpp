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
  if (dirty_) return;  // the whole UI is rebuilt anyway
  if (std::find(contentChanged_.begin(), contentChanged_.end(), component) == contentChanged_.end())
    contentChanged_.push_back(component);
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
namespace {
template <class Fn>
void WalkTree(const GameObject& o, Fn&& fn) {
  fn(o);
  if (!o.ActiveInHierarchy()) return;
  for (auto& c : o.Children()) WalkTree(*c, fn);
}
}  // namespace

void UiSystem::RecordTree() {
  records_.clear();
  for (Canvas* c : RootCanvases())
    WalkTree(c->gameObject(), [this](const GameObject& o) {
      records_.push_back({o.HandleId(), o.transform().Version(), o.ActiveInHierarchy()});
    });
}

bool UiSystem::TreeChanged() const {
  size_t i = 0;
  bool changed = false;
  for (Canvas* c : RootCanvases()) {
    WalkTree(c->gameObject(), [&](const GameObject& o) {
      if (changed) return;
      if (i >= records_.size()) {
        changed = true;
        return;
      }
      const NodeRecord& r = records_[i++];
      changed = r.id != o.HandleId() || r.transformVersion != o.transform().Version() || r.active != o.ActiveInHierarchy();
    });
    if (changed) return true;
  }
  return i != records_.size();
}

bool UiSystem::UpdateIfNeeded() {
  if (!scanned_) {
    scanned_ = true;
    if (Engine* e = Engine::CurrentOrNull())
      for (Canvas* c : e->FindObjectsOfType<Canvas>()) RegisterCanvas(c);
  }
  if (!dirty_) {
    if (TreeChanged()) {
      Rebuild();
      return true;
    }
    if (contentChanged_.empty()) return false;
    if (RebatchChanged()) return true;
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
  contentChanged_.clear();
  // Plain quads sample the atlas's white block, so they batch with the sprites.
  SpriteAtlas* atlas = SpriteAtlas::Current();
  white_ = atlas ? atlas->WhiteTexture() : nullptr;
  whiteUv_ = atlas ? atlas->WhiteUv() : Vec2(0);
  for (Canvas* c : roots) BatchCanvas(*c);
  lastRebatched_ = batches_.size();
  lastFull_ = true;
  SyncGlyphTextures();
  // Layout itself sets fields and moves transforms: the state after it is the baseline.
  RecordTree();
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
}  // namespace

void UiSystem::BatchCanvas(Canvas& canvas) {
  // Batches never reach back into an earlier canvas: canvases keep their order.
  const size_t firstBatch = batches_.size();
  const UiCamera* cam = canvas.WorldCamera();
  const float screenH = screen_.y;
  auto toScreen = [&](const Mat4& m, Vec2 local) {
    Vec3 w = Vec3(m * Vec4(local, 0, 1));
    return Vec2(rect_utility::WorldToScreenPoint(cam, w, screenH));
  };

  auto visit = [&](auto& self, GameObject& o, BatchState state) -> void {
    if (!o.ActiveInHierarchy()) return;
    RectTransform* rt = o.GetComponent<RectTransform>();
    if (auto* g = o.GetComponent<CanvasGroup>(); g && g->Enabled()) {
      state.alpha *= g->Alpha();
      state.blocks = state.blocks && g->BlocksRaycasts();
    }
    const Mat4& m = o.transform().LocalToWorld();
    if (auto* mask = o.GetComponent<RectMask2D>(); mask && mask->Enabled() && rt) {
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
      hits_.push_back(hit);

      Color tint = graphic->Tint();
      tint.a *= state.alpha;
      if (tint.a > 0) {
        const UiMesh& mesh = graphic->Mesh(this);
        // The rectangle counts in every overlap test too, so that a label's
        // new text, which stays inside it, can be re-batched on its own.
        ScreenBox rectBox;
        for (const Vec2& c : hit.corners) rectBox.Add(c);
        for (size_t partIndex = 0; partIndex < mesh.parts.size(); ++partIndex) {
          const UiMeshPart& part = mesh.parts[partIndex];
          if (part.vertices.empty()) continue;
          const bool plain = part.texture == nullptr && !part.coverageAlpha && white_;
          const Texture* texture = plain ? white_ : part.texture;
          // Screen box of the part, for the overlap test below.
          ScreenBox box = rectBox;
          for (const UiLocalVertex& v : part.vertices) box.Add(toScreen(m, v.pos));
          auto sameKey = [&](const UiBatch& b) {
            return b.texture == texture && b.coverageAlpha == part.coverageAlpha && b.clip == state.clipped &&
                   (!state.clipped || b.clipRect == state.clip);
          };
          // Join the latest batch of the same texture and clip when nothing
          // drawn after that batch overlaps this part: the picture is the same
          // as drawing in tree order, and a HUD of icons and labels that
          // alternate between the sprite sheet and the glyph page costs a
          // couple of draw calls instead of one per widget.
          size_t target = batches_.size();
          for (size_t j = batches_.size(); j-- > firstBatch;) {
            if (sameKey(batches_[j])) {
              target = j;
              break;
            }
            if (batchBoxes_[j].Overlaps(box)) break;
            if (batches_.size() - j > kBatchLookBack) break;
          }
          if (target == batches_.size()) {
            batches_.emplace_back();
            batchBoxes_.emplace_back();
            UiBatch& b = batches_.back();
            b.texture = texture;
            b.coverageAlpha = part.coverageAlpha;
            b.clip = state.clipped;
            b.clipRect = state.clip;
          }
          batchBoxes_[target].Add(box);
          pieces_.push_back({graphic, partIndex, target, m, cam, state.alpha, plain, box});
          Emit(batches_[target], part, pieces_.back());
        }
      }
    }
    for (auto& child : o.Children()) self(self, *child, state);
  };
  visit(visit, canvas.gameObject(), BatchState{});
}

void UiSystem::Emit(UiBatch& b, const UiMeshPart& part, const Piece& piece) {
  const float screenH = screen_.y;
  Color tint = piece.graphic->Tint();
  tint.a *= piece.alpha;
  auto base = static_cast<uint32_t>(b.vertices.size());
  // Vertices of a part mostly share one colour: pack it once.
  Color lastColor = part.vertices.front().color;
  uint32_t lastPacked = PackRgba(Mul(lastColor, tint));
  for (const UiLocalVertex& v : part.vertices) {
    if (!(v.color == lastColor)) {
      lastColor = v.color;
      lastPacked = PackRgba(Mul(lastColor, tint));
    }
    Vec2 screen(rect_utility::WorldToScreenPoint(piece.camera, Vec3(piece.model * Vec4(v.pos, 0, 1)), screenH));
    b.vertices.push_back({screen, piece.plain ? whiteUv_ : v.uv, lastPacked});
  }
  for (uint32_t i : part.indices) b.indices.push_back(base + i);
}

namespace {
// Whether a graphic's content can move or size anything: a fitter on it, or
// a layout group above it that reads its preferred size.
bool DrivesLayout(const Graphic& g) {
  if (auto* f = g.gameObject().GetComponent<ContentSizeFitter>(); f && f->Enabled()) return true;
  if (const GameObject* parent = g.gameObject().Parent())
    if (auto* group = parent->GetComponent<LayoutGroup>(); group && group->Enabled()) return true;
  return false;
}
}  // namespace

bool UiSystem::RebatchChanged() {
  std::vector<char> affected(batches_.size(), 0);
  for (const UiBehaviour* changed : contentChanged_) {
    auto first = std::find_if(pieces_.begin(), pieces_.end(), [&](const Piece& p) { return p.graphic == changed; });
    // Nothing of it was drawn: whether it now needs a batch of its own is the full rebuild's call.
    if (first == pieces_.end()) return false;
    Graphic& g = *first->graphic;
    if (!g.IsActiveAndEnabled() || DrivesLayout(g)) return false;
    // Faded out by its tint: the full rebuild leaves it out of the batches.
    if (g.Tint().a * first->alpha <= 0) return false;
    const UiMesh& mesh = g.Mesh(this);
    auto piece = first;
    for (size_t partIndex = 0; partIndex < mesh.parts.size(); ++partIndex) {
      const UiMeshPart& part = mesh.parts[partIndex];
      if (part.vertices.empty()) continue;
      // The same parts, of the same textures, in the same order...
      if (piece == pieces_.end() || piece->graphic != &g || piece->part != partIndex) return false;
      const UiBatch& b = batches_[piece->batch];
      const bool plain = part.texture == nullptr && !part.coverageAlpha && white_;
      if (b.texture != (plain ? white_ : part.texture) || b.coverageAlpha != part.coverageAlpha || plain != piece->plain)
        return false;
      // ...and no further out than the box every later batching decision saw.
      for (const UiLocalVertex& v : part.vertices) {
        Vec2 p(rect_utility::WorldToScreenPoint(piece->camera, Vec3(piece->model * Vec4(v.pos, 0, 1)), screen_.y));
        if (p.x < piece->box.lo.x || p.y < piece->box.lo.y || p.x > piece->box.hi.x || p.y > piece->box.hi.y)
          return false;
      }
      affected[piece->batch] = 1;
      ++piece;
    }
    if (piece != pieces_.end() && piece->graphic == &g) return false;  // fewer parts than before
  }
  lastRebatched_ = 0;
  for (size_t b = 0; b < batches_.size(); ++b) {
    if (!affected[b]) continue;
    batches_[b].vertices.clear();
    batches_[b].indices.clear();
    for (const Piece& p : pieces_)
      if (p.batch == b) Emit(batches_[b], p.graphic->Mesh(this).parts[p.part], p);
    ++lastRebatched_;
  }
  contentChanged_.clear();
  lastFull_ = false;
  SyncGlyphTextures();
  ++batchRevision_;
  return true;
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
