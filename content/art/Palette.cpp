/*
 * Makes the shared materials and attaches meshes to scene objects. Lit returns a new material on
 * each call, so surfaces share one only when the same Palette is passed along.
 */
#include "content/art/Palette.h"

#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace content::art {

std::shared_ptr<wr::Material> Lit(const wr::Color& c) {
  auto m = std::make_shared<wr::Material>();
  m->color = c;
  return m;
}

Palette Palette::Make() {
  Palette p;
  p.vertexLit = Lit(wr::Color::White());
  p.glass = Lit(colors::kGlass);
  p.glass->transparent = true;
  // Set after Lit because kGlass itself is opaque, with alpha 1.
  p.glass->color.a = 0.75f;
  p.unlitWhite = std::make_shared<wr::Material>();
  p.unlitWhite->shader = wr::ShaderKind::Unlit;
  return p;
}

wr::GameObject* AddStaticMesh(wr::Scene& scene, wr::GameObject* parent, const std::string& name, wr::Mesh mesh,
                              std::shared_ptr<wr::Material> material, const wr::Vec3& position,
                              const wr::Vec3& euler) {
  // A null parent makes the object a scene root; position and euler are local to the parent
  // otherwise.
  wr::GameObject* o = parent ? parent->CreateChild(name) : scene.CreateObject(name);
  o->transform().SetLocalPositionAndRotation(position, wr::QuatFromEuler(euler));
  auto* r = o->AddComponent<wr::MeshRenderer>();
  r->SetMesh(std::move(mesh));
  r->SetMaterial(std::move(material));
  return o;
}

// Works on its own by-value mesh, so a caller that passes a copy keeps the original colours.
wr::Mesh Tinted(wr::Mesh mesh, const wr::Color& c) {
  for (auto& v : mesh.vertices) v.color = c;
  mesh.MarkChanged();
  return mesh;
}

}  // namespace content::art
