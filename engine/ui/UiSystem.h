#pragma once
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/FrameData.h"
#include "engine/render/Material.h"
#include "engine/scene/Engine.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/TextLayoutCache.h"

namespace wr {

class Canvas;
class UiBehaviour;
struct UiMeshPart;
struct UiCamera;
class Graphic;
class Input;

// A graphic's place on screen as of the last batching, for hit testing.
struct UiHitEntry {
  Handle<GameObject> object;
  Handle<Canvas> canvas;
  std::array<Vec2, 4> corners{};  // screen pixels, top-left origin
  bool tapTarget = false;          // raycastTarget and not switched off by a group
  bool clipped = false;
  Vec4 clipRect{0};  // x, y, w, h screen pixels
  bool Contains(Vec2 p) const;
};

// Routes touches and the mouse to widgets: per finger id, topmost first,
// stopping at the first tap target; click = down and up on the same widget.
class PointerRouter {
 public:
  void Process(Input& input, class UiSystem& ui);
  // True while the finger holds something, or it is over a tap target.
  bool IsPointerOverUi(int64_t pointerId) const;
  float dragThreshold = 10.0f;  // pixels before a press becomes a drag
  void Clear() { pointers_.clear(); }

 private:
  struct Pointer {
    PointerEventData data;
    Handle<GameObject> press, click, drag;
    Handle<Canvas> canvas;
    bool eligibleForClick = false;
    bool overUi = false;
    int seenFrame = 0;
  };
  void Begin(Pointer& p, UiSystem& ui);
  void Move(Pointer& p);
  void End(Pointer& p, UiSystem& ui, bool canceled);
  void Hover(Input& input, UiSystem& ui);
  std::map<int64_t, Pointer> pointers_;
  Handle<GameObject> hovered_;
  int frame_ = 0;
};

// The UI module's frame work: input routing at the start of the frame,
// layout and batching in the render phase. Layout and batches are rebuilt
// only when a UI component changed, a UI object was (de)activated, added,
// removed or reordered, or the screen size changed. A graphic's new text or
// colour, a turned or moved object and a resized rectangle that no layout
// group or fitter reads re-batch only the batches they draw into, without
// a layout pass, whenever that gives the same batches as a whole rebuild.
class UiSystem : public EngineSystem {
 public:
  // fonts may be shared (tests, tools); null loads the game's fonts on first use.
  explicit UiSystem(std::shared_ptr<FontLibrary> fonts = nullptr);
  ~UiSystem() override;

  static UiSystem* Find();

  void OnFrameBegin() override;
  void OnRender() override;
  int Order() const override { return -100; }  // batches are ready before the renderer draws

  void SetScreenSize(int width, int height);
  Vec2 ScreenSize() const { return screen_; }

  // Anything a UI component changed: rebuild before the next use.
  void MarkDirty() { dirty_ = true; }
  // Only what a graphic draws or where a rectangle sits changed (see
  // UiBehaviour::SetContentDirty); the next update finds it by revision.
  void MarkContentChanged(const UiBehaviour* component);
  // Batches rebuilt by the last update that rebuilt any, and whether that
  // was the whole UI (tests, the developer overlay).
  size_t LastRebatchedCount() const { return lastRebatched_; }
  bool LastUpdateWasFull() const { return lastFull_; }
  // Lays out and batches now, whether or not something changed.
  void ForceLayoutNow();
  // Rebuilds only when something changed; true when it did.
  bool UpdateIfNeeded();

  // This frame's draw list for the renderer, in order; valid until the next rebuild.
  const std::vector<UiBatch>& Batches() const { return batches_; }
  uint64_t BatchRevision() const { return batchRevision_; }
  const std::vector<UiHitEntry>& HitEntries() const { return hits_; }

  // The topmost tap target under a screen point (pixels, top-left origin),
  // and that entry's canvas.
  GameObject* Raycast(Vec2 screenPoint, Canvas** canvas = nullptr) const;
  // Every graphic under the point, topmost first (tap targets or not).
  std::vector<GameObject*> RaycastAll(Vec2 screenPoint) const;

  FontLibrary& Fonts();
  GlyphAtlas& Atlas() { return atlas_; }
  TextLayoutCache& TextLayouts() { return layouts_; }
  // R8 texture mirroring a glyph atlas page (pixels copied when the page changes).
  const Texture* GlyphPageTexture(int page);
  // The one material world labels draw a glyph page with: shared by every
  // label, so the render system joins all labels of a page into one draw.
  std::shared_ptr<Material> WorldGlyphMaterial(int page);

  PointerRouter& Router() { return router_; }
  void RegisterCanvas(Canvas* canvas);
  std::vector<Canvas*> RootCanvases() const;  // in draw order

