/*
 * Holds the components a frame is built from: mesh renderers, the light, the ambient and fog
 * settings, and a two-pose animator that moves its object's local transform. Light::Main and
 * RenderSettings::Current look through the engine's enabled components on each call and return
 * null when there is no engine or no match, so callers need a fallback. The mesh object helpers
 * create the object, place it, then attach a renderer with its own mesh and material.
 */
#include "engine/render/components/MeshRenderer.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace wr {

void MeshRenderer::DescribeFields(FieldList<MeshRenderer>& f) {
  f.AddOpaque("mesh", &MeshRenderer::mesh, "Mesh")
      .AddOpaque("materials", &MeshRenderer::materials, "Material[]")
      .Add("castShadows", &MeshRenderer::castShadows)
      .Add("receiveShadows", &MeshRenderer::receiveShadows)
      .Add("outlined", &MeshRenderer::outlined)
      .Add("outlineColor", &MeshRenderer::outlineColor);
}

std::shared_ptr<Material> MeshRenderer::MaterialAt(int subMesh) const {
  if (materials.empty()) return nullptr;
  // Clamps to the last material: with two materials, sub-mesh 5 gets index 1.
  return materials[std::min<size_t>(static_cast<size_t>(subMesh), materials.size() - 1)];
}

Bounds MeshRenderer::WorldBounds() const {
  // The render system's frustum test treats invalid bounds as visible, so a mesh without bounds is
  // still drawn.
  if (!mesh || !mesh->bounds.valid) return {};
  return mesh->bounds.Transformed(transform().LocalToWorld());
}

std::shared_ptr<Material> LitMaterial(const Color& color) {
  auto m = std::make_shared<Material>();
  m->color = color;
  return m;
}

namespace {
GameObject* AttachMesh(GameObject* o, Mesh mesh, const Color& color) {
  auto* r = o->AddComponent<MeshRenderer>();
  r->SetMesh(std::move(mesh));
  r->SetMaterial(LitMaterial(color));
  return o;
}
}  // namespace

GameObject* CreateMeshObject(Scene& scene, const std::string& name, Mesh mesh, const Color& color,
                             const Vec3& position) {
  GameObject* o = scene.CreateObject(name);
  o->transform().SetPosition(position);
  return AttachMesh(o, std::move(mesh), color);
}

GameObject* CreateMeshChild(GameObject& parent, const std::string& name, Mesh mesh, const Color& color,
                            const Vec3& localPosition) {
  GameObject* o = parent.CreateChild(name);
  o->transform().SetLocalPosition(localPosition);
  return AttachMesh(o, std::move(mesh), color);
}

void Light::DescribeFields(FieldList<Light>& f) { f.Add("color", &Light::color).Add("intensity", &Light::intensity); }

Light* Light::Main() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
  Light* first = nullptr;
  e->ForEachEnabled<Light>([&](Light* l) {
    if (!first) first = l;
  });
  return first;
}

void RenderSettings::DescribeFields(FieldList<RenderSettings>& f) {
  f.Add("ambient", &RenderSettings::ambient)
      .Add("fog", &RenderSettings::fog)
      .Add("fogColor", &RenderSettings::fogColor)
      .Add("fogStart", &RenderSettings::fogStart)
      .Add("fogEnd", &RenderSettings::fogEnd);
}

RenderSettings* RenderSettings::Current() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
  RenderSettings* first = nullptr;
  e->ForEachEnabled<RenderSettings>([&](RenderSettings* r) {
    if (!first) first = r;
  });
  return first;
}

void PoseAnimator::DescribeFields(FieldList<PoseAnimator>& f) {
  f.Add("State", &PoseAnimator::state)
      .Add("speed", &PoseAnimator::speed)
      .Add("closedPosition", &PoseAnimator::closedPosition)
      .Add("openPosition", &PoseAnimator::openPosition)
      .Add("closedEuler", &PoseAnimator::closedEuler)
      .Add("openEuler", &PoseAnimator::openEuler)
      .Add("capturedClosed", &PoseAnimator::capturedClosed);
}

void PoseAnimator::Awake() {
  // Takes the object's placed pose as the closed one, once. When capturedClosed is already set,
  // the closed pose in the fields is kept, even if the object now stands elsewhere.
  if (!capturedClosed) {
    closedPosition = transform().LocalPosition();
    closedEuler = transform().LocalEulerAngles();
    capturedClosed = true;
  }
  current = state;
}

void PoseAnimator::Update() {
  float target = Clamp01(state);
  // Nothing is written while the pose rests at its target, so other code can move the object in
  // the meantime.
  if (current == target) return;
  // With speed 2 and a 0.1 s frame the step is 0.2, so a full swing from 0 to 1 takes half a
  // second.
  current = MoveTowards(current, target, speed * Time::DeltaTime());
  Vec3 p = Lerp(closedPosition, openPosition, current);
  // slerp turns along the shorter arc, so two poses more than 180 degrees apart are joined the
  // other way round.
  Quat q = glm::slerp(QuatFromEuler(closedEuler), QuatFromEuler(openEuler), current);
  transform().SetLocalPositionAndRotation(p, q);
}

}  // namespace wr
