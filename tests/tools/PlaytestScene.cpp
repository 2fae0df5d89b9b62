/*
 * Builds the small game world that the runner tests act on, and the headless configuration that
 * starts it. TinyContent registers the two components, the scene builders and a prop template with
 * an engine. In the scene, input is consumed by TinyWalker, which moves the player, and by
 * TinyProbe, which turns input and time into counters that scripts read back by field name.
 * ScriptRunnerTest relies on the object names, positions and starting values set here, so a change
 * to them has to be made in both places.
 */
#include "tests/tools/PlaytestScene.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiLibrary.h"
#include "engine/ui/UiSystem.h"

namespace playtest_test {
namespace {
using namespace wr;

// Walks its object on the movement axes relative to the view, like the
// first-person controller does.
class TinyWalker : public Component {
  WR_COMPONENT(TinyWalker)
 public:
  float speed = 3;
  static void DescribeFields(FieldList<TinyWalker>& f) { f.Add("speed", &TinyWalker::speed); }
  // Drops the camera's vertical component before normalising, so a tilted view neither slows the
  // walk nor lifts the player. Right is forward turned by a quarter: forward (0,0,1) gives right
  // (1,0,0).
  void Update() override {
    Input* in = Engine::Current().Service<Input>();
    Camera* cam = Camera::Main();
    if (!in || !cam) return;
    Vec3 f = cam->transform().Forward();
    Vec3 fwd = glm::normalize(Vec3(f.x, 0, f.z));
    Vec3 right(fwd.z, 0, -fwd.x);
    Vec3 move = fwd * in->GetAxis("Vertical") + right * in->GetAxis("Horizontal");
    transform().Translate(move * speed * Time::DeltaTime());
  }
};

class TinyProbe : public Component {
  WR_COMPONENT(TinyProbe)
 public:
  int count = 0;
  float speed = 1.5f;
  std::string label = "hello";
  Vec3 offset{1, 2, 3};
  Handle<GameObject> target;
  std::vector<ProbeItem> items;
  int clicks = 0;
  int jumps = 0;
  float lastThrottle = 0;
  float lastSteer = 0;
  float heldSeconds = 0;
  float age = 0;
  // Belongs to the class, not to one probe, so it keeps counting across scene loads. Scripts reach
  // it as TinyProbe::created.
  static inline int created = 0;
  static void DescribeFields(FieldList<TinyProbe>& f) {
    f.Add("count", &TinyProbe::count)
        .Add("speed", &TinyProbe::speed)
        .Add("label", &TinyProbe::label)
        .Add("offset", &TinyProbe::offset)
        .Add("target", &TinyProbe::target)
        .Add("items", &TinyProbe::items)
        .Add("clicks", &TinyProbe::clicks)
        .Add("jumps", &TinyProbe::jumps)
        .Add("lastThrottle", &TinyProbe::lastThrottle)
        .Add("lastSteer", &TinyProbe::lastSteer)
        .Add("heldSeconds", &TinyProbe::heldSeconds)
        .Add("age", &TinyProbe::age)
        .AddStatic("created", &TinyProbe::created);
  }
  void Awake() override { ++created; }
  void Update() override {
    Engine& e = Engine::Current();
    Input* in = e.Service<Input>();
    age += Time::DeltaTime();
    if (in->GetButtonDown("Jump")) ++jumps;
    // The frame of the press counts too, so a one-frame press adds one frame time.
    if (in->GetButton("Jump")) heldSeconds += Time::DeltaTime();
    if (in->GetButtonDown("Next")) e.Scenes().LoadScene("Second");
    // Zero is not stored, so the last real input can still be read after a script command has
    // released the axis.
    if (in->GetAxis("Vertical") != 0) lastThrottle = in->GetAxis("Vertical");
    if (in->GetAxis("Horizontal") != 0) lastSteer = in->GetAxis("Horizontal");
    if (in->GetButtonDown("Shout")) Log::Info("Probe: shouted " + label);
  }
  void OnApplicationQuit() override {
    // Written at quit only: proves the quit events ran before the flush.
    Engine::Current().Service<PreferenceStore>()->SetInt("quitSeen", 1);
  }
};

GameObject* Box(Scene& s, const char* name, Vec3 pos) {
  GameObject* o = s.CreateObject(name);
  o->transform().SetPosition(pos);
  o->AddComponent<BoxCollider>();
  return o;
}

void BuildTiny(Scene& s) {
  GameObject* player = s.CreateObject("Player");
  player->AddComponent<TinyWalker>();
  GameObject* cam = player->CreateChild("Main Camera");
  cam->SetTag("MainCamera");
  // The eye is at the same height as the box centres, so aiming from the start position is level.
  cam->transform().SetLocalPosition({0, 1.6f, 0});
  cam->AddComponent<Camera>();

  GameObject* probe = s.CreateObject("Probe");
  auto* p = probe->AddComponent<TinyProbe>();
  GameObject* crate = Box(s, "Crate", {4, 1.6f, 4});
  Box(s, "Far", {-6, 1.6f, 6});
  // The wall stands between the view and "Hidden" so aiming at it fails.
  Box(s, "Wall", {0, 1.6f, -3})->transform().SetLocalScale({4, 4, 0.2f});
  Box(s, "Hidden", {0, 1.6f, -6});
  p->target = crate;
  // The empty handle in the second item gives scripts a reference that compares equal to null.
  p->items = {{"first", 1, crate}, {"second", 2, {}}};
  GameObject* sleeper = s.CreateObject("Sleeper");
  sleeper->CreateChild("Child");
  // Only the parent is switched off. The child is inactive through it, which a dump reports as
  // "inactive parent".
  sleeper->SetActive(false);

  Canvas* canvas = ui_build::CreateCanvas(s, "Canvas");
  Button* go = ui_build::CreateButton(canvas->gameObject(), "Go", "开始");
  go->GetComponent<RectTransform>()->SetAnchoredPosition({-400, 0});
  // The callback holds a handle and tests it, so a click after the probe is gone does nothing.
  Handle<TinyProbe> ph = p;
  go->onClick.Add([ph] {
    if (ph) ++ph->clicks;
  });
  Button* covered = ui_build::CreateButton(canvas->gameObject(), "Covered", "被挡");
  covered->GetComponent<RectTransform>()->SetAnchoredPosition({400, 0});
  // Added after the "Covered" button and at the same position, so it lies on top and receives the
  // touches.
  Image* cover = ui_build::CreateImage(canvas->gameObject(), "Cover", Color(0, 0, 0, 0.5f), {400, 200});
  cover->GetComponent<RectTransform>()->SetAnchoredPosition({400, 0});
  ui_build::CreateText(canvas->gameObject(), "Title", "荒原公路");
}

void BuildSecond(Scene& s) { s.CreateObject("SecondMarker"); }

}  // namespace

void TinyContent(Application& app) {
  Engine& e = app.GetEngine();
  RegisterUiLibrary();
  InstallPhysics(e);
  // An existing UI system keeps its own size. With 1920x1080 the centre is (960,540), which puts
  // "Go" at (560,540).
  if (!e.System<UiSystem>()) e.AddSystem(std::make_unique<UiSystem>())->SetScreenSize(1920, 1080);
  TypeRegistry::Get().Register<TinyWalker, Component>("TinyWalker");
  TypeRegistry::Get().Register<TinyProbe, Component>("TinyProbe");
  e.Scenes().RegisterScene("Tiny", BuildTiny);
  e.Scenes().RegisterScene("Second", BuildSecond);
  e.GetResources().RegisterTemplate("Props/Barrel", [](GameObject& root) { root.AddComponent<BoxCollider>(); });
}

AppConfig TinyConfig(const std::string& dataFolder) {
  AppConfig c;
  c.platform.mode = PlatformConfig::Headless;
  c.dataFolder = dataFolder;
  c.firstScene = "Tiny";
  // A fixed step ties frame counts to durations: half a second is 30 frames.
  c.fixedFrameTime = 1.0f / 60.0f;
  return c;
}

}  // namespace playtest_test
