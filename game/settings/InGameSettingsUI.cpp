/*
 * Puts a settings overlay on the play scene's pause button by copying the main menu's settings
 * panel, rearranging it and wiring its controls straight to GameSettingsStore. Install takes over
 * the button's click action and keeps the old one for the return button. Opening saves the time
 * scale, sets it to zero and takes a share of the car guard; closing or destroying the component
 * gives both back. The ownsPause flag ties these together, so the pause is taken once and returned
 * once however often the overlay is opened or closed.
 */
#include "game/settings/InGameSettingsUI.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/Widgets.h"
#include "game/core/GameEvents.h"
#include "game/core/SceneNames.h"
#include "game/settings/GameSettingsStore.h"
#include "game/settings/PauseGuards.h"
#include "packages/localization/Localization.h"

namespace game {

namespace {
constexpr int kInstallKey = 0;

// Accepts null, so the result of a child lookup can be passed in without a check of its own.
wr::RectTransform* RectOf(wr::GameObject* o) { return o ? o->GetComponent<wr::RectTransform>() : nullptr; }
}  // namespace

void InGameSettingsUI::Register() {
  if (wr::Engine* engine = wr::Engine::CurrentOrNull())
    engine->Scenes().sceneLoaded.AddUnique(&kInstallKey, &InGameSettingsUI::Install);
}

void InGameSettingsUI::Install(wr::Scene& scene, wr::LoadSceneMode /*mode*/) {
  if (scene.Name() != scenes::kPlay) return;
  wr::Button* pause = nullptr;
  // The search is limited to the loaded scene and includes inactive buttons, so a hidden HUD does
  // not hide the button from it.
  for (wr::Button* b : wr::Engine::Current().FindObjectsOfType<wr::Button>(true, &scene))
    if (b->gameObject().Name() == "Pause") {
      pause = b;
      break;
    }
  wr::GameObject* parent = pause ? pause->gameObject().Parent() : nullptr;
  if (!pause || !parent || !pause->gameObject().GetComponentInParent<wr::Canvas>(true)) {
    wr::Log::Error("In-game settings: Pause button or Canvas is missing.");
    return;
  }
  auto* ui = pause->gameObject().AddComponent<InGameSettingsUI>();
  // Build runs before the click action is touched, so if it fails the component is removed and the
  // pause button keeps its original behaviour.
  if (!ui->Build(*parent)) {
    wr::GameObject::Destroy(ui);
    return;
  }
  // The new component's event is empty, so the swap both saves the old listeners and clears the
  // button. Adding Open without it would run the old action on the same click.
  std::swap(ui->previousPauseAction, pause->onClick);
  // The listener holds a handle and looks it up on each click, so a click after the component is
  // gone does nothing.
  wr::Handle<InGameSettingsUI> self = ui;
  pause->onClick.Add([self] {
    if (InGameSettingsUI* s = self.Get()) s->Open();
  });
}

// Builds the hidden overlay under the pause button's parent. Every control it needs is looked up
// and checked before any listener is added, and false means that nothing of the overlay is left
// behind.
bool InGameSettingsUI::Build(wr::GameObject& canvasRoot) {
  wr::Engine& engine = wr::Engine::Current();
  wr::GameObject* source = engine.GetResources().LoadTemplate("MenuSettingsPanel");
  if (!source) {
    wr::Log::Error("In-game settings: menu panel is missing.");
    return false;
  }
  wr::RectTransform* dim =
      wr::ui_build::CreateRect(canvasRoot, "InGameSettingsOverlay", wr::Vec2(0), wr::Vec2(1), wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(0));
  auto* dimImage = dim->gameObject().AddComponent<wr::Image>();
  dimImage->SetColor(wr::Color(0, 0, 0, 0.48f));
  // The full-screen image takes the touches that miss the panel, which keeps them from the HUD
  // underneath.
  dimImage->SetRaycastTarget(true);
  dim->gameObject().SetAsLastSibling();
  overlay = &dim->gameObject();
  // Destroying the dim object takes the cloned panel with it, since the panel is its child. The
  // lambda returns false so that Build can return its result directly.
  auto fail = [&](const char* message) {
    wr::Log::Error(message);
    wr::GameObject::Destroy(&dim->gameObject());
    overlay.Reset();
    return false;
  };

  wr::GameObject* clone = engine.Instantiate(source, &dim->gameObject(), false);
  clone->SetName("SettingsPanel");
  clone->SetActive(true);
  panel = clone;
  if (wr::RectTransform* rt = RectOf(clone)) {
    rt->SetAnchors(wr::Vec2(0.5f), wr::Vec2(0.5f));
    rt->SetAnchoredPosition(wr::Vec2(0, 35));
    rt->SetSizeDelta(wr::Vec2(rt->SizeDelta().x, 960));
    rt->SetLocalScale(wr::Vec3(0.6f));
  }

  wr::GameObject* content = clone->Find("Scroll View/Viewport/Content");
  wr::GameObject* close = clone->Find("TitleBar/ButtonX");
  wr::GameObject* footer = clone->Find("Buttons");
  if (!content || !close || !footer) return fail("In-game settings: menu panel hierarchy has changed.");
  wr::GameObject* volume = content->Find("Volume/Slider");
  wr::GameObject* sound = content->Find("Sound/Toggle");
  wr::GameObject* sensitivity = content->Find("Sensitivity/Slider");
  wr::GameObject* green = footer->FindChild("ButtonGreen");
  wr::GameObject* outlined = footer->FindChild("ButtonOutlined");
  wr::Button* closeButton = close->GetComponent<wr::Button>();
  wr::Slider* volumeWidget = volume ? volume->GetComponent<wr::Slider>() : nullptr;
  wr::Toggle* soundWidget = sound ? sound->GetComponent<wr::Toggle>() : nullptr;
  wr::Slider* sensitivityWidget = sensitivity ? sensitivity->GetComponent<wr::Slider>() : nullptr;
  wr::Button* outlinedButton = outlined ? outlined->GetComponent<wr::Button>() : nullptr;
  if (!closeButton || !volumeWidget || !soundWidget || !sensitivityWidget || !green || !outlinedButton)
    return fail("In-game settings: menu controls are missing.");

  footer->SetActive(true);
  if (wr::GameObject* resolution = content->FindChild("Resolution")) resolution->SetActive(false);
  if (wr::RectTransform* rt = RectOf(content)) rt->SetSizeDelta(wr::Vec2(0, 520));
  const std::pair<const char*, wr::Vec2> rows[] = {
      {"Sound", {591.5f, -100}}, {"Volume", {591.5f, -245}}, {"Sensitivity", {591.5f, -390}}};
  for (const auto& [name, at] : rows)
    if (wr::RectTransform* rt = RectOf(content->FindChild(name))) rt->SetAnchoredPosition(at);

  wr::Handle<InGameSettingsUI> self = this;
  // The clone comes from the menu, so listeners it may have brought along are dropped before Close
  // is attached.
  closeButton->onClick.RemoveAll();
  closeButton->onClick.Add([self] {
    if (InGameSettingsUI* s = self.Get()) s->Close();
  });

  // The return button is a copy of the outlined one, made before that original is switched off
  // below.
  wr::GameObject* back = engine.Instantiate(outlined, footer, false);
  back->SetName("ReturnToMenu");
  // The localizers are switched off first so that they do not replace the fixed caption with a
  // translated one.
  for (wr::loc::Localize* l : back->GetComponentsInChildren<wr::loc::Localize>(true)) l->SetEnabled(false);
  for (wr::Text* t : back->GetComponentsInChildren<wr::Text>(true)) t->SetText("返回菜单");
  if (auto* b = back->GetComponent<wr::Button>()) {
    b->onClick.RemoveAll();
    b->onClick.Add([self] {
      if (InGameSettingsUI* s = self.Get()) s->ReturnToMenu();
    });
  }
  green->SetActive(false);
  outlined->SetActive(false);
  if (wr::RectTransform* rt = RectOf(back)) {
    rt->SetAnchors(wr::Vec2(0, 1), wr::Vec2(0, 1));
    rt->SetAnchoredPosition(wr::Vec2(591.5f, -50));
    rt->SetSizeDelta(wr::Vec2(300, 100));
  }

  volumeSlider = volumeWidget;
  sensitivitySlider = sensitivityWidget;
  muteToggle = soundWidget;
  volumeWidget->onValueChanged.Add([](float v) { GameSettingsStore::SetVolume(v); });
  // The toggle shows sound on, the store keeps muted, so the value is inverted: switching it off
  // calls SetMuted(true). RefreshControls makes the same inversion when reading.
  soundWidget->onValueChanged.Add([](bool on) { GameSettingsStore::SetMuted(!on); });
  sensitivityWidget->onValueChanged.Add([](float v) { GameSettingsStore::SetSensitivity(v); });
  RefreshControls();
  dim->gameObject().SetActive(false);
  return true;
}

// Fills the controls without notifying, otherwise showing the saved values would run the listeners
// and write and flush them again.
void InGameSettingsUI::RefreshControls() {
  if (wr::Slider* s = volumeSlider.Get()) s->SetValueWithoutNotify(GameSettingsStore::Volume());
  if (wr::Slider* s = sensitivitySlider.Get()) s->SetValueWithoutNotify(GameSettingsStore::Sensitivity());
  if (wr::Toggle* t = muteToggle.Get()) t->SetIsOnWithoutNotify(!GameSettingsStore::Muted());
}

bool InGameSettingsUI::IsShown() const {
  wr::GameObject* o = overlay.Get();
  return o && o->ActiveSelf();
}

void InGameSettingsUI::Open() {
  RefreshControls();
  // A second Open while the pause is held must not save the scale again. With a running scale of 1
  // the first call keeps 1 and sets 0; saving again would keep 0, and Close would leave the game
  // frozen.
  if (!ownsPause) {
    previousTimeScale = wr::Time::TimeScale();
    wr::Time::SetTimeScale(0);
    GamePauseVehicleGuard::Acquire();
    ownsPause = true;
  }
  if (wr::GameObject* o = overlay.Get()) {
    o->SetActive(true);
    o->SetAsLastSibling();
  }
  GameEvents::Get().pauseOpened.Invoke();
}

void InGameSettingsUI::Close() {
  if (wr::GameObject* o = overlay.Get()) o->SetActive(false);
  // Without a pause of its own the overlay just hides and leaves time and cars to whoever holds
  // them.
  if (!ownsPause) return;
  GamePauseVehicleGuard::Release();
  wr::Time::SetTimeScale(previousTimeScale);
  ownsPause = false;
}

void InGameSettingsUI::ReturnToMenu() {
  // Closing first puts the time scale back, so that a confirmation panel opened by the original
  // action records the running scale and not this overlay's 0.
  Close();
  previousPauseAction.Invoke();
}

// On the desktop Esc first frees the mouse for the HUD (the walking
// controller does that); with the mouse already free it works as the pause
// button, and closes the overlay again.
void InGameSettingsUI::Update() {
  if (wr::Screen::Get().mobile) return;
  wr::Input* input = wr::Engine::Current().Service<wr::Input>();
  // The captured state comes from the last LateUpdate. Asking for it now could show a mouse that
  // this same key press has just freed, and one press would then both free it and open the
  // overlay.
  if (!input || !input->GetKeyDown(wr::Key::Escape) || cursorWasCaptured_) return;
  if (IsShown()) Close();
  else Open();
}

void InGameSettingsUI::LateUpdate() {
  // Other code may set the time scale while the overlay is open; it is forced back to 0 at the end
  // of the frame.
  if (ownsPause && wr::Time::TimeScale() != 0) wr::Time::SetTimeScale(0);
  wr::Input* input = wr::Engine::Current().Service<wr::Input>();
  cursorWasCaptured_ = input && input->CursorCaptured();
}

void InGameSettingsUI::OnDestroy() {
  // Covers a scene unloaded while the overlay is open: the car guard's count and the time scale
  // outlive this component and must be given back here.
  if (ownsPause) {
    GamePauseVehicleGuard::Release();
    if (wr::Engine* engine = wr::Engine::CurrentOrNull()) engine->Time().timeScale = previousTimeScale;
    ownsPause = false;
  }
  // The overlay is a sibling of the pause button, not its child, so it does not go away with the
  // button and is destroyed separately.
  if (wr::GameObject* o = overlay.Get()) wr::GameObject::Destroy(o);
}

void InGameSettingsUI::DescribeFields(wr::FieldList<InGameSettingsUI>& f) {
  using T = InGameSettingsUI;
  f.Add("overlay", &T::overlay)
      .Add("panel", &T::panel)
      .Add("volumeSlider", &T::volumeSlider)
      .Add("sensitivitySlider", &T::sensitivitySlider)
      .Add("muteToggle", &T::muteToggle)
      .Add("previousTimeScale", &T::previousTimeScale)
      .Add("ownsPause", &T::ownsPause);
}

}  // namespace game
