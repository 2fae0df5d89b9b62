// Reference fields set from an id (the playtest console, saved wiring) take
// only targets of their own type, decided by the type registry's base chain.
#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeInfo.h"
#include "tests/engine/scene/SceneTestKit.h"

namespace wr::test {
namespace {

// These empty components form a small type tree: DriverSeat sits under Seat and should fit
// wherever a Seat is wanted, while Radio shares only the Component base with them and should not.
class Seat : public Component {
  WR_COMPONENT(Seat)
};
class DriverSeat : public Seat {
  WR_COMPONENT(DriverSeat)
};
class Radio : public Component {
  WR_COMPONENT(Radio)
};

// Holds one reference of each kind; the runtime cache is not cloned and the
// secret is hidden from tools.
class Cabin : public Component {
  WR_COMPONENT(Cabin)
 public:
  Handle<Seat> seat;
  Handle<GameObject> door;
  std::vector<Handle<Seat>> spares;
  int warmth = 0;
  int secret = 0;
  // The seat field is added with no flag, yet the flags test expects kFieldReference on it, so
  // that flag has to come from the member's type and not from this list.
  static void DescribeFields(FieldList<Cabin>& f) {
    f.Add("seat", &Cabin::seat)
        .Add("door", &Cabin::door)
        .Add("spares", &Cabin::spares)
        .Add("warmth", &Cabin::warmth, kFieldNotCloned)
        .Add("secret", &Cabin::secret, kFieldHidden);
  }
};

class ReferenceFields : public ::testing::Test {
 protected:
  // Registers each type together with its direct base, Seat ahead of the DriverSeat that names it,
  // before any object is built. The seat and the radio hang on children of the car that holds the
  // cabin, so cloning the car also takes in the seat that the cabin refers to.
  void SetUp() override {
    auto& r = TypeRegistry::Get();
    r.Register<Seat, Component>("Seat");
    r.Register<DriverSeat, Seat>("DriverSeat");
    r.Register<Radio, Component>("Radio");
    r.Register<Cabin, Component>("Cabin");
    env.Load();
    GameObject* car = env.scene().CreateObject("Car");
    cabin = car->AddComponent<Cabin>();
    seatObj = car->CreateChild("Seat");
    seat = seatObj->AddComponent<DriverSeat>();
    radio = car->CreateChild("Radio")->AddComponent<Radio>();
  }
  // Writes by field name through the type-erased setter, with cast supplying the pointer the
  // setter works on. The name has to be one listed in DescribeFields, because the result of
  // FindField is dereferenced at once.
  bool Set(const char* field, const Json& value, std::string& why) {
    const TypeInfo* type = cabin->Type();
    return type->FindField(field)->set(type->cast(cabin), value, &why);
  }
  static Json Ref(const EngineObject* o) { return Json{{"$ref", o->HandleId()}}; }

  EngineWithScene env;
  Cabin* cabin = nullptr;
  GameObject* seatObj = nullptr;
  DriverSeat* seat = nullptr;
  Radio* radio = nullptr;
};

TEST_F(ReferenceFields, TargetsAreCheckedThroughTheBaseChain) {
  struct Case {
    const char* what;
    const char* field;
    Json value;
    bool accepted;
    std::vector<const char*> named;  // a refusal names both types
  };
  GameObject* dead = env.scene().CreateObject("Gone");
  // The id is read while the object is still alive, then a frame runs so that the destruction has
  // taken effect before the id is used.
  uint64_t deadId = dead->HandleId();
  GameObject::Destroy(dead);
  env.Frames(1);
  const Case cases[] = {
      {"a derived seat in a seat field", "seat", Ref(seat), true, {}},
      {"an unrelated component", "seat", Ref(radio), false, {"Seat", "Radio"}},
      {"the seat's object instead of its component", "seat", Ref(seatObj), false, {"Seat", "GameObject", "DriverSeat"}},
      {"a component in an object field", "door", Ref(radio), false, {"GameObject", "Radio"}},
      {"an object in an object field", "door", Ref(seatObj), true, {}},
      {"a destroyed object reads as none", "seat", Json{{"$ref", deadId}}, true, {}},
      {"null clears", "seat", nullptr, true, {}},
      {"one wrong element refuses the list", "spares", Json::array({Ref(seat), Ref(radio)}), false, {"Seat", "Radio"}},
  };
  for (const Case& c : cases) {
    std::string why;
    // Seeded again for every case, so a refusal can be told from a write and the null case has
    // something to clear.
    cabin->seat = seat;
    EXPECT_EQ(Set(c.field, c.value, why), c.accepted) << c.what << ": " << why;
    for (const char* name : c.named) EXPECT_NE(why.find(name), std::string::npos) << c.what << ": " << why;
    // The field is a C string, so it is wrapped to compare text and not pointers.
    if (!c.accepted && std::string(c.field) == "seat") EXPECT_EQ(cabin->seat.Get(), seat) << "refused: unchanged";
  }
}

TEST_F(ReferenceFields, HandleFromIdNeverPunsOneTypeAsAnother) {
  EXPECT_EQ(Handle<Seat>::FromId(seat->HandleId()).Get(), seat);
  EXPECT_EQ(Handle<Seat>::FromId(radio->HandleId()).Get(), nullptr);
  // The id of the object that owns a seat is not turned into its seat component.
  EXPECT_EQ(Handle<Seat>::FromId(seatObj->HandleId()).Get(), nullptr);
  EXPECT_EQ(Handle<GameObject>::FromId(seatObj->HandleId()).Get(), seatObj);
}

TEST_F(ReferenceFields, FlagsKeepRuntimeStateOutOfClonesAndSecretsFromTools) {
  const TypeInfo* type = cabin->Type();
  EXPECT_TRUE(type->FindField("seat")->flags & kFieldReference);
  EXPECT_FALSE(type->FindField("warmth")->flags & kFieldReference);
  EXPECT_FALSE(type->FindField("warmth")->Cloned());
  EXPECT_FALSE(type->FindField("secret")->Shown());

  cabin->warmth = 30;
  cabin->secret = 7;
  cabin->seat = seat;
  // The source is the car itself, so the seat child lies inside the copied tree and the reference
  // can be redirected to its copy.
  GameObject* copy = env.engine.Instantiate(&cabin->gameObject(), Vec3(0), Quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->GetComponent<Cabin>();
  EXPECT_EQ(copied->warmth, 0) << "not cloned: the copy starts from its default";
  EXPECT_EQ(copied->secret, 7) << "hidden from tools, still cloned";
  ASSERT_NE(copied->seat.Get(), nullptr);
  EXPECT_NE(copied->seat.Get(), seat) << "a reference inside the copy points at the copy's seat";
  EXPECT_EQ(copied->seat->Owner()->Parent(), copy);
}

}  // namespace
}  // namespace wr::test
