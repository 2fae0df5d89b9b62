/*
 * Runs the first-run tutorial of the play scene as a fixed list of steps. A director is created
 * with each play scene, restores what the save says was done, and then in each frame records the
 * state of car and garage, measures the player's movement, tests the current step and refreshes
 * the overlay. Progress lives in TutorialSave as flags and numbers, while distances and steering
 * belong to the current step and are reset between steps. Grab and drink events reach the director
 * through the static Instance. Two switches gate it: ready for play, initialized for writing the
 * world into the save.
 */
#include "game/tutorial/TutorialDirector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EatItem.h"
#include "game/core/EatManager.h"
#include "game/core/GameEvents.h"
#include "game/core/GameModeManager.h"
#include "game/core/SceneNames.h"
#include "game/core/UI_Manager.h"
#include "game/interaction/CarDetail.h"
#include "game/interaction/FuelTankItem.h"
#include "game/interaction/InterectableObjects.h"
#include "game/persistence/SaveCarParam.h"
#include "game/persistence/SaveItemManager.h"
#include "game/persistence/SaveKeys.h"
#include "game/persistence/SaveTexts.h"
#include "game/tutorial/TutorialOverlay.h"
#include "game/tutorial/TutorialSave.h"
#include "game/world/SpawnItemsManager.h"
#include "packages/fpc/FirstPersonController.h"
#include "packages/fpc/TouchControls.h"
#include "packages/vehicle/VehicleCamera.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

// Supplies are created at these world positions and also brought back to them when they get lost.
const wr::Vec3 TutorialDirector::WaterHome{12.8f, 4.9f, 632.5f};
const wr::Vec3 TutorialDirector::FuelHome{16.8f, 5.55f, 639.5f};

// The order here is the order of play, and Instructions is read with the same index. The ids are
// also the names under which finished steps are saved, so renaming one makes it open again in
// existing saves. IsInCarStep relies on everything from engine_key onwards taking place in the
// car.
const std::array<const char*, TutorialDirector::kStepCount> TutorialDirector::StepIds = {
    "move",          "run",         "look",        "vitals",  "water_pickup", "water_drink",  "engine_pickup",
    "engine_install", "parts",      "fuel_pickup", "refuel",  "doors",        "enter_car",    "engine_key",
    "steering",      "accelerator", "brake",       "camera_view", "reverse",  "depart"};

const std::array<const char*, TutorialDirector::kStepCount> TutorialDirector::Instructions = {
    "拖动左侧摇杆，向前走一小段",
    "持续拖动摇杆，进入疾跑",
    "在屏幕右侧滑动，转动视野",
    "左上角显示生命值和口渴。口渴值会随时间下降，耗尽后会损失生命值",
    "找到仓库里的水，拿起来",
    "拿着水，点击饮用，补充口渴值",
    "拿起仓库里的发动机，靠近车上的安装位",
    "把发动机装到车上",
    "把剩余车身零件和四个车轮逐件装好",
    "拿起仓库里的油桶",
    "把油桶靠近加油口，给车加点油",
    "打开车库出口的两扇门",
    "走到车门附近，点击上车或打开车门上车",
    "先点击钥匙图标插入钥匙，启动发动机。发动机运转时会持续耗油，拔出钥匙才会停下",
    "左下角的左右转向按键控制车辆转弯",
    "右下角右半边是油门，按住后车辆向前行驶",
    "右下角左半边是刹车，停稳后继续按住可以倒车",
    "点击视角按钮，可以切换车内第一人称和车外第三人称视角",
    "现在按住右下角左侧的刹车区，试着向后倒车",
    "继续倒车驶出车库，寻找水和燃料，为了活下去而旅行",
};

namespace {

// One key serves several events, since each event keeps its own listeners.
constexpr int kInstallKey = 0;
// The car's world z beyond which it has left the garage through its doors.
constexpr float kGarageExitZ = 623;

wr::Input* GetInput() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  return engine ? engine->Service<wr::Input>() : nullptr;
}

float Axis(const char* name) {
  wr::Input* input = GetInput();
  return input ? input->GetAxis(name) : 0.0f;
}

wr::PreferenceStore* Prefs() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  return engine ? engine->Service<wr::PreferenceStore>() : nullptr;
}

// Builds numbered save keys: N("Picked_", 3) gives "Picked_3".
std::string N(const char* prefix, int n) { return prefix + std::to_string(n); }

