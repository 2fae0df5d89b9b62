/*
 * Turns weighted loot tables into objects in the scene. SpawnDrop gathers templates from the
 * guaranteed table, then from the random draws, and instantiates each at a scattered point; the
 * two table methods only return template pointers and create nothing. Spawner runs this from its
 * frame update once key, table and player distance have passed. The trigger at the end has nothing
 * to do with loot: it lifts fallen objects back onto a surface above them.
 */
#include "game/world/LootDrop.h"

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameModeManager.h"
#include "game/world/SpawnItemsManager.h"

namespace game {

std::vector<wr::GameObject*> LootDrop::GetGuaranteeedLoot(wr::Random& rng) const {
  std::vector<wr::GameObject*> out;
  for (const DropChangeItem& e : GuaranteedLootTable) {
    wr::GameObject* t = e.Drop.Get();
    if (!t) continue;
    // The upper bound is exclusive, so 1 and 3 give one or two copies, and the default 1 and 1
    // gives one.
    const int n = rng.Range(e.MinCountItem, e.MaxCountItem);
    for (int i = 0; i < n; ++i) out.push_back(t);
  }
  return out;
}

std::vector<wr::GameObject*> LootDrop::GetRandomLoot(int draws, wr::Random& rng) const {
  std::vector<wr::GameObject*> out;
  if (OneItemFromList.empty() || draws <= 0) return out;
  // Dropping nothing takes the top of the scale. With entries of 30 and 20 and WeightToNoDrop 100
  // the total is 150: a pick of 29 takes the first, 30 the second, and from 50 up the loop ends
  // without a choice.
  float total = WeightToNoDrop;
  for (const DropChangeItem& e : OneItemFromList) total += e.Weight;
  for (int d = 0; d < draws; ++d) {
    const float pick = rng.Range(0.0f, total);
    float acc = 0;
    for (const DropChangeItem& e : OneItemFromList) {
      acc += e.Weight;
      // An entry of weight 0 leaves acc where it was, so it cannot win.
      if (acc <= pick) continue;
      // An empty slot wins its share of draws and drops nothing.
      if (wr::GameObject* t = e.Drop.Get()) {
        // The plus one makes the maximum inclusive, unlike in the guaranteed table.
        const int n = rng.Range(e.MinCountItem, e.MaxCountItem + 1);
        for (int i = 0; i < n; ++i) out.push_back(t);
      }
      break;
    }
  }
  return out;
}

std::vector<wr::GameObject*> LootDrop::SpawnDrop(const wr::GameObject* position, int draws, float range,
                                                 wr::Random& rng) const {
  std::vector<wr::GameObject*> made;
  if (!position) return made;
  std::vector<wr::GameObject*> list = GetGuaranteeedLoot(rng);
  for (wr::GameObject* t : GetRandomLoot(draws, rng)) list.push_back(t);
  const wr::Vec3 at = position->transform().Position();
  wr::Engine& engine = wr::Engine::Current();
  for (wr::GameObject* t : list) {
    const float dx = rng.Range(-range, range);
    const float dz = rng.Range(-range, range);
    if (wr::GameObject* o = engine.Instantiate(t, wr::Vec3(at.x + dx, at.y, at.z + dz), wr::Quat(1, 0, 0, 0))) {
      o->SetName(t->Name() + " (drop)");  // free-standing, told apart from pooled items of the same kind
      made.push_back(o);
    }
  }
  return made;
}

void DropChangeItem::DescribeFields(wr::FieldList<DropChangeItem>& f) {
  f.Add("Weight", &DropChangeItem::Weight)
      .Add("Drop", &DropChangeItem::Drop)
      .Add("MinCountItem", &DropChangeItem::MinCountItem)
      .Add("MaxCountItem", &DropChangeItem::MaxCountItem);
}

void LootDrop::DescribeFields(wr::FieldList<LootDrop>& f) {
  f.Add("GuaranteedLootTable", &LootDrop::GuaranteedLootTable)
      .Add("OneItemFromList", &LootDrop::OneItemFromList)
      .Add("WeightToNoDrop", &LootDrop::WeightToNoDrop);
}

void Spawner::Update() {
  wr::Input* input = wr::Engine::Current().Service<wr::Input>();
  // GetKeyDown reads the physical keyboard only; the on-screen buttons raise
  // virtual keys and never reach it.
  if (!input || !Loot || !input->GetKeyDown(wr::Key::E)) return;
  if (reachRange > 0) {
    GameModeManager* modes = GameModeManager::instance.Get();
    wr::GameObject* player = modes ? modes->player.Get() : nullptr;
    // Straight-line distance, height included. With a reach limit set, a missing player means no
    // drop.
    if (!player || glm::length(player->transform().Position() - transform().Position()) > reachRange) return;
  }
  Loot->SpawnDrop(&gameObject(), RandomDropCount, DropRange, SpawnItemsManager::Rng());
}

void Spawner::DescribeFields(wr::FieldList<Spawner>& f) {
  f.AddOpaque("Loot", &Spawner::Loot, "LootDrop")
      .Add("RandomDropCount", &Spawner::RandomDropCount)
      .Add("DropRange", &Spawner::DropRange)
      .Add("reachRange", &Spawner::reachRange);
}

void UnderTerrainTrigger::OnTriggerEnter(wr::Collider& other) {
  wr::GameObject* obj = other.Owner();
  if (!obj) return;
  wr::Rigidbody* body = other.AttachedRigidbody();
  // A collider on a child of a body (a car's panel) moves its whole body.
  wr::GameObject* mover = body ? body->Owner() : obj;
  const wr::Vec3 pos = obj->transform().Position();
  // The ray starts 200 m above the touching object and ends at its height, so only surfaces above
  // it can be hit. Without a usable hit it stays where it is.
  const wr::Ray down{pos + wr::Vec3(0, 200, 0), wr::Vec3(0, -1, 0)};
  // The fallen object's own colliders and the rescue volumes themselves are
  // no ground to stand on.
  for (const wr::RaycastHit& hit : wr::Physics::RaycastAll(down, 200, wr::Layers::kDefaultRaycastMask,
                                                           wr::QueryTriggers::Ignore)) {
    if (!hit.collider || hit.collider->Owner()->IsChildOf(mover)) continue;
    // Otherwise the body would keep the speed of its fall after the move.
    if (body) {
      body->SetVelocity(wr::Vec3(0));
      body->SetAngularVelocity(wr::Vec3(0));
    }
    mover->transform().SetPosition(hit.point + wr::Vec3(0, 1, 0));
    return;
  }
}

}  // namespace game
