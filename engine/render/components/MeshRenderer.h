#pragma once
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

#include <string>

namespace wr {

class Scene;
class GameObject;

// Draws a mesh with one material per sub-mesh (the last material repeats
// when there are fewer materials than sub-meshes).
class MeshRenderer : public Component {
  WR_COMPONENT(MeshRenderer)
 public:
  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;
  bool castShadows = true;
  bool receiveShadows = true;
  // Drawn with the outline pass (the aimed object).
  bool outlined = false;
  Color outlineColor = Color(1.0f, 0.85f, 0.2f, 1.0f);
  // Small meshes that share their material with many others (the litre
  // labels of fuel cans): the render system joins every such renderer's
  // sub-meshes of one material into a single world-space mesh, one draw call
  // for all of them. The joined mesh is culled and, when transparent, sorted
  // as a whole; an outlined renderer is drawn on its own.
  bool mergeBySharedMaterial = false;

  static void DescribeFields(FieldList<MeshRenderer>& f);

  void SetMesh(Mesh m) { mesh = std::make_shared<Mesh>(std::move(m)); }
  void SetMaterial(std::shared_ptr<Material> m) { materials = {std::move(m)}; }
  std::shared_ptr<Material> MaterialAt(int subMesh) const;
  // World-space axis-aligned bounds; invalid without a mesh.
  Bounds WorldBounds() const;
};

// A plain lit material of one colour (flat-shaded, fogged).
std::shared_ptr<Material> LitMaterial(const Color& color);
// An object with a mesh drawn in one lit colour: a root of `scene` at a world
// position, or a child of `parent` at a local one.
GameObject* CreateMeshObject(Scene& scene, const std::string& name, Mesh mesh, const Color& color,
                             const Vec3& position);
GameObject* CreateMeshChild(GameObject& parent, const std::string& name, Mesh mesh, const Color& color,
                            const Vec3& localPosition);

// One directional light per scene; its colour is tinted by the survival
// day/night cycle. The light travels along the object's +Z.
class Light : public Component {
  WR_COMPONENT(Light)
 public:
  Color color = Color(1.0f, 0.96f, 0.88f, 1);
  float intensity = 1;
  static void DescribeFields(FieldList<Light>& f);
  static Light* Main();
};

// Scene-wide ambient and fog.
class RenderSettings : public Component {
  WR_COMPONENT(RenderSettings)
 public:
  Color ambient = Color(0.38f, 0.38f, 0.42f, 1);
  bool fog = true;
  Color fogColor = Color(0.74f, 0.68f, 0.58f, 1);
  float fogStart = 60;
  float fogEnd = 420;
  static void DescribeFields(FieldList<RenderSettings>& f);
  static RenderSettings* Current();
};

// A two-pose animation driven by "State" in 0..1 (hinged covers, an engine
// fan): the object's local pose moves between `closed` and `open` at `speed`
// units of State per second.
class PoseAnimator : public Component {
  WR_COMPONENT(PoseAnimator)
 public:
  float state = 0;   // the target, 0..1
  float speed = 2;   // State units per second; the shown pose follows the target
  Vec3 closedPosition{0}, openPosition{0};
  Vec3 closedEuler{0}, openEuler{0};
  bool capturedClosed = false;
  float current = 0;

  static void DescribeFields(FieldList<PoseAnimator>& f);
  void Awake() override;
  void Update() override;
  void SetFloat(const std::string& name, float v) {
    if (name == "State") state = v;
  }
  float GetFloat(const std::string& name) const { return name == "State" ? state : 0; }
};

}  // namespace wr