 private:
  // One object of a canvas tree as the last batching saw it, in tree order
  // (inactive objects included, their children not).
  struct NodeRecord {
    uint64_t id;
    uint64_t transformVersion;
    bool active;
    uint32_t depth = 0;  // with the ids in tree order, tells a moved-in child from a sibling
    RectTransform* rect = nullptr;
    uint64_t rectRevision = 0;
    Graphic* graphic = nullptr;  // drawn (has a hit entry) when set
    uint64_t graphicRevision = 0;
    uint64_t meshVersion = 0;
    int32_t hit = -1;
    uint32_t firstPiece = 0, pieceCount = 0;
    float alpha = 1;     // of the canvas groups above it
    bool drawn = false;  // its tint left it visible
    bool root = false;   // a root canvas: placed by the screen
    bool clips = false;  // an enabled RectMask2D on it
    bool placed = false;  // a layout group on its parent sets its rectangle
    bool groups = false;  // its own layout group places its children in it
    bool fits = false;    // its own size fitter sizes it to its content
    UiRect shape{};       // its rectangle in its own space
  };
  // Screen rectangles drawn by each batch, for merging out of tree order.
  struct ScreenBox {
    Vec2 lo{1e30f}, hi{-1e30f};
    void Add(Vec2 p);
    bool Overlaps(const ScreenBox& o) const;
    bool operator==(const ScreenBox&) const = default;
  };
  struct BatchBoxes {
    ScreenBox bounds;
    std::vector<ScreenBox> boxes;
    void Add(const ScreenBox& b);
    bool Overlaps(const ScreenBox& b) const;
  };
  static constexpr size_t kBatchLookBack = 32;
  // What a batch is drawn with: parts join only a batch of the same key.
  struct BatchKey {
    const Texture* texture = nullptr;
    bool coverageAlpha = false;
    bool clipped = false;
    Vec4 clipRect{0};
    bool Fits(const UiBatch& b) const {
      return b.texture == texture && b.coverageAlpha == coverageAlpha && b.clip == clipped &&
             (!clipped || b.clipRect == clipRect);
    }
  };
  // One mesh part of a graphic as it went into a batch, in drawing order.
  struct Piece {
    Graphic* graphic;
    size_t part;  // index in the graphic's mesh parts
    size_t batch;
    size_t firstBatch;  // its canvas's first batch: merging never reaches further back
    Mat4 model;
    const UiCamera* camera;
    float alpha;     // of the canvas groups above it
    bool plain;      // untextured: drawn from the sprite atlas's white block
    BatchKey key;
    ScreenBox box;   // what the overlap tests saw: the part and its rectangle
    uint32_t firstVertex = 0, vertexCount = 0;  // where it sits in its batch
    uint32_t firstIndex = 0, indexCount = 0;
  };
  // A changed object found by CollectChanges, and its record.
  struct Changed {
    GameObject* object;
    uint32_t node;
  };
  enum class Rebatch { Full, Partial, Nothing };
  void Rebuild();
  void BatchCanvas(Canvas& canvas);
  // The batch a part with this key and screen box joins among `boxes` (the
  // batches made so far); boxes.size() for a new one, which it adds.
  size_t PlaceInBatch(std::vector<BatchBoxes>& boxes, const BatchKey& key, const ScreenBox& box,
                      size_t firstBatch) const;
  // Walks the canvases against the records: false when something changed
  // that only a layout pass and a whole batching can settle. Otherwise the
  // objects whose placement, rectangle or drawing changed are listed, and
  // rectangles under a resized one are re-placed in their parents.
  bool CollectChanges(std::vector<Changed>& changed);
  // Rebuilds only the batches the changed objects draw into, when that gives
  // the very batches a whole rebuild would.
  Rebatch RebatchChanged(const std::vector<Changed>& changed);
  // Appends a part to its batch, noting where it went.
  void Emit(UiBatch& b, const UiMeshPart& part, Piece& piece);
  // Writes a part's vertices and indices over its place in the batch.
  void WriteInPlace(UiBatch& b, const UiMeshPart& part, const Piece& piece);
  void SyncGlyphTextures();

  std::shared_ptr<FontLibrary> fonts_;
  bool fontsLoaded_ = false;
  GlyphAtlas atlas_;
  TextLayoutCache layouts_;
  std::vector<std::unique_ptr<Texture>> glyphTextures_;
  std::vector<uint64_t> glyphRevisions_;
  std::vector<std::shared_ptr<Material>> worldGlyphMaterials_;

  std::vector<Handle<Canvas>> canvases_;
  bool scanned_ = false;
  Vec2 screen_{1920, 1080};
  bool dirty_ = true;
  std::vector<NodeRecord> records_;
  std::vector<UiBatch> batches_;
  std::vector<BatchBoxes> batchBoxes_;  // parallel to batches_
  std::vector<Piece> pieces_;
  // Scratch for the partial path, kept to spare allocations every frame.
  std::vector<Changed> changed_;
  std::vector<uint32_t> redraw_;
  std::vector<BatchBoxes> replayBoxes_;
  std::vector<char> touched_;
  uint64_t atlasGeneration_ = 0;  // of the glyph atlas when the texts were batched
  const Texture* white_ = nullptr;
  Vec2 whiteUv_{0};
  size_t lastRebatched_ = 0;
  bool lastFull_ = true;
  uint64_t batchRevision_ = 0;
  std::vector<UiHitEntry> hits_;
  PointerRouter router_;
};

}  // namespace wr
