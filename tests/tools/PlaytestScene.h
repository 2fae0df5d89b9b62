#pragma once
// A tiny game for driving the playtest runner: a first-person rig that walks
// on the movement axes, a probe component with every kind of field, a few
// colliders to aim at, a canvas with buttons, and a second scene.
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/scene/GameObject.h"

namespace playtest_test {

struct ProbeItem {
  std::string name;
  float value = 0;
  wr::Handle<wr::GameObject> thing;
  static void DescribeFields(wr::FieldList<ProbeItem>& f) {
    f.Add("name", &ProbeItem::name).Add("value", &ProbeItem::value).Add("thing", &ProbeItem::thing);
  }
};

// Registers the tiny game's types and scenes ("Tiny", first; "Second").
void TinyContent(wr::Application& app);
wr::AppConfig TinyConfig(const std::string& dataFolder);

}  // namespace playtest_test
