/*
 * Keeps a set of outline copies in step with one target object. SetTarget clears the old copies,
 * then hangs a second renderer with the same mesh under each visible one, all sharing the material
 * built in Awake. Clear also runs on disable and destroy, because the copies sit under the target
 * and not under this component.
 */
#include "game/interaction/InteractionOutline.h"

#include "engine/render/Material.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/interaction/InteractionVisualAssets.h"

namespace game {

namespace {
const wr::Color kOutlineColor(1.0f, 0.85f, 0.2f, 1.0f);
constexpr float kOutlineWidth = 0.03f;  // metres
}  // namespace

void InteractionOutline::Awake() {
  InteractionVisualAssets* assets = InteractionVisualAssets::Load();
  if (!assets || !assets->outlineShader) return;
  material = std::make_shared<wr::Material>();
  material->shader = *assets->outlineShader;
  material->color = kOutlineColor;
  material->outlineColor = kOutlineColor;
  material->outlineWidth = kOutlineWidth;
}

void InteractionOutline::OnDisable() { Clear(); }

void InteractionOutline::OnDestroy() {
  Clear();
  material.reset();
}

void InteractionOutline::Clear() {
  for (auto& o : overlays)
    if (wr::GameObject* obj = o.Get()) {
      // Hidden at once: destruction waits for the end of the frame.
      obj->SetActive(false);
      wr::GameObject::Destroy(obj);
    }
  overlays.clear();
  target.Reset();
}

void InteractionOutline::SetTarget(wr::GameObject* value) {
  // A null value returns early only when the handle holds no id. A handle that resolves to null
  // but still carries an id goes on to Clear, which drops the leftover overlays.
  if (target.Get() == value && (value || !target.Id())) return;
  Clear();
  target = value;
  if (!value || !material) return;
  for (wr::MeshRenderer* r : value->GetComponentsInChildren<wr::MeshRenderer>(false)) {
    // Copies hidden by Clear exist until the frame ends; the active check keeps them from being
    // outlined in turn.
    if (!r->Enabled() || !r->gameObject().ActiveInHierarchy()) continue;
    if (!r->mesh || r->mesh->SubMeshCount() == 0) continue;
    wr::GameObject* copy = r->gameObject().CreateChild("InteractionOutline");
    copy->SetLayer(r->gameObject().Layer());
    copy->transform().SetLocalPositionAndRotation(wr::Vec3(0), wr::Quat(1, 0, 0, 0));
    auto* shell = copy->AddComponent<wr::MeshRenderer>();
    shell->mesh = r->mesh;
    shell->materials = {material};
    shell->castShadows = false;
    shell->receiveShadows = false;
    overlays.emplace_back(copy);
  }
}

void InteractionOutline::DescribeFields(wr::FieldList<InteractionOutline>& f) {
  f.Add("overlays", &InteractionOutline::overlays).Add("target", &InteractionOutline::target);
}

}  // namespace game
