/*
 * Exercises the copying and lookup paths that rest on described fields and registered types:
 * cloning a live object tree, reading and writing fields by name, building templates lazily and
 * looking up shared resources. CloneFixture wires references both into and out of the car's tree,
 * so a clone shows which handles were redirected to copies and which were kept. The type registry
 * is shared by the whole process and the tests register the same types repeatedly; the last test
 * checks that this leaves existing TypeInfo references valid.
 */
#include <gtest/gtest.h>

#include "SceneTestKit.h"

namespace wr {
namespace {
using test::EngineWithScene;

struct Slot {
  std::string label;
  Handle<GameObject> target;
  static void DescribeFields(FieldList<Slot>& f) { f.Add("label", &Slot::label).Add("target", &Slot::target); }
};

// Holds a field for each case that cloning has to handle: a plain value, handles to objects inside
// and outside the tree, a handle to a component, and handles nested in a vector of structs.
// notDescribed is absent from DescribeFields, so copying cannot see it.
class Wiring : public Component {
  WR_COMPONENT(Wiring)
 public:
  float speed = 1;
  Handle<GameObject> inside;
  Handle<GameObject> outside;
  Handle<Wiring> sibling;
  std::vector<Slot> slots;
  int notDescribed = 0;
  static void DescribeFields(FieldList<Wiring>& f) {
    f.Add("speed", &Wiring::speed)
        .Add("inside", &Wiring::inside)
        .Add("outside", &Wiring::outside)
        .Add("sibling", &Wiring::sibling)
        .Add("slots", &Wiring::slots);
  }
};

struct CloneFixture : ::testing::Test {
  EngineWithScene env;
  GameObject* world = nullptr;
  GameObject* car = nullptr;
  GameObject* wheel = nullptr;
  Wiring* carWiring = nullptr;
  Wiring* wheelWiring = nullptr;
  // The wheel is a child of the car while world is a separate root, so wheel lies inside the
  // cloned tree and world outside it. The slots repeat that split one level deeper.
  void SetUp() override {
    TypeRegistry::Get().Register<Wiring, Component>("Wiring");
    env.Load();
    world = env.scene().CreateObject("world");
    car = env.scene().CreateObject("car");
    wheel = car->CreateChild("wheel");
    carWiring = car->AddComponent<Wiring>();
    wheelWiring = wheel->AddComponent<Wiring>();
    carWiring->speed = 7;
    carWiring->inside = wheel;
    carWiring->outside = world;
    carWiring->sibling = wheelWiring;
    carWiring->slots = {{"engine", wheel}, {"fuel", world}};
    carWiring->notDescribed = 5;
  }
};

TEST_F(CloneFixture, ReferencesIntoTheClonedTreePointAtTheCopiesAndOutsideOnesStay) {
  GameObject* copy = env.engine.Instantiate(car, Vec3(10, 0, 0), Quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "car(Clone)");
  GameObject* copyWheel = copy->FindChild("wheel");
  ASSERT_NE(copyWheel, nullptr);
  auto* w = copy->GetComponent<Wiring>();
  ASSERT_NE(w, nullptr);
  EXPECT_FLOAT_EQ(w->speed, 7);
  EXPECT_EQ(w->inside.Get(), copyWheel);
  EXPECT_EQ(w->outside.Get(), world);
  EXPECT_EQ(w->sibling.Get(), copyWheel->GetComponent<Wiring>());
  ASSERT_EQ(w->slots.size(), 2u);
  EXPECT_EQ(w->slots[0].target.Get(), copyWheel);
  EXPECT_EQ(w->slots[1].target.Get(), world);
  // The original holds 5; the copy shows the 0 from the member initialiser.
  EXPECT_EQ(w->notDescribed, 0) << "only described fields are copied";
  EXPECT_EQ(carWiring->inside.Get(), wheel) << "the original is untouched";
  EXPECT_FLOAT_EQ(copy->transform().Position().x, 10);
}

TEST_F(CloneFixture, CloneKeepsActiveStateAndSitsBesideTheOriginal) {
  car->SetActive(false);
  GameObject* copy = env.engine.Instantiate(car);
  EXPECT_FALSE(copy->ActiveSelf());
  EXPECT_EQ(copy->GetScene(), car->GetScene());
  // The copy takes over the inactive state, and an inactive object does not wake.
  EXPECT_FALSE(copy->GetComponent<Wiring>()->Awoken());
}

TEST_F(CloneFixture, FieldTableReadsAndWritesByName) {
  const TypeInfo* type = TypeRegistry::Get().Find("Wiring");
  ASSERT_NE(type, nullptr);
  const FieldInfo* speed = type->FindField("speed");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->get(type->cast(carWiring)), Json(7.0f));
  EXPECT_TRUE(speed->set(type->cast(carWiring), Json(3.5)));
  EXPECT_FLOAT_EQ(carWiring->speed, 3.5f);
  // A value of the wrong type is refused with false, and the 3.5 set before stays in place.
  EXPECT_FALSE(speed->set(type->cast(carWiring), Json("fast")));
  EXPECT_FLOAT_EQ(carWiring->speed, 3.5f);
  const FieldInfo* enabled = type->FindField("enabled");
  ASSERT_NE(enabled, nullptr) << "inherited fields are found through the base";
  Json slots = type->FindField("slots")->get(type->cast(carWiring));
  EXPECT_EQ(slots[0]["label"], "engine");
  // A handle is written as an object whose $ref is the target's handle id, not as a nested copy of
  // the target.
  EXPECT_EQ(slots[0]["target"]["$ref"].get<uint64_t>(), wheel->HandleId());
}

TEST(Templates, BuiltOnceOnFirstLoadLookedUpIgnoringCaseAndNeverAwake) {
  EngineWithScene env;
  TypeRegistry::Get().Register<Wiring, Component>("Wiring");
  env.Load();
  int builds = 0;
  env.engine.GetResources().RegisterTemplate("Cars/1_j_car", [&](GameObject& root) {
    ++builds;
    root.CreateChild("body")->AddComponent<Wiring>();
  });
  EXPECT_EQ(builds, 0) << "registration alone builds nothing";
  GameObject* a = env.engine.GetResources().LoadTemplate("cars/1_J_CAR");
  GameObject* b = env.engine.GetResources().LoadTemplate("Cars/1_j_car");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(a->IsTemplate());
  // The name is the last path segment in its registered spelling, although the first load asked
  // for 1_J_CAR.
  EXPECT_EQ(a->Name(), "1_j_car");
  EXPECT_FALSE(a->Find("body")->GetComponent<Wiring>()->Awoken());
  EXPECT_EQ(env.engine.GetResources().LoadTemplate("Cars/none"), nullptr);

  GameObject* live = env.engine.Instantiate(a, Vec3(0), Quat(1, 0, 0, 0));
  EXPECT_FALSE(live->IsTemplate());
  EXPECT_EQ(live->GetScene(), env.engine.Scenes().ActiveScene());
  // The template's own body never woke, but the copy's components belong to the active scene and
  // wake during Instantiate, without waiting for a frame.
  EXPECT_TRUE(live->Find("body")->GetComponent<Wiring>()->Awoken());
  EXPECT_EQ(env.engine.GetResources().List("CARS").size(), 1u);
}

TEST(Resources, TypedLookupIgnoresCaseAndMissingIsEmpty) {
  EngineWithScene env;
  Resources& r = env.engine.GetResources();
  int loads = 0;
  r.Register<std::string>("Font/DouyinSansB SDF", [&] {
    ++loads;
    return std::make_shared<std::string>("bold");
  });
  EXPECT_EQ(*r.Load<std::string>("font/douyinsansb sdf"), "bold");
  EXPECT_EQ(*r.Load<std::string>("FONT/DouyinSansB SDF"), "bold");
  EXPECT_EQ(loads, 1);
  // The type is part of the lookup, so asking for the wrong one gives null rather than a
  // reinterpreted string.
  EXPECT_EQ(r.Load<int>("Font/DouyinSansB SDF"), nullptr) << "another type reads empty";
  EXPECT_EQ(r.Load<std::string>("Font/missing"), nullptr);
}

}  // namespace
}  // namespace wr

namespace wr {
namespace {

class BaseProbe : public Component {
  WR_COMPONENT(BaseProbe)
};
class DerivedProbe : public BaseProbe {
  WR_COMPONENT(DerivedProbe)
};

TEST(TypeRegistry, RegisteringAgainKeepsEveryTypeAndItsBaseValid) {
  auto& r = TypeRegistry::Get();
  r.Register<Component>("Component");
  const TypeInfo& base = r.Register<BaseProbe, Component>("BaseProbe");
  const TypeInfo& derived = r.Register<DerivedProbe, BaseProbe>("DerivedProbe");
  // Modules register again on every engine start; the base must not move
  // under the derived type that points at it.
  const TypeInfo& baseAgain = r.Register<BaseProbe, Component>("BaseProbe");
  // Comparing addresses shows that the second registration returned the existing entry; equal
  // contents would not prove it.
  EXPECT_EQ(&base, &baseAgain);
  EXPECT_TRUE(derived.IsA(&baseAgain));
  EXPECT_TRUE(derived.IsA(r.Find("Component")));
  EXPECT_EQ(r.Find("DerivedProbe"), &derived);
}

}  // namespace
}  // namespace wr
