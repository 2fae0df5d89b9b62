/*
 * Checks the road's content tables against the rules the game relies on. The first test runs the
 * real item weights through the spawn manager and measures the share of each outcome. The other
 * two read the tables directly: the spacing, variety and repetition of the loot places, then the
 * item and car lists.
 */
#include <algorithm>
#include <set>

#include "content/scenes/RoadLevel.h"
#include "content/scenes/World.h"
#include "content/templates/Items.h"
#include "tests/game/world/WorldFixture.h"

namespace game::test {
namespace {

using wr::Vec3;
namespace road = content::road;

// Drop positions far from the player with the road's real weights: every
// template, loose part and empty outcome counted over 10^4 positions.
TEST_F(WorldFixture, RoadWeightsGiveTemplatesLoosePartsAndNothingAt71_11_18) {
  // Every weight is attached to the same apple template with one pooled object, because only the
  // size of the weights matters here, not which item they name.
  std::vector<wr::GameObject*> parts;
  Build([&](wr::Scene& s, SpawnItemsManager& m) {
    for (const road::ItemWeight& w : road::ItemWeights()) m.itemToSpawn.push_back(Entry("apple", w.chanse, 1));
    for (int i = 0; i < 3; ++i) parts.push_back(OtherPart(s, "part" + std::to_string(i)));
    for (wr::GameObject* p : parts) m.otherItems.push_back(p);
  });
  Step();
  wr::GameObject* drop = world.engine.Scenes().ActiveScene()->CreateObject("Drop");
  world.engine.Rng().Seed(20260917);
  const int n = 10000;
  int templ = 0, part = 0, empty = 0;
  for (int i = 0; i < n; ++i) {
    // The drop walks a 100 by 100 grid with 2 m between points; i = 199 gives x = 398, z = 202.
    // The grid starts 200 m out on both axes, so an item left at an earlier point is far from the
    // player and can be taken again.
    const Vec3 at(200 + static_cast<float>(i % 100) * 2, 1, 200 + static_cast<float>(i / 100) * 2);
    drop->transform().SetPosition(at);
    manager->SpawnItems({drop});
    // The 1 mm tolerance keeps out the item still lying at the previous point, 2 m away.
    auto here = [&](wr::GameObject* o) { return o->ActiveSelf() && glm::length(o->transform().Position() - at) < 1e-3f; };
    bool t = false, p = false;
    for (auto& e : manager->itemToSpawn) t = t || here(e.poolPrefabs[0].Get());
    for (wr::GameObject* o : parts) p = p || here(o);
    ASSERT_FALSE(t && p);
    (t ? templ : p ? part : empty)++;
  }
  RecordProperty("template", templ);
  RecordProperty("part", part);
  RecordProperty("empty", empty);
  // With a weight sum S the draw covers 1.4 S: S / 1.4 S = 71% templates, 0.15 / 1.4 = 11% loose
  // parts and the remaining 18% nothing. The fixed seed makes the counts repeatable.
  EXPECT_NEAR(100.0 * templ / n, 71, 1.0) << templ;
  EXPECT_NEAR(100.0 * part / n, 11, 1.0) << part;
  EXPECT_NEAR(100.0 * empty / n, 18, 1.0) << empty;
}

TEST(RoadLevel, LootPlacesLie100To250MetresApartAlongTheWholeReachableRoad) {
  const auto& places = road::LootPlaces();
  ASSERT_FALSE(places.empty());
  // The wrap keeps every player position within the anchors; the scan reaches radius beyond.
  EXPECT_LT(places.front().centre.x, content::world::kWrapStart - 150);
  EXPECT_GT(places.back().centre.x, content::world::kWrapEnd + 150);
  std::set<int> kinds;
  for (size_t i = 1; i < places.size(); ++i) {
    const float gap = places[i].centre.x - places[i - 1].centre.x;
    EXPECT_GE(gap, 100) << places[i].centre.x;
    EXPECT_LE(gap, 250) << places[i].centre.x;
    kinds.insert(static_cast<int>(places[i].kind));
  }
  EXPECT_EQ(kinds.size(), 5u);
  // The layout repeats over the wrap distance, so a wrapped player finds the same road.
  for (const road::LootPlace& p : places) {
    // A place whose copy would lie beyond the last one in the table has no twin to find.
    if (p.centre.x + content::world::kWrapDistance > places.back().centre.x) continue;
    bool twin = std::any_of(places.begin(), places.end(), [&](const road::LootPlace& q) {
      return std::abs(q.centre.x - p.centre.x - content::world::kWrapDistance) < 0.01f && q.kind == p.kind &&
             q.side == p.side;
    });
    EXPECT_TRUE(twin) << p.centre.x;
  }
}

TEST(RoadLevel, ItemListNamesEveryTemplateOnceAndKeepsTopPartsRare) {
  std::set<std::string> names;
  int eat = 0, top = 0, total = 0;
  for (const road::ItemWeight& w : road::ItemWeights()) {
    // The insert fails on a repeated name, which is how duplicates are caught.
    EXPECT_TRUE(names.insert(w.name).second) << w.name;
    EXPECT_GE(w.chanse, 0);
    EXPECT_LE(w.chanse, 100);
    EXPECT_LE(w.pool, 50);
    total += w.chanse;
    if (w.group == road::ItemWeight::Eat) eat += w.chanse;
    if (w.name == "engine_3" || w.name == "engine_4" || w.name == "2_disk" || w.name == "3_disk") top += w.chanse;
  }
  for (const std::string& n : content::AllItemNames()) EXPECT_TRUE(names.count(n)) << n;
  // Multiplying instead of dividing keeps the shares in whole numbers: food must be over half of
  // the total, top parts under a twentieth.
  EXPECT_GT(eat * 2, total);  // food and water are most of what lies about
  EXPECT_LT(top * 20, total);
  ASSERT_EQ(road::CarWeights().size(), 9u);
  EXPECT_EQ(road::CarWeights()[0].name, "1_j_car");
}

}  // namespace
}  // namespace game::test
