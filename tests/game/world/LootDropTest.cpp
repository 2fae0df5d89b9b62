/*
 * Checks how a LootDrop turns its tables into items and how a Spawner lets the player claim them.
 * The first two tests call the table functions directly with a seeded generator and judge the
 * results by count. The last one builds a scene with a cache, feeds key events through the input
 * layer and looks for objects named "bolt (drop)".
 */
#include <map>
#include <string>

#include "engine/input/Input.h"
#include "game/world/LootDrop.h"
#include "tests/game/world/WorldFixture.h"

namespace game::test {
namespace {

class Loot : public WorldFixture {
 protected:
  wr::GameObject* Tmpl(const std::string& name) { return world.engine.GetResources().LoadTemplate("Items/" + name); }
};

TEST_F(Loot, WeightedDrawOfEqualWeightsDropsHalfTheTime) {
  // A win adds exactly one apple, because its count range is 1 to 1, so the result size equals the
  // number of wins. The odds are 100 / (100 + 100) = 0.5. Over 20000 draws the standard error is
  // about 0.0035, so the 0.015 tolerance leaves roughly four of them.
  LootDrop loot;
  loot.WeightToNoDrop = 100;
  loot.OneItemFromList = {{100, Tmpl("apple"), 1, 1}};
  world.engine.Rng().Seed(3);
  const int draws = 20000;
  const auto got = loot.GetRandomLoot(draws, world.engine.Rng());
  EXPECT_NEAR(static_cast<double>(got.size()) / draws, 0.5, 0.015);
}

TEST_F(Loot, CountsAreExclusiveOfMaxWhenGuaranteedAndInclusiveWhenDrawn) {
  LootDrop loot;
  // The same 1 to 3 range is read in two ways: guaranteed apples come out as 1 or 2, drawn cans as
  // 1, 2 or 3.
  loot.GuaranteedLootTable = {{0, Tmpl("apple"), 1, 3}, {0, Tmpl("bolt"), 2, 2}};
  loot.OneItemFromList = {{100, Tmpl("fuelcan"), 1, 3}};
  loot.WeightToNoDrop = 0;
  world.engine.Rng().Seed(11);
  std::map<size_t, int> guaranteedApples, drawnCans;
  for (int i = 0; i < 600; ++i) {
    size_t apples = 0, bolts = 0;
    for (wr::GameObject* t : loot.GetGuaranteeedLoot(world.engine.Rng())) (t == Tmpl("apple") ? apples : bolts)++;
    EXPECT_EQ(bolts, 2u);  // max <= min: exactly min
    ++guaranteedApples[apples];
    ++drawnCans[loot.GetRandomLoot(1, world.engine.Rng()).size()];
  }
  EXPECT_EQ(guaranteedApples.size(), 2u);
  EXPECT_GT(guaranteedApples[1], 0);
  EXPECT_GT(guaranteedApples[2], 0);
  EXPECT_EQ(drawnCans.size(), 3u);
  for (size_t n : {1u, 2u, 3u}) EXPECT_GT(drawnCans[n], 0) << n;
}

TEST_F(Loot, SpawnerDropsOnTheKeyboardKeyOnlyBesideTheCacheWithinItsRange) {
  Build([this](wr::Scene& s, SpawnItemsManager& m) {
    m.itemToSpawn = {Entry("apple", 10, 1)};
    wr::GameObject* cache = s.CreateObject("Spawner");
    cache->transform().SetPosition(wr::Vec3(30, 2, 30));
    Spawner* spawner = cache->AddComponent<Spawner>();
    spawner->Loot = std::make_shared<LootDrop>();
    spawner->Loot->GuaranteedLootTable = {{0, Tmpl("bolt"), 3, 3}};
    spawner->DropRange = 0.5f;
  });
  Step();
  auto bolts = [this] {
    std::vector<wr::GameObject*> out;
    for (wr::GameObject* o : world.engine.AllObjects(false))
      if (o->Name() == "bolt (drop)") out.push_back(o);
    return out;
  };
  auto keyboardE = [this] {
    world.input->BeginFrame();
    world.input->OnKey(wr::Key::E, true);
    world.engine.RunFrame(kStep);
    // The bolts are collected while the key is still down, before the release frame runs. The list
    // holds every bolt in the world, so a count of 3 means three new ones only because none
    // existed earlier.
    std::vector<wr::GameObject*> made;
    for (wr::GameObject* o : world.engine.AllObjects(false))
      if (o->Name() == "bolt (drop)") made.push_back(o);
    world.input->BeginFrame();
    world.input->OnKey(wr::Key::E, false);
    world.engine.RunFrame(kStep);
    return made;
  };
  // 42 m away (the player at the origin): the key is someone's door key.
  EXPECT_TRUE(keyboardE().empty());
  player->transform().SetPosition(wr::Vec3(29, 1, 31));
  Step();
  // The on-screen interact button raises the virtual key E.
  world.Press("E");
  EXPECT_TRUE(bolts().empty());
  auto made = keyboardE();
  ASSERT_EQ(made.size(), 3u);
  for (wr::GameObject* b : made) {
    wr::Vec3 p = b->transform().Position();
    // The range bounds x and z separately, so bolts may land anywhere in a 1 m square around the
    // cache.
    EXPECT_LE(std::abs(p.x - 30), 0.5f + 1e-4f);
    EXPECT_LE(std::abs(p.z - 30), 0.5f + 1e-4f);
  }
}

}  // namespace
}  // namespace game::test
