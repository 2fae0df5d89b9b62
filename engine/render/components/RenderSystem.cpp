/*
 * Builds a FrameData from the enabled cameras, renderers, light and settings, and hands it to the
 * Renderer. BuildFrame gathers the components, refreshes the joined meshes, fills one pass per
 * camera, then adds debug lines and runs the overlays. OnRender draws that frame and afterwards
 * serves any pending capture or screenshot. Draw items hold raw pointers to meshes and materials,
 * so these must stay alive until the frame has been rendered.
 */
#include "engine/render/components/RenderSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Screenshot.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"

namespace wr {

void RegisterRenderLibrary() {
  auto& r = TypeRegistry::Get();
  r.Register<Camera, Component>("Camera");
  r.Register<MeshRenderer, Component>("MeshRenderer");
  r.Register<Light, Component>("Light");
  r.Register<RenderSettings, Component>("RenderSettings");
  r.Register<PoseAnimator, Component>("PoseAnimator");
}

RenderSystem::RenderSystem(std::shared_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {
  // Keeps renderer_ non-null, which the other methods rely on when they call it unchecked.
  if (!renderer_) renderer_ = CreateNullRenderer();
}

int RenderSystem::AddOverlay(Overlay overlay, int order) {
  int id = nextOverlay_++;
  overlays_.push_back({id, order, std::move(overlay)});
  // The stable sort lets overlays of equal order run in the order they were added.
  std::stable_sort(overlays_.begin(), overlays_.end(), [](auto& a, auto& b) { return a.order < b.order; });
  return id;
}

void RenderSystem::RemoveOverlay(int id) {
  std::erase_if(overlays_, [id](const OverlayEntry& e) { return e.id == id; });
}

namespace {
// Conservative frustum test of an axis-aligned box in clip space.
bool OutsideFrustum(const Mat4& viewProj, const Bounds& b) {
  // Without valid bounds there is nothing to test, so the item counts as visible.
  if (!b.valid) return false;
  // Counts, for each of the six clip planes, how many box corners lie beyond it. The box is
  // rejected only when all eight are beyond the same plane; a box whose corners are outside
  // different planes is kept, since it may still cross the view.
  int outside[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick min or max per axis: i = 5 is (max.x, min.y, max.z).
    Vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
    Vec4 p = viewProj * Vec4(c, 1);
    outside[0] += p.x < -p.w;
    outside[1] += p.x > p.w;
    outside[2] += p.y < -p.w;
    outside[3] += p.y > p.w;
    outside[4] += p.z < -p.w;
    outside[5] += p.z > p.w;
  }
  for (int n : outside)
    if (n == 8) return true;
  return false;
}

// One draw per sub-mesh with a material. `ownLook`: with the renderer's
// shadow and outline settings (the scene); without them for a picture of a
// single object.
void AddRendererItems(const MeshRenderer& r, bool ownLook, std::vector<DrawItem>& items) {
  const Mat4& model = r.transform().LocalToWorld();
  const int subs = r.mesh->SubMeshCount();
  for (int s = 0; s < subs; ++s) {
    auto mat = r.MaterialAt(s);
    if (!mat) continue;
    DrawItem item;
    item.mesh = r.mesh.get();
    item.subMesh = s;
    item.material = mat.get();
    item.model = model;
    if (ownLook) {
      item.castShadows = r.castShadows;
      item.receiveShadows = r.receiveShadows;
      item.outlined = r.outlined;
    }
    items.push_back(item);
  }
}
}  // namespace

FrameData RenderSystem::BuildFrame() {
  Engine& engine = Engine::Current();
  const Screen& screen = Screen::Get();
  FrameData frame;
  frame.width = screen.width;
  frame.height = screen.height;

  // The scenes keep their enabled cameras and renderers listed by type, so a
  // frame never walks the object tree.
  std::vector<Camera*>& cameras = cameras_;
  // The member vectors are cleared and refilled each frame to reuse their storage; the pointers in
  // them are only good for the frame being built.
  cameras.clear();
  engine.ForEachEnabled<Camera>([&](Camera* c) {
    if (c->IsActiveAndEnabled()) cameras.push_back(c);
  });
  // Lower depth renders first, and cameras of equal depth keep the order they were listed in.
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

  Light* light = Light::Main();
  RenderSettings* settings = RenderSettings::Current();
  std::vector<MeshRenderer*>& renderers = renderers_;
  renderers.clear();
  engine.ForEachEnabled<MeshRenderer>([&](MeshRenderer* r) {
    if (r->IsActiveAndEnabled() && r->mesh) renderers.push_back(r);
  });

  // Runs once, ahead of the camera loop, because every pass shares the joined meshes and tests
  // their fresh bounds.
  CollectMerged(renderers);

  lastItems_ = 0;
  for (Camera* cam : cameras) {
    CameraPass pass;
    pass.view = cam->ViewMatrix();
    pass.proj = cam->ProjectionMatrix();
    pass.position = cam->transform().Position();
    pass.clearColor = cam->backgroundColor;
    pass.clearColorBuffer = cam->clearColor;
    pass.viewportRect = cam->viewportRect;
    if (light) {
      pass.lightDirection = light->transform().Forward();
      Color c = light->color;
      pass.lightColor = Color(c.r * light->intensity, c.g * light->intensity, c.b * light->intensity, 1);
    } else {
      // With no light in the scene a fixed, mostly downward direction is used, and lightColor
      // keeps the default of CameraPass.
      pass.lightDirection = glm::normalize(Vec3(0.3f, -1, 0.4f));
    }
    if (settings) {
      pass.ambient = settings->ambient;
      pass.fog = settings->fog;
      pass.fogColor = settings->fogColor;
      pass.fogStart = settings->fogStart;
      pass.fogEnd = settings->fogEnd;
    }
    Mat4 viewProj = pass.proj * pass.view;
    for (MeshRenderer* r : renderers) {
      if (r->mergeBySharedMaterial && !r->outlined) continue;  // drawn with its joined mesh below
      if (debugCulling && OutsideFrustum(viewProj, r->WorldBounds())) continue;
      AddRendererItems(*r, true, pass.items);
    }
    for (const MergedGroup& g : merged_) {
      // A group can have members and still no triangles, when their sub-meshes are empty or their
      // indices are out of range.
      if (g.mesh->indices.empty()) continue;
      if (debugCulling && OutsideFrustum(viewProj, g.mesh->bounds)) continue;
      DrawItem item;
      item.mesh = g.mesh.get();
      item.material = g.material.get();
      item.castShadows = g.castShadows;
      item.receiveShadows = g.receiveShadows;
      pass.items.push_back(item);
    }
    // Summed over all cameras after culling, so an object seen by two cameras counts twice. Debug
    // lines and overlays come later and are not included.
    lastItems_ += static_cast<int>(pass.items.size());
    frame.passes.push_back(std::move(pass));
  }
  if (debugLines_) AddDebugLines(frame);
  // Overlays run last and receive the whole frame, with the debug lines already in it.
  for (auto& o : overlays_) o.fn(frame);
  return frame;
}

void RenderSystem::CollectMerged(const std::vector<MeshRenderer*>& renderers) {
  // Only the current lists are emptied. The built lists stay as the record of what each joined
  // mesh contains, to compare against below.
  for (MergedGroup& g : merged_) g.current.clear();
  for (MeshRenderer* r : renderers) {
    if (!r->mergeBySharedMaterial || r->outlined) continue;
    const Mat4& model = r->transform().LocalToWorld();
    int subs = r->mesh->SubMeshCount();
    for (int s = 0; s < subs; ++s) {
      std::shared_ptr<Material> mat = r->MaterialAt(s);
      if (!mat) continue;
      auto it = std::find_if(merged_.begin(), merged_.end(), [&](const MergedGroup& g) { return g.material == mat; });
      if (it == merged_.end()) {
        merged_.emplace_back();
        it = std::prev(merged_.end());
        it->material = mat;
        it->castShadows = r->castShadows;
        it->receiveShadows = r->receiveShadows;
      }
      // Records what the baked vertices depend on: the mesh and its revision, the sub-mesh and the
      // pose. A list that differs from the built one causes a rebuild, so this path suits
      // renderers that rarely move.
      it->current.push_back({r, r->mesh.get(), r->mesh->Revision(), s, model});
    }
  }
  // A material nobody uses any more lets go of its joined mesh.
  std::erase_if(merged_, [](const MergedGroup& g) { return g.current.empty(); });
  for (MergedGroup& g : merged_)
    if (g.current != g.built) RebuildMerged(g);
}

void RenderSystem::RebuildMerged(MergedGroup& group) {
  Mesh& m = *group.mesh;
  m.vertices.clear();
  m.indices.clear();
  m.subMeshes.clear();
  std::vector<int64_t> remap;
  for (const MergeMember& member : group.current) {
    const Mesh& src = *member.mesh;
    SubMesh sub = src.GetSubMesh(member.subMesh);
    if (sub.indexCount == 0) continue;
    // Normals need the inverse transpose to stay perpendicular under uneven scale: a scale of (2,
    // 1, 1) multiplies a normal's x by 0.5, not 2. The result is normalized again below.
    Mat3 normalMatrix = glm::transpose(glm::inverse(Mat3(member.model)));
    // A mirroring pose turns the winding: swap two corners to keep faces outward.
    const bool mirrored = glm::determinant(Mat3(member.model)) < 0;
    const int order[2][3] = {{0, 1, 2}, {0, 2, 1}};
    // Only the vertices this sub-mesh uses are copied, in world space.
    remap.assign(src.vertices.size(), -1);
    uint32_t end = std::min<uint32_t>(sub.indexStart + sub.indexCount, static_cast<uint32_t>(src.indices.size()));
    // Leftover indices that make no full triangle are dropped: start 6 and count 8 give end 14, so
    // triangles begin at 6 and 9, and 12 is refused because 15 > 14.
    for (uint32_t t = sub.indexStart; t + 3 <= end; t += 3) {
      const uint32_t* tri = &src.indices[t];
      if (tri[0] >= src.vertices.size() || tri[1] >= src.vertices.size() || tri[2] >= src.vertices.size()) continue;
      for (int k : order[mirrored ? 1 : 0]) {
        uint32_t vi = tri[k];
        // -1 marks a vertex not copied yet. Later triangles of the same member reuse the copy, so
        // shared corners stay shared.
        if (remap[vi] < 0) {
          remap[vi] = static_cast<int64_t>(m.vertices.size());
          Vertex v = src.vertices[vi];
          v.pos = Vec3(member.model * Vec4(v.pos, 1));
          Vec3 n = normalMatrix * v.normal;
          float len = glm::length(n);
          v.normal = len > 1e-12f ? n / len : v.normal;
          m.vertices.push_back(v);
        }
        m.indices.push_back(static_cast<uint32_t>(remap[vi]));
      }
    }
  }
  m.RecalculateBounds();
  m.MarkChanged();
  // Remembers what was baked, so CollectMerged leaves the group alone until a member changes.
  group.built = group.current;
  ++mergedRebuilds_;
}

void RenderSystem::AddDebugLines(FrameData& frame) {
  // The lines go into the first pass only, so they appear in the view of the camera with the
  // lowest depth.
  if (frame.passes.empty()) return;
  std::vector<DebugSegment> lines;
  debugLines_(lines);
  if (lines.empty()) return;
  // Each segment becomes a thin quad turned toward the camera, so the
  // triangle renderer can draw it; unlit, in the segment's colour.
  CameraPass& pass = frame.passes.front();
  if (!debugMesh_) debugMesh_ = std::make_shared<Mesh>();
  if (!debugMaterial_) {
    debugMaterial_ = std::make_shared<Material>();
    debugMaterial_->shader = ShaderKind::Unlit;
    debugMaterial_->doubleSided = true;
    debugMaterial_->renderQueue = 3000;
  }
  Mesh& m = *debugMesh_;
  m.vertices.clear();
  m.indices.clear();
  m.subMeshes.clear();
  for (const DebugSegment& l : lines) {
    Vec3 along = l.to - l.from;
    Vec3 toEye = pass.position - (l.from + l.to) * 0.5f;
    // Perpendicular to both the segment and the direction to the eye, which turns the quad's flat
    // side to the camera. It shrinks to zero for a segment of no length or one pointing straight
    // at the eye, and those are skipped.
    Vec3 side = glm::cross(along, toEye);
    float len = glm::length(side);
    if (len < 1e-6f) continue;
    // About two pixels wide at 1080p for a 60 degree view.
    float halfWidth = 0.0012f * glm::length(toEye);
    side *= halfWidth / len;
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (Vec3 p : {l.from - side, l.from + side, l.to + side, l.to - side}) {
      Vertex v;
      v.pos = p;
      v.color = l.color;
      m.vertices.push_back(v);
    }
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal from corner 0 to corner 2; base shifts
    // them to this segment's four vertices.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
  }
  m.RecalculateBounds();
  m.MarkChanged();
  DrawItem item;
  item.mesh = debugMesh_.get();
  item.material = debugMaterial_.get();
  item.castShadows = item.receiveShadows = false;
  pass.items.push_back(item);
}

void RenderSystem::OnRender() {
  FrameData frame = BuildFrame();
  renderer_->Render(frame);
  stats_ = renderer_->Stats();
  if (captureNext_) {
    // Cleared before reading, so a request is served once even if the read fails; a size of 0 x 0
    // then marks the failure.
    captureNext_ = false;
    if (!renderer_->ReadPixels(capture_, captureWidth_, captureHeight_)) captureWidth_ = captureHeight_ = 0;
  }
  if (!screenshotPath_.empty()) {
    std::filesystem::path path = std::move(screenshotPath_);
    // A moved-from path has no guaranteed value, so it is cleared explicitly; otherwise the next
    // frame might take the screenshot again.
    screenshotPath_.clear();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    lastScreenshotSaved_ = false;
    if (!renderer_->ReadPixels(rgba, w, h)) {
      Log::Warning("Render: no image to capture (running without a GPU renderer)");
    } else if (WritePng(path, rgba, w, h)) {  // logs its own failure with the reason
      lastScreenshotSaved_ = true;
      Log::Info("Render: screenshot saved to " + path.string());
    }
  }
}

bool RenderSystem::RenderToTexture(const FrameData& frame, Texture& out) {
  std::vector<uint8_t> rgba;
  if (renderer_->IsNull() || !renderer_->RenderToPixels(frame, rgba)) return false;
  // Both checks come before the first write to `out`, so a failed call leaves the texture as it
  // was.
  if (rgba.size() != Texture::ByteSize(frame.width, frame.height, TextureFormat::RGBA8)) return false;
  out.width = frame.width;
  out.height = frame.height;
  out.format = TextureFormat::RGBA8;
  out.pixels = std::move(rgba);
  out.MarkChanged();
  return true;
}

void RenderSystem::AddMeshes(const GameObject& root, CameraPass& pass) {
  // Adds items without a frustum test and ignores mergeBySharedMaterial, so renderers normally
  // drawn through a joined mesh appear here on their own.
  for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
    if (!r->Enabled() || !r->mesh) continue;
    AddRendererItems(*r, false, pass.items);
  }
}

// Only stores the path; the next OnRender writes the file. A second request before then replaces
// the first.
void RenderSystem::RequestScreenshot(std::filesystem::path path) { screenshotPath_ = std::move(path); }

bool RenderSystem::CaptureLastFrame(std::vector<uint8_t>& rgba, int& w, int& h) {
  return renderer_->ReadPixels(rgba, w, h);
}

}  // namespace wr
