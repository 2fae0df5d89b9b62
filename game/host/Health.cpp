/*
 * Shows a start-up notice and then moves on to the next scene, or goes straight on for some
 * channels. Start picks the route from the host bridge: with no bridge, or on a channel that skips
 * the notice, it hides the panel and calls LoadNext at once; otherwise it fills in the labels and
 * leaves LoadNext to the ShowThenLoad routine.
 */
#include "game/host/Health.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/host/Constant.h"

namespace game {
namespace {
// A null panel, a missing child and a child without a Text all end in the same warning, so a
// broken panel never stops the start-up.
void SetChildText(wr::GameObject* panel, const char* child, const std::string& text) {
  wr::GameObject* o = panel ? panel->FindInDescendants(child) : nullptr;
  wr::Text* label = o ? o->GetComponent<wr::Text>() : nullptr;
  if (label)
    label->SetText(text);
  else
    wr::Log::Warning(std::string("Host: the start-up notice has no text \"") + child + "\"");
}
}  // namespace

void Health::Start() {
  Constant* bridge = Constant::instance.Get();
  if (!bridge) {
    wr::Log::Warning("Host: start-up notice without a host bridge; going on to " + NextScene);
    if (wr::GameObject* panel = health.Get()) panel->SetActive(false);
    LoadNext();
    return;
  }
  std::string channel = bridge->getChannel();
  if (channel == "none" || channel == "overseas" || channel == "hwedu") {
    if (wr::GameObject* panel = health.Get()) panel->SetActive(false);
    // Only this route stores a language, and it does so before LoadNext so that the value is set
    // when the next scene is requested.
    if (auto* prefs = wr::Engine::Current().Service<wr::PreferenceStore>())
      prefs->SetString("lang", channel == "overseas" ? "en" : "zh");
    LoadNext();
    return;
  }
  wr::GameObject* panel = health.Get();
  if (panel) panel->SetActive(true);
  SetChildText(panel, "Agency", "著作权人：" + bridge->getRuanZhu());
  SetChildText(panel, "Software", "登记号：" + bridge->getSoftware());
  StartRoutine(ShowThenLoad());
}

wr::Routine Health::ShowThenLoad() {
  // Real seconds: the notice must stay up its full time whatever the time scale.
  co_await wr::WaitRealSeconds{kNoticeSeconds};
  LoadNext();
}

void Health::LoadNext() {
  // With no name set, nothing is loaded and the current scene stays.
  if (NextScene.empty()) {
    wr::Log::Error("Host: the start-up notice has no next scene");
    return;
  }
  wr::Engine::Current().Scenes().LoadScene(NextScene);
}

void Health::DescribeFields(wr::FieldList<Health>& f) {
  f.Add("health", &Health::health).Add("NextScene", &Health::NextScene);
}

}  // namespace game
