/*
 * Covers how objects are found, ordered and moved within a scene tree, how components are searched
 * for through it, and how layers are named and paired. Each hierarchy test builds a small tree in
 * a fresh engine and checks the results directly, mostly without running a frame, because tree
 * changes take effect at once. Replacing a scene is the exception: it needs a frame to complete.
 */
#include <gtest/gtest.h>

#include "SceneTestKit.h"
#include "engine/core/Log.h"

namespace wr {
namespace {
using test::EngineWithScene;

TEST(Hierarchy, PathsSiblingsAndAncestors) {
  EngineWithScene env;
  env.Load();
  GameObject* canvas = env.scene().CreateObject("Canvas");
  GameObject* panel = canvas->CreateChild("PlayerPanel");
  GameObject* jump = panel->CreateChild("JumpButton");
  GameObject* sit = panel->CreateChild("SitButton");
  panel->SetActive(false);
  EXPECT_EQ(env.scene().Find("Canvas/PlayerPanel/JumpButton"), jump) << "inactive objects are found";
  EXPECT_EQ(canvas->Find("PlayerPanel/SitButton"), sit);
  EXPECT_EQ(canvas->Find("PlayerPanel/Nope"), nullptr);
  EXPECT_EQ(jump->FindAncestor("Canvas"), canvas);
  EXPECT_EQ(jump->Path(), "Canvas/PlayerPanel/JumpButton");
  EXPECT_EQ(jump->SiblingIndex(), 0);
  // The order was jump 0, sit 1. Moving jump last makes it child 1, and index 0 then puts it back
  // in front.
  jump->SetAsLastSibling();
  EXPECT_EQ(panel->Child(1), jump);
  jump->SetSiblingIndex(0);
  EXPECT_EQ(panel->Child(0), jump);
  EXPECT_FALSE(jump->ActiveInHierarchy());
  EXPECT_TRUE(jump->ActiveSelf());
}

TEST(Hierarchy, ReparentKeepingWorldOrLocalPose) {
  EngineWithScene env;
  env.Load();
  GameObject* a = env.scene().CreateObject("a");
  a->transform().SetPosition({10, 0, 0});
  a->transform().SetLocalScale({2, 2, 2});
  a->transform().SetRotation(QuatFromEuler({0, 90, 0}));
  GameObject* b = env.scene().CreateObject("b");
  b->transform().SetPosition({11, 1, 0});

  // Keeping the world pose means the local one must absorb a's transform: with a scaled by 2, b's
  // local scale becomes 0.5 so that its world scale stays 1.
  b->SetParent(a, true);
  EXPECT_NEAR(glm::distance(b->transform().Position(), Vec3(11, 1, 0)), 0, 1e-4);
  EXPECT_NEAR(b->transform().LossyScale().x, 1, 1e-5);

  GameObject* c = env.scene().CreateObject("c");
  c->transform().SetPosition({0, 1, 0});
  // Here the local pose is kept and the world pose follows: (0, 1, 0) scaled by 2 is (0, 2, 0),
  // the turn about y leaves that alone, and a's position brings it to (10, 2, 0).
  c->SetParent(a, false);
  EXPECT_NEAR(glm::distance(c->transform().LocalPosition(), Vec3(0, 1, 0)), 0, 1e-5);
  EXPECT_NEAR(glm::distance(c->transform().Position(), Vec3(10, 2, 0)), 0, 1e-4);

  // A parent's move carries its children and bumps their version.
  uint64_t v = c->transform().Version();
  a->transform().SetPosition({0, 0, 0});
  EXPECT_GT(c->transform().Version(), v);
  EXPECT_NEAR(glm::distance(c->transform().Position(), Vec3(0, 2, 0)), 0, 1e-4);

  c->SetParent(nullptr);
  EXPECT_EQ(env.scene().FindRoot("c"), c);
  b->SetParent(b->FindChild("none"));  // null: back to root
  LogCapture cap;
  Log::SetConsoleEnabled(false);
  // This call succeeds and makes b the parent of a, so the next one would close a loop. That one
  // logs an error and leaves b as a root.
  a->SetParent(b);  // b is a's child now? no: b is root again; make a cycle explicitly
  b->SetParent(a);
  Log::SetConsoleEnabled(true);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "descendant"));
  EXPECT_EQ(b->Parent(), nullptr) << "a cycle is refused";
}

class Marker : public Component {
  WR_COMPONENT(Marker)
};
class SubMarker : public Marker {
  WR_COMPONENT(SubMarker)
};

TEST(Hierarchy, ComponentLookupsInChildrenParentsAndAcrossScenes) {
  EngineWithScene env;
  env.Load();
  GameObject* root = env.scene().CreateObject("root");
  GameObject* off = root->CreateChild("off");
  GameObject* on = root->CreateChild("on");
  off->AddComponent<SubMarker>();
  on->AddComponent<Marker>();
  off->SetActive(false);
  // Inactive children are skipped by default, so the search passes over off. With true it reaches
  // off first, and its SubMarker counts because a derived component also matches a lookup for
  // Marker.
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), on->GetComponent<Marker>());
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true), off->GetComponent<Marker>()) << "depth-first order";
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
  EXPECT_EQ(on->GetComponentInParent<Marker>(), on->GetComponent<Marker>());
  EXPECT_EQ(env.engine.FindObjectsOfType<Marker>().size(), 1u);
  EXPECT_EQ(env.engine.FindObjectsOfType<Marker>(true).size(), 2u);
  EXPECT_EQ(env.engine.FindObjectsOfType<SubMarker>(true).size(), 1u);

  GameObject* keep = env.scene().CreateObject("keep");
  keep->AddComponent<Marker>();
  env.engine.Scenes().DontDestroyOnLoad(keep);
  env.engine.Scenes().RegisterScene("Other", [](Scene&) {});
  env.engine.Scenes().LoadScene("Other");
  env.Frames(1);
  EXPECT_EQ(env.engine.FindObjectsOfType<Marker>(true).size(), 1u) << "only the surviving one is left";
  EXPECT_TRUE(keep->ActiveInHierarchy());
}

TEST(Layers, NamesAndIndices) {
  Layers l;
  EXPECT_EQ(l.NameToLayer("Default"), 0);
  EXPECT_EQ(l.NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(l.NameToLayer("NoSuchLayer"), -1);
  int me = l.Define("MeLayer");
  EXPECT_GE(me, 8);
  EXPECT_EQ(l.Define("MeLayer"), me);
  EXPECT_EQ(l.LayerToName(me), "MeLayer");
  // Bit 2 is the index of the Ignore Raycast layer, so the default mask leaves that layer out.
  EXPECT_EQ(Layers::kDefaultRaycastMask & (1u << 2), 0u);
  l.SetLayersCollide(me, 0, false);
  // Set as (me, 0) and read as (0, me): the pair has no order.
  EXPECT_FALSE(l.LayersCollide(0, me));
  EXPECT_TRUE(l.LayersCollide(me, me));
}

}  // namespace
}  // namespace wr