template <class T>
T* InSelfOrParents(wr::GameObject* o) {
  // The object itself is tried first, then its parents upwards, so the nearest component wins. A
  // null object gives null.
  for (; o; o = o->Parent())
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

// The bounds centre of the first renderer in the object or its children,
// else of its first collider, else its position.
wr::Vec3 VisibleCentre(const wr::GameObject& o) {
  for (wr::MeshRenderer* r : o.GetComponentsInChildren<wr::MeshRenderer>(true))
    if (wr::Bounds b = r->WorldBounds(); b.valid) return b.Center();
  for (wr::Collider* c : o.GetComponentsInChildren<wr::Collider>(true))
    if (wr::Bounds b = c->WorldBounds(); b.valid) return b.Center();
  return o.transform().Position();
}

// Wheel slot index from the slot's place in the car's frame: 0 front-left,
// 1 front-right, 2 rear-left, 3 rear-right.
int WheelSlotIndex(const wr::GameObject& car, const wr::GameObject& slot) {
  wr::Vec3 p = car.transform().InverseTransformPoint(slot.transform().Position());
  // A slot at x -0.8, z 1.3 gives 0 + 0 = 0, one at x 0.8, z -1.2 gives 2 + 1 = 3. A coordinate of
  // exactly 0 counts as front or right.
  return (p.z >= 0 ? 0 : 2) + (p.x >= 0 ? 1 : 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation

void TutorialDirector::Install() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  if (!engine || SkipInThisProcess) return;
  TutorialSave::DirectorPresent = true;
  auto create = [](wr::Scene& scene, wr::LoadSceneMode) {
    if (scene.Name() != scenes::kPlay) return;
    scene.CreateObject("TutorialDirector")->AddComponent<TutorialDirector>();
  };
  engine->Scenes().sceneLoaded.AddUnique(&kInstallKey, create);
  GameEvents& events = GameEvents::Of(*engine);
  // The recorders are static and find the director through Instance, so these listeners can stay
  // in place while directors come and go with their scenes.
  events.grabbed.AddUnique(&kInstallKey, &TutorialDirector::RecordGrab);
  events.consumed.AddUnique(&kInstallKey, &TutorialDirector::RecordDrink);
  // A wiped run (game over, new game) takes the tutorial's progress with it:
  // leaving the scene afterwards must not write the dead run back.
  events.runWiping.AddUnique(&kInstallKey, [] {
    if (TutorialDirector* d = Instance.Get()) {
      // Clearing ready stops Update and the recorders; clearing initialized keeps Checkpoint,
      // which runs when the scene is left, from recording the world again.
      d->ready = false;
      d->initialized = false;
      if (TutorialOverlay* o = d->overlay.Get()) o->Show("", false, false, nullptr, false, std::nullopt);
    }
    // Runs even when no director exists, so a wipe outside the play scene drops the buffered
    // progress too.
    TutorialSave::DiscardBuffer();
  });
}

// Set before Start, so events may arrive while start-up is still waiting; the recorders ignore
// them until ready is true.
void TutorialDirector::Awake() { Instance = this; }

void TutorialDirector::Start() { StartRoutine(StartUp()); }

// Start-up runs as a coroutine: settle the save record, wait, find the starter objects, restore
// progress, then open for play. An early exit leaves ready and initialized false, so Update does
// nothing and Checkpoint just flushes.
wr::Routine TutorialDirector::StartUp() {
  wr::PreferenceStore* prefs = Prefs();
  // Read once before the wait and used twice: to tell an older run from a new one, and to decide
  // below whether the starting vitals are set.
  const bool previousSave = prefs && prefs->HasKey(keys::kPlayerPos);
  TutorialSave::RemoveLegacyDirtData();
  if (!TutorialSave::HasRecord()) {
    // A run from before the tutorial existed never sees it.
    if (previousSave) TutorialSave::CompleteLegacySave();
    else TutorialSave::BeginNewGame();
  }
  if (TutorialSave::IsComplete()) {
    // A finished tutorial needs no director, so the object goes before the overlay or any supply
    // is created.
    wr::GameObject::Destroy(&gameObject());
    co_return;
  }
  co_await wr::WaitSeconds{1};

  mode = GameModeManager::instance.Get();
  spawner = SpawnItemsManager::instance.Get();
  eat = EatManager::instance.Get();
  GameModeManager* m = mode.Get();
  SpawnItemsManager* s = spawner.Get();
  // The starter car is the first entry of the spawner's list and must have been spawned by now.
  // There is no second try: a missing object ends the tutorial for this scene with an error in the
  // log.
  if (!m || !s || !eat || !m->player || s->CarsToSpawn.empty() || !s->CarsToSpawn[0].spawnedPrefab) {
    wr::Log::Error("Tutorial: starter game objects are unavailable.");
    co_return;
  }
  wr::GameObject* carObject = s->CarsToSpawn[0].spawnedPrefab.Get();
  starter = carObject->GetComponent<SaveCarParam>();
  car = carObject->GetComponent<wr::VehicleController>();
  movement = m->player->GetComponentInChildren<wr::FirstPersonController>(true);
  if (!starter || !car || !movement) {
    wr::Log::Error("Tutorial: starter car or walking controller is unavailable.");
    co_return;
  }
  Identify();
  if (!previousSave) {
    EatManager* e = eat.Get();
    e->currentHealth = e->maxHealth;
    // With a maximum of 100 a new player starts at 70. That leaves room for the drink to raise the
    // value, and RecordDrink counts a drink only when it does.
    e->currentDehydration = 0.7f * e->maxDehydration;
  }
  CreateSupplies();
  // Needs the slots and loose parts found by Identify. The first open step is chosen from the
  // saved marks, not from the restored world.
  RestoreProgress();
  step = FirstOpenStep();
  // The baselines are taken before ready is set; otherwise the first Update would compare against
  // positions that were never measured.
  if (wr::GameObject* p = Player()) lastPlayerPosition = p->transform().Position();
  lastCarPosition = carObject->transform().Position();
  initialCameraMode = CameraMode();
  wr::Handle<TutorialDirector> self = this;
  overlay = TutorialOverlay::Create(
      [self] {
        if (TutorialDirector* d = self.Get()) d->Acknowledge();
      },
      [self] {
        if (TutorialDirector* d = self.Get()) d->QuickAssemble();
      });
  // Raised last, once every handle, baseline and the overlay is in place.
  ready = true;
  initialized = true;
  wr::Log::Info(std::string("Tutorial: resuming at step \"") + StepId() + "\".");
  Refresh();
}

// Finds the parts the steps refer to: doors and slots inside the starter car, then garage doors,
// engine and wheels in the whole scene. It also gives each wheel and body part the number by which
// grabs and saves refer to it.
void TutorialDirector::Identify() {
  wr::GameObject& carObject = car->gameObject();
  for (InterectableObjects* io : carObject.GetComponentsInChildren<InterectableObjects>(true)) {
    if (io->IsVehicleDoor()) {
      // The sign of the door's x in the car's own frame tells the side, so it does not matter
      // which way the car is turned. The first door found on each side is kept.
      float x = carObject.transform().InverseTransformPoint(io->transform().Position()).x;
      if (x < 0 && !leftCarDoor) leftCarDoor = io;
      if (x >= 0 && !rightCarDoor) rightCarDoor = io;
    }
    // Only modification slots go on from here; doors and other interactive objects have been dealt
    // with above.
    if (!io->modifacation) continue;
    auto type = static_cast<DetailType>(io->typeDetailMontage);
    if (type == DetailType::Fuel && !fuelSlot) fuelSlot = io;
    if (type == DetailType::Engine) engineSlot = io;
    // Slots are filed by where they sit on the car, not by their order in the hierarchy, so the
    // saved slot numbers do not depend on that order.
    if (type == DetailType::Wheel) wheelSlots[static_cast<size_t>(WheelSlotIndex(carObject, io->gameObject()))] = io;
  }
  wr::Scene* scene = gameObject().GetScene();
  static const char* const kWheelNames[4] = {"0_disk", "0_disk (1)", "0_disk (2)", "0_disk (3)"};
  // The road's pools hold items of the same names; the garage's are the ones
  // nearest the starter car.
  wr::Vec3 garage = carObject.transform().Position();
  // Keeps the candidate closest to the car: with one wheel 3 units away, another of the same name
  // at 40 is passed over. At equal distance the earlier one stays.
  auto nearer = [&](wr::Handle<CarDetail>& slot, CarDetail* candidate) {
    CarDetail* old = slot.Get();
    float dn = glm::length(candidate->transform().Position() - garage);
    if (!old || dn < glm::length(old->transform().Position() - garage)) slot = candidate;
  };
  for (const auto& root : scene->Roots()) {
    for (InterectableObjects* io : root->GetComponentsInChildren<InterectableObjects>(true)) {
      if (io->gameObject().Name() == "polySurface36") doors[0] = io;
      if (io->gameObject().Name() == "polySurface37") doors[1] = io;
    }
    for (CarDetail* d : root->GetComponentsInChildren<CarDetail>(true)) {
      const std::string& name = d->gameObject().Name();
      if (name == "engine_1") nearer(looseEngine, d);
      for (size_t n = 0; n < 4; ++n)
        if (name == kWheelNames[n]) nearer(looseWheels[n], d);
    }
  }
  auto mark = [](wr::GameObject* o, int index) {
    if (!o) return;
    // An existing marker is renumbered, so an object has one marker even if it is marked again.
    auto* m = o->GetComponent<TutorialPartMarker>();
    if (!m) m = o->AddComponent<TutorialPartMarker>();
    m->partIndex = index;
  };
  // Wheels get the numbers 0 to 3 and body parts 4 to 7, so the body part at index 2 is number 6.
  // The keys Picked_ and Installed_ use the same numbers.
  for (int n = 0; n < 4; ++n) {
    if (CarDetail* w = looseWheels[static_cast<size_t>(n)].Get()) mark(&w->gameObject(), n);
    SaveCarParam* save = starter.Get();
    if (n < static_cast<int>(save->savedObjects.size()))
      if (InterectableObjects* part = save->savedObjects[static_cast<size_t>(n)].Get()) {
        // The marker goes on the piece the player drags if there is one, else on the object of the
        // part's collider. A part with neither gets no marker.
        wr::GameObject* o = part->dragObj ? &part->dragObj->gameObject()
                            : part->interactCollider ? &part->interactCollider->gameObject()
                                                     : nullptr;
        mark(o, n + 4);
      }
  }
}

void TutorialDirector::CreateSupplies() {
  SpawnItemsManager* s = spawner.Get();
  // Searches the spawner's four lists in turn and returns the first template of that name, so the
  // tutorial uses the same prefabs as the world.
  auto findTemplate = [&](const char* name) -> wr::GameObject* {
    for (auto* list : {&s->itemToSpawn, &s->itemToSpawnEat, &s->itemToSpawnEngines, &s->itemToSpawnWheels})
      for (SpawnItemsPrefab& e : *list)
        if (wr::GameObject* t = e.prefab.Get(); t && t->Name() == name) return t;
    return nullptr;
  };
  const bool worldSave = SaveItemManager::instance.Get() != nullptr;
  auto create = [&](const char* templateName, const char* objectName, SupplyKind kind, const wr::Vec3& home,
                    const char* savedKey) -> wr::GameObject* {
    wr::GameObject* tmpl = findTemplate(templateName);
    if (!tmpl) {
      wr::Log::Warning(std::string("Tutorial: supply template missing: ") + templateName);
      return nullptr;
    }
    wr::GameObject* o = wr::Engine::Current().Instantiate(tmpl, home, tmpl->transform().Rotation());
    if (!o) return nullptr;
    o->SetName(objectName);
    o->SetActive(true);
    o->AddComponent<TutorialSupply>()->kind = kind;
    // The saved place is used only when a SaveItemManager exists and the key is there; otherwise
    // the supply stays at its home.
    if (worldSave && TutorialSave::Has(savedKey)) savetext::StringToSetTransform(o, TutorialSave::String(savedKey, ""));
    return o;
  };
  // Water that has been drunk is not created again, while the fuel can is created in every
  // session, whatever has been done with it.
  if (!water && !TutorialSave::Flag("WaterConsumed"))
    water = create("EatWater", "TutorialWater", SupplyKind::Water, WaterHome, "WaterTransform");
  if (!fuel) fuel = create("fuel10", "TutorialFuel", SupplyKind::Fuel, FuelHome, "FuelTransform");
  if (wr::GameObject* f = fuel.Get())
    if (auto* can = f->GetComponent<FuelTankItem>())
      can->SetCurrentVolume(TutorialSave::Float("FuelVolume", can->currentVolume));
}

// Repeats saved installations through the same calls that mount parts in play. Each one is skipped
// where the world already shows the result, so parts restored by other code are not mounted twice.
void TutorialDirector::RestoreProgress() {
  InterectableObjects* slot = engineSlot.Get();
  if (slot && !slot->nowDetail && looseEngine && TutorialSave::Flag("EngineInstalled"))
    slot->MontageModification(looseEngine.Get());
  SaveCarParam* save = starter.Get();
  for (int n = 0; n < 4; ++n) {
    CarDetail* wheel = looseWheels[static_cast<size_t>(n)].Get();
    if (wheel && TutorialSave::Flag(N("Installed_", n)) && !WheelInSlot(n)) {
      float stored = TutorialSave::Float(N("WheelSlot_", n), static_cast<float>(n));
      // The stored slot is a float and may be damaged: 2 gives slot 2, 7 is clamped to 3, and NaN
      // falls back to the wheel's own number.
      int k = std::clamp(static_cast<int>(std::lround(std::isfinite(stored) ? stored : n)), 0, 3);
      // A slot that already holds a wheel is left alone, and this wheel then stays loose.
      if (InterectableObjects* ws = wheelSlots[static_cast<size_t>(k)].Get(); ws && !ws->nowDetail)
        ws->MontageModification(wheel);
    }
    // Body part n is stored under number n + 4. An enabled collider means that the part is not on
    // the car yet.
    if (TutorialSave::Flag(N("Installed_", n + 4)) && n < static_cast<int>(save->savedObjects.size()))
      if (InterectableObjects* part = save->savedObjects[static_cast<size_t>(n)].Get();
          part && part->interactCollider && part->interactCollider->Enabled())
        part->Montage();
  }
  // Saved open doors are opened; a door that is open already is not closed.
  for (int n = 0; n < 2; ++n)
    if (InterectableObjects* door = doors[static_cast<size_t>(n)].Get();
        door && TutorialSave::Flag(N("Door", n)) && !door->IsOpen())
      door->OpenAnimation();
}

// ---------------------------------------------------------------------------
// Per frame

wr::GameObject* TutorialDirector::Player() const {
  GameModeManager* m = mode.Get();
  return m ? m->player.Get() : nullptr;
}

int TutorialDirector::CameraMode() const {
  GameModeManager* m = mode.Get();
  wr::VehicleCamera* cam = m ? m->vehicleCamera.Get() : nullptr;
  return cam ? cam->mode : 0;
}

bool TutorialDirector::InCar() const {
  GameModeManager* m = mode.Get();
  // Only the starter car counts. Sitting in another car is the same as being on foot here.
  return m && car && m->myCar.Get() == car.Get();
}

bool TutorialDirector::EngineRunning() const { return car && car->engineRunning; }

int TutorialDirector::IndexOf(std::string_view id) {
  for (int i = 0; i < kStepCount; ++i)
    if (id == StepIds[static_cast<size_t>(i)]) return i;
  return -1;
}

// Compares positions in StepIds: reverse is 18 and engine_key 13, so it is an in-car step, while
// doors at 11 is not. An unknown id gives -1 and counts as outside the car.
bool TutorialDirector::IsInCarStep(const std::string& id) { return IndexOf(id) >= IndexOf("engine_key"); }

// Goes by the saved marks, so gaps are filled first: with steps 0 to 4 and 6 done, it returns 5.
// With all done it returns the last step and stays inside the arrays.
int TutorialDirector::FirstOpenStep() const {
  for (int i = 0; i < kStepCount; ++i)
    if (!TutorialSave::Done(StepIds[static_cast<size_t>(i)])) return i;
  return kStepCount - 1;
}

void TutorialDirector::Update() {
  if (!ready) return;
  EatManager* e = eat.Get();
  bool gameOver = e && (e->isGameOver || (e->gameOverPanel && e->gameOverPanel->ActiveInHierarchy()));
  if (wr::Engine::Current().Time().timeScale <= 0 || gameOver) {
    // Nothing is counted while the game stands still, and the card gives way.
    if (TutorialOverlay* o = overlay.Get()) o->Show("", false, false, nullptr, false, std::nullopt);
    // The baselines follow along during a pause, so whatever moved meanwhile is not counted as one
    // long step on resuming.
    if (wr::GameObject* p = Player()) lastPlayerPosition = p->transform().Position();
    if (car) lastCarPosition = car->transform().Position();
    return;
  }
  // Runs before the step is tested, because StepComplete reads the flags written here, and before
  // RecoverSupplies, which looks at Refueled.
  Observe();
  RecoverSupplies();
  const float dt = wr::Engine::Current().Time().deltaTime;
  const std::string id = StepId();

  if (wr::GameObject* p = Player()) {
    wr::Vec3 now = p->transform().Position();
    // Only the distance over the ground is measured; falling or being lifted adds nothing.
    float d = std::hypot(now.x - lastPlayerPosition.x, now.z - lastPlayerPosition.z);
    lastPlayerPosition = now;
    float h = Axis("Horizontal"), v = Axis("Vertical");
    // Either input source will do: the axes or any on-screen stick pushed past 0.1 in total.
    bool deflected = std::abs(h) + std::abs(v) > 0.1f;
    for (wr::MovementJoystick* stick : wr::MovementJoystick::All())
      deflected = deflected || std::abs(stick->Horizontal()) + std::abs(stick->Vertical()) > 0.1f;
    wr::FirstPersonController* fpc = movement.Get();
    bool running = wr::FirstPersonController::inRunField || (fpc && fpc->isRunning);
    // A step of a metre or more in one frame is a teleport, not a walk.
    if ((deflected || running) && d < 1 && p->ActiveInHierarchy()) {
      // A running frame with the stick pushed adds to both sums, while running without deflection
      // adds to runDistance alone.
      if (deflected) movementDistance += d;
      if (running) runDistance += d;
    }
    float look = std::abs(Axis("MX")) + std::abs(Axis("MY"));
    // Input strength is multiplied by time, so a steady 0.6 reaches the 0.18 needed by the look
    // step after 0.3 seconds.
    if (p->ActiveInHierarchy() && look > 0.05f) lookDistance += dt * look;
  }

  if (wr::VehicleController* c = car.Get()) {
    wr::Vec3 now = c->transform().Position();
    wr::Vec3 moved = now - lastCarPosition;
    // Updated in every running frame and not just in the reverse step, so that step starts from a
    // fresh position.
    lastCarPosition = now;
    if (id == "reverse" && InCar() && EngineRunning() && glm::length(moved) < 1) {
      // Projects the movement on the car's backward direction. With forward (0, 0, -1) and a move
      // of 0.05 along +z the dot product is -0.05, so back is 0.05. Sideways movement adds
      // nothing, and driving forward is not subtracted.
      float back = -glm::dot(moved, c->transform().Forward());
      if (back > 0) reverseDistance += back;
    }
  }
  if (id == "steering" && InCar() && EngineRunning()) {
    float steer = Axis("Horizontal");
    // The two sides are remembered separately, so the player may steer left and right in either
    // order and with a break between.
    if (steer < -0.1f) steeredLeft = true;
    if (steer > 0.1f) steeredRight = true;
  }
  if (StepComplete()) Advance();
  // Advance clears ready after the last step, and refreshing then would bring back the card it has
  // just hidden.
  if (ready) Refresh();
}

bool TutorialDirector::BodyPartMounted(int n) const {
  SaveCarParam* save = starter.Get();
  if (!save || n < 0 || n >= static_cast<int>(save->savedObjects.size())) return false;
  InterectableObjects* part = save->savedObjects[static_cast<size_t>(n)].Get();
  if (!part || !part->interactCollider) return false;
  wr::Collider* c = part->interactCollider.Get();
  // A mounted part is recognised by its collider, which is disabled and sits directly under the
  // part. Both must hold, so a collider disabled elsewhere does not count.
  return !c->Enabled() && c->gameObject().Parent() == &part->gameObject();
}

// Any of the four slots will do; a wheel need not be on the slot with its own number.
bool TutorialDirector::WheelInSlot(int n) const {
  CarDetail* wheel = looseWheels[static_cast<size_t>(n)].Get();
  if (!wheel) return false;
  for (const auto& slot : wheelSlots)
    if (slot && slot->nowDetail.Get() == wheel) return true;
  return false;
}

// Copies the real state of the garage into the save. Engine, parts and doors are written both
// ways, so taking a part off clears its flag. Refueled is only ever set here, so burning the fuel
// later does not undo that step.
void TutorialDirector::Observe() {
  InterectableObjects* es = engineSlot.Get();
  TutorialSave::SetBool("EngineInstalled",
                        es && looseEngine && es->nowDetail.Get() == looseEngine.Get() && car && car->maxEngineTorque > 0);
  // Cleared first because the wheel loop sets entries to true and skips empty slots.
  installedParts.fill(false);
  for (int k = 0; k < 4; ++k) {
    InterectableObjects* slot = wheelSlots[static_cast<size_t>(k)].Get();
    CarDetail* held = slot ? slot->nowDetail.Get() : nullptr;
    auto* marker = held ? held->gameObject().GetComponent<TutorialPartMarker>() : nullptr;
    // A wheel without a marker, or with a body part's number, is not one of the garage's four and
    // is passed over.
    if (!marker || marker->partIndex < 0 || marker->partIndex > 3) continue;
    installedParts[static_cast<size_t>(marker->partIndex)] = true;
    std::string key = N("WheelSlot_", marker->partIndex);
    // Written only when it differs. A missing key reads as -1, which matches no slot, so the first
    // mounting is saved.
    if (TutorialSave::Float(key, -1) != static_cast<float>(k)) TutorialSave::SetFloat(key, static_cast<float>(k));
  }
  for (int n = 0; n < 4; ++n) installedParts[static_cast<size_t>(n + 4)] = BodyPartMounted(n);
  for (int n = 0; n < 8; ++n) TutorialSave::SetBool(N("Installed_", n), installedParts[static_cast<size_t>(n)]);
  if (wr::GameObject* f = fuel.Get())
    if (auto* can = f->GetComponent<FuelTankItem>(); can && car)
      if (can->currentVolume <= 4.8f && car->fuelTank > car->fuelCapacity * 0.55f + 0.15f) TutorialSave::SetFlag("Refueled");
  for (int n = 0; n < 2; ++n)
    if (InterectableObjects* door = doors[static_cast<size_t>(n)].Get()) TutorialSave::SetBool(N("Door", n), door->IsOpen());
}

// Brings supplies back that fell out of the world or ended up far away, since their steps could
// not be finished without them.
void TutorialDirector::RecoverSupplies() {
  auto recover = [](wr::GameObject* o, const wr::Vec3& home) {
    wr::Vec3 p = o->transform().Position();
    // A supply 149 units from home at y 5 is left alone; one at 150, or one below y 0, is moved
    // back.
    if (p.y >= 0 && glm::length(p - home) < 150) return;
    if (auto* body = o->GetComponent<wr::Rigidbody>()) {
      // The speeds are cleared with the move, or a can that fell through the ground would arrive
      // home still falling at full speed.
      body->SetVelocity(wr::Vec3(0));
      body->SetAngularVelocity(wr::Vec3(0));
      body->SetPose(home, o->transform().Rotation());
    } else {
      o->transform().SetPosition(home);
    }
  };
  // Water is watched until it is drunk and while it is active, fuel until the car has been
  // refuelled. After that both may be left anywhere.
  if (wr::GameObject* w = water.Get(); w && w->ActiveSelf() && !TutorialSave::Flag("WaterConsumed")) recover(w, WaterHome);
  if (wr::GameObject* f = fuel.Get(); f && !TutorialSave::Flag("Refueled")) recover(f, FuelHome);
}

int TutorialDirector::BodyPartCount() const {
  SaveCarParam* save = starter.Get();
  // Capped at 4, because body parts have the numbers 4 to 7 and installedParts is filled for 8
  // entries.
  return save ? std::min(static_cast<int>(save->savedObjects.size()), 4) : 0;
}

// The four wheels are counted as well, so a car with two body parts has 6.
int TutorialDirector::PartCount() const { return BodyPartCount() + 4; }

// A part counts when it was both picked up and installed, so one that was on the car from the
// start without a pick-up is not counted.
int TutorialDirector::PartsDone() const {
  int done = 0;
  for (int n = 0; n < PartCount(); ++n)
    if (TutorialSave::Flag(N("Picked_", n)) && TutorialSave::Flag(N("Installed_", n))) ++done;
  return done;
}

// Checks the saved flags and then the live slots, so a flag alone cannot finish the step if a part
// is not really on the car.
bool TutorialDirector::AllPartsInstalled() const {
  for (int n = 0; n < PartCount(); ++n)
    if (!TutorialSave::Flag(N("Picked_", n)) || !TutorialSave::Flag(N("Installed_", n))) return false;
  for (int n = 0; n < 4; ++n)
    if (!WheelInSlot(n)) return false;
  for (int n = 0; n < BodyPartCount(); ++n)
    if (!BodyPartMounted(n)) return false;
  return true;
}

// Tests the current step without changing anything. Some steps read saved flags and may be true at
// once because the player acted early; others use the sums and switches that Advance resets.
bool TutorialDirector::StepComplete() const {
  const std::string id = StepId();
  const bool inCar = InCar(), running = inCar && EngineRunning();
  if (id == "move") return movementDistance >= 1.2f;
  if (id == "run") return runDistance >= 0.8f;
  if (id == "look") return lookDistance >= 0.18f;
  if (id == "vitals") return false;  // the card's button
  if (id == "water_pickup") return TutorialSave::Flag("WaterPicked");
  if (id == "water_drink") return TutorialSave::Flag("WaterConsumed");
  if (id == "engine_pickup") return TutorialSave::Flag("EnginePicked");
  if (id == "engine_install") {
    InterectableObjects* es = engineSlot.Get();
    return TutorialSave::Flag("EngineInstalled") && es && looseEngine && es->nowDetail.Get() == looseEngine.Get() &&
           car && car->maxEngineTorque > 0;
  }
  if (id == "parts") return AllPartsInstalled();
  if (id == "fuel_pickup") return TutorialSave::Flag("FuelPicked");
  if (id == "refuel") return TutorialSave::Flag("Refueled");
  if (id == "doors") return doors[0] && doors[1] && doors[0]->IsOpen() && doors[1]->IsOpen();
  if (id == "enter_car") return inCar;
  if (id == "engine_key") return running;
  if (id == "steering") return running && steeredLeft && steeredRight;
  // Looks at the input of this very frame, so a short press is enough; the same goes for the
  // brake.
  if (id == "accelerator") return running && Axis("Vertical") > 0.1f;
  if (id == "brake") return running && Axis("Vertical") < -0.1f;
  // The reference view was taken when the step began, so a view chosen earlier does not count as a
  // change.
  if (id == "camera_view") return running && CameraMode() != initialCameraMode;
  if (id == "reverse") return reverseDistance >= 0.8f;
  // The exit lies towards smaller z: the supplies' homes are at 632.5 and 639.5, and the car is
  // out once it is below 623.
  if (id == "depart") return inCar && car->transform().Position().z < kGarageExitZ;
  return false;
}

// The step is marked done first, because FirstOpenStep reads that mark to find the next one.
void TutorialDirector::Advance() {
  TutorialSave::SetDone(StepId());
  wr::Log::Info(std::string("Tutorial: step \"") + StepId() + "\" done.");
  if (step == kStepCount - 1) {
    TutorialSave::Finish();
    if (TutorialOverlay* o = overlay.Get()) {
      o->Show("", false, false, nullptr, false, std::nullopt);
    }
    // Stops Update and the recorders. Since initialized stays true, leaving the scene still writes
    // a full checkpoint.
    ready = false;
    wr::Log::Info("Tutorial: complete.");
    return;
  }
  step = FirstOpenStep();
  // The sums grow during other steps too. Without the reset, running during the move step could
  // finish the run step at once.
  movementDistance = runDistance = lookDistance = reverseDistance = 0;
  steeredLeft = steeredRight = false;
  initialCameraMode = CameraMode();
  if (car) lastCarPosition = car->transform().Position();
  Refresh();
}

// ---------------------------------------------------------------------------
// What the overlay shows

wr::GameObject* TutorialDirector::NearestSideDoor() const {
  // Falls back in order: the nearer door, the one door that exists, then the car itself. Without a
  // player, or at equal distance, the left door is taken.
  InterectableObjects* l = leftCarDoor.Get();
  InterectableObjects* r = rightCarDoor.Get();
  if (l && r) {
    wr::GameObject* p = Player();
    if (!p) return &l->gameObject();
    wr::Vec3 at = p->transform().Position();
    float dl = glm::length(VisibleCentre(l->gameObject()) - at), dr = glm::length(VisibleCentre(r->gameObject()) - at);
    return dr < dl ? &r->gameObject() : &l->gameObject();
  }
  if (l) return &l->gameObject();
  if (r) return &r->gameObject();
  return car ? &car->gameObject() : nullptr;
}

wr::GameObject* TutorialDirector::Target(const std::string& id) const {
  auto obj = [](auto* c) -> wr::GameObject* { return c ? &c->gameObject() : nullptr; };
  if (id == "water_pickup" || id == "water_drink") return water.Get();
  if (id == "engine_pickup") return obj(looseEngine.Get());
  if (id == "engine_install") return obj(engineSlot.Get());
  if (id == "fuel_pickup") return fuel.Get();
  if (id == "refuel") return obj(fuelSlot.Get());
  // Points to the first garage door while it is closed, after that to the second.
  if (id == "doors") return doors[0] && !doors[0]->IsOpen() ? obj(doors[0].Get()) : obj(doors[1].Get());
  if (id == "enter_car") return NearestSideDoor();
  if (id == "parts") {
    auto done = [](int n) { return TutorialSave::Flag(N("Picked_", n)) && TutorialSave::Flag(N("Installed_", n)); };
    // Wheels come before body parts, and the first one not both picked up and installed is the
    // target. The count on the card uses the same test.
    for (int n = 0; n < 4; ++n)
      if (!done(n)) return obj(looseWheels[static_cast<size_t>(n)].Get());
    SaveCarParam* save = starter.Get();
    for (int n = 0; n < BodyPartCount(); ++n)
      if (!done(n + 4)) {
        InterectableObjects* part = save->savedObjects[static_cast<size_t>(n)].Get();
        return part && part->interactCollider ? &part->interactCollider->gameObject() : nullptr;
      }
  }
  return nullptr;
}

std::optional<wr::Vec3> TutorialDirector::Marker(const std::string& id, wr::GameObject* target) const {
  if (!target) return std::nullopt;
  if (id == "doors") {
    if (!doors[0] || !doors[1]) return std::nullopt;
    // Both garage doors share one marker halfway between them: centres at x 10 and 14 put it at
    // 12. It stays there whichever door is the target.
    return (VisibleCentre(doors[0]->gameObject()) + VisibleCentre(doors[1]->gameObject())) * 0.5f;
  }
  if (id == "water_pickup" || id == "water_drink" || id == "fuel_pickup" || id == "enter_car")
    return VisibleCentre(*target) + wr::Vec3(0, 0.12f, 0);
  return std::nullopt;
}

std::string TutorialDirector::Message() const { return message_; }

void TutorialDirector::FindCarControls() {
  UI_Manager* hud = UI_Manager::instance.Get();
  wr::GameObject* panel = hud ? hud->carControllPanel.Get() : nullptr;
  // The lookups walk the hierarchy, and this runs with every refresh, so they are repeated only
  // when the panel object changes.
  if (panel == cachedCarPanel.Get() && panel) return;
  cachedCarPanel = panel;
  // All five are emptied together first, so a control missing from the new panel does not leave a
  // handle into the old one.
  leftControl = rightControl = brakeControl = gasControl = cameraControl = wr::Handle<wr::GameObject>();
  if (!panel) return;
  if (wr::GameObject* h = panel->FindInDescendants("ArrowsHorizontal")) {
    leftControl = h->FindChild("Left");
    rightControl = h->FindChild("Right");
  }
  if (wr::GameObject* v = panel->FindInDescendants("ArrowsVertical")) {
    brakeControl = v->FindChild("Left");
    gasControl = v->FindChild("Right");
  }
  cameraControl = panel->FindInDescendants("Camera");
}

// Highlights the HUD control that the given step needs. The id may differ from the current step,
// as Refresh passes a replacement when the player has left the car.
void TutorialDirector::RefreshRings(const std::string& id) {
  TutorialOverlay* o = overlay.Get();
  if (!o) return;
  UI_Manager* hud = UI_Manager::instance.Get();
  if (!hud) {
    o->SetHighlights({});
    return;
  }
  FindCarControls();
  if (id == "move" || id == "run") {
    // A ring goes round the handle of a stick the player can see.
    std::vector<wr::GameObject*> handles;
    for (wr::MovementJoystick* stick : wr::MovementJoystick::All())
      if (stick->handle) {
        handles.push_back(&stick->handle->gameObject());
        break;
      }
    o->SetHighlights(handles);
  } else if (id == "water_pickup" || id == "engine_pickup" || id == "fuel_pickup") {
    o->SetHighlights({hud->getItem.Get()});
  } else if (id == "water_drink") {
    o->SetHighlights({hud->eatButton.Get()});
  } else if (id == "engine_install" || id == "refuel" || id == "doors") {
    o->SetHighlights({hud->interactWithItem.Get()});
  } else if (id == "parts") {
    o->SetHighlights({hud->getItem.Get(), hud->interactWithItem.Get()});
  } else if (id == "enter_car") {
    // The quick-enter button is found as a sibling of the take button.
    wr::GameObject* take = hud->getItem.Get();
    wr::GameObject* quick = take && take->Parent() ? take->Parent()->FindChild("QuickEnterCar") : nullptr;
    o->SetHighlights({quick});
  } else if (id == "steering") {
    std::vector<wr::GameObject*> controls;
    // Each arrow loses its ring once its side has been steered.
    if (!steeredLeft) controls.push_back(leftControl.Get());
    if (!steeredRight) controls.push_back(rightControl.Get());
    o->SetHighlights(controls);
  } else if (id == "accelerator") {
    o->SetGasHighlight(gasControl.Get());
  } else if (id == "brake" || id == "reverse" || id == "depart") {
    o->SetBrakeHighlight(brakeControl.Get());
  } else if (id == "camera_view") {
    o->SetCameraHighlight(cameraControl.Get());
  } else {
    o->SetHighlights({});
  }
}

// Works out the card, rings, target and marker from the current state on each call, and remembers
// only the message.
void TutorialDirector::Refresh() {
  const std::string id = StepId();
  std::string message = Instructions[static_cast<size_t>(step)];
  // Adds the progress to the text, for example 2/6 with two of six parts finished.
  if (id == "parts") message += "（" + std::to_string(PartsDone()) + "/" + std::to_string(PartCount()) + "）";
  bool canAcknowledge = false, canQuick = false;
  wr::GameObject* target = nullptr;
  std::optional<wr::Vec3> marker;
  // An in-car step with the player outside shows the way back to the door. The step itself does
  // not change, so its own text returns once the player is seated.
  if (IsInCarStep(id) && !InCar()) {
    RefreshRings("enter_car");
    target = NearestSideDoor();
    marker = Marker("enter_car", target);
    message = kEnterCarPrompt;
  } else if (IsInCarStep(id) && id != "engine_key" && !EngineRunning()) {
    // RefreshRings has no case for engine_key, so this clears the highlights while the card asks
    // for the engine to be started.
    RefreshRings("engine_key");
    message = kEngineStoppedPrompt;
  } else {
    RefreshRings(id);
    if (!IsInCarStep(id)) {
      target = Target(id);
      marker = Marker(id, target);
    }
    canAcknowledge = id == "vitals";
    canQuick = id == "parts";
  }
  message_ = message;
  if (TutorialOverlay* o = overlay.Get()) o->Show(message, canAcknowledge, true, target, canQuick, marker);
}

// ---------------------------------------------------------------------------
// Buttons, checkpoints and reports

void TutorialDirector::Acknowledge() {
  // The button counts only in the vitals step, which StepComplete never finishes by itself, and
  // only while time is running.
  if (!ready || wr::Engine::Current().Time().timeScale <= 0 || std::string(StepId()) != "vitals") return;
  Advance();
}

// Mounts all remaining wheels and body parts at once. It is refused outside the parts step, during
// a pause and while the player sits in a car.
void TutorialDirector::QuickAssemble() {
  GameModeManager* m = mode.Get();
  if (!ready || std::string(StepId()) != "parts" || wr::Engine::Current().Time().timeScale <= 0 || (m && m->myCar))
    return;
  SaveCarParam* save = starter.Get();
  for (int n = 0; n < 4; ++n) {
    if (CarDetail* wheel = looseWheels[static_cast<size_t>(n)].Get()) {
      if (!WheelInSlot(n)) {
        InterectableObjects* slot = wheelSlots[static_cast<size_t>(n)].Get();
        // Wheel n goes to slot n if that is free, else to the first free slot. If all are taken,
        // it stays loose.
        if (!slot || slot->nowDetail) {
          slot = nullptr;
          for (auto& s : wheelSlots)
            if (s && !s->nowDetail) {
              slot = s.Get();
              break;
            }
        }
        if (slot) slot->MontageModification(wheel);
      }
      // Nobody grabbed these parts, so the pick-up is marked here; without it they would not count
      // as done.
      TutorialSave::SetFlag(N("Picked_", n));
    }
    if (save && n < static_cast<int>(save->savedObjects.size())) {
      if (InterectableObjects* part = save->savedObjects[static_cast<size_t>(n)].Get();
          part && part->interactCollider && part->interactCollider->Enabled())
        part->Montage();
      TutorialSave::SetFlag(N("Picked_", n + 4));
    }
  }
  // Turns the mounted parts into Installed_ flags now, because AllPartsInstalled reads them on the
  // next line.
  Observe();
  if (AllPartsInstalled()) Advance();
  else Refresh();
}

// Writes the tutorial's full state: the world as observed, whatever other savers add on the event,
// and the place and contents of the supplies. The flush comes last so that it covers all of it.
void TutorialDirector::Checkpoint() {
  // Before start-up has finished, or after a wiped run, the garage does not stand for the player's
  // progress, so it is not recorded.
  if (!initialized) {
    TutorialSave::Flush();
    return;
  }
  Observe();
  if (GameEvents* events = GameEvents::Find()) events->saveRequested.Invoke(SavePoint::TutorialCheckpoint, false);
  // Water that was drunk or is inactive keeps its last saved place.
  if (wr::GameObject* w = water.Get(); w && w->ActiveInHierarchy())
    TutorialSave::SetString("WaterTransform", savetext::TransformItemToString(*w));
  if (wr::GameObject* f = fuel.Get()) {
    TutorialSave::SetString("FuelTransform", savetext::TransformItemToString(*f));
    if (auto* can = f->GetComponent<FuelTankItem>()) TutorialSave::SetFloat("FuelVolume", can->currentVolume);
  }
  TutorialSave::Flush();
}

void TutorialDirector::OnApplicationPause(bool paused) {
  if (paused) Checkpoint();
}

void TutorialDirector::OnApplicationQuit() {
  // OnDestroy follows when the game closes, and this flag keeps it from making a second checkpoint
  // while objects are being torn down.
  applicationQuitting = true;
  Checkpoint();
}

void TutorialDirector::OnDestroy() {
  if (!applicationQuitting) Checkpoint();
  // A newer director may have taken over Instance already, so it is cleared only if it still
  // points to this one.
  if (Instance.Get() == this) Instance = wr::Handle<TutorialDirector>();
}

// The grabbed object can be a child of the item, so the supply, the engine and the part marker are
// each looked for up the parent chain.
void TutorialDirector::RecordGrab(wr::GameObject* grabbed) {
  TutorialDirector* d = Instance.Get();
  if (!d || !d->ready || !grabbed) return;
  if (auto* supply = InSelfOrParents<TutorialSupply>(grabbed))
    TutorialSave::SetFlag(supply->kind == SupplyKind::Water ? "WaterPicked" : "FuelPicked");
  if (CarDetail* engine = d->looseEngine.Get())
    for (wr::GameObject* o = grabbed; o; o = o->Parent())
      if (o == &engine->gameObject()) TutorialSave::SetFlag("EnginePicked");
  if (auto* marker = InSelfOrParents<TutorialPartMarker>(grabbed); marker && marker->partIndex >= 0 && marker->partIndex <= 7)
    TutorialSave::SetFlag(N("Picked_", marker->partIndex));
}

void TutorialDirector::RecordDrink(EatItem* item, float before, float after) {
  TutorialDirector* d = Instance.Get();
  if (!d || !d->ready || !item) return;
  // Only the tutorial's own water counts, and only if the drink raised the value: 70 to 90 does,
  // 100 to 100 does not.
  if (&item->gameObject() == d->water.Get() && after > before) TutorialSave::SetFlag("WaterConsumed");
}

void TutorialDirector::DescribeFields(wr::FieldList<TutorialDirector>& f) {
  using T = TutorialDirector;
  f.Add("overlay", &T::overlay)
      .Add("engineSlot", &T::engineSlot)
      .Add("fuelSlot", &T::fuelSlot)
      .Add("leftCarDoor", &T::leftCarDoor)
      .Add("rightCarDoor", &T::rightCarDoor)
      .Add("looseEngine", &T::looseEngine)
      .Add("water", &T::water)
      .Add("fuel", &T::fuel)
      .Add("step", &T::step, wr::kFieldNotCloned)
      .Add("movementDistance", &T::movementDistance)
      .Add("runDistance", &T::runDistance)
      .Add("lookDistance", &T::lookDistance)
      .Add("reverseDistance", &T::reverseDistance)
      .Add("ready", &T::ready)
      .Add("initialized", &T::initialized)
      .Add("steeredLeft", &T::steeredLeft)
      .Add("steeredRight", &T::steeredRight)
      .Add("initialCameraMode", &T::initialCameraMode)
      .Add("message", &T::message_);
}

}  // namespace game
