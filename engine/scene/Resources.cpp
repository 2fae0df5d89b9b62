/*
 * Finds templates and typed entries by a normalised path, while each entry keeps its original
 * spelling for naming and listing. A template is built on its first load and remembered by handle
 * id instead of pointer, so one whose object has gone is simply built again.
 */
#include "engine/scene/Resources.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace wr {

// "/Cars/X" becomes "cars/x"; each lookup and registration must pass through here to meet the same
// key.
std::string Resources::Key(std::string_view path) {
  std::string k = ToLower(path);
  while (!k.empty() && k.front() == '/') k.erase(k.begin());
  return k;
}

void Resources::RegisterTemplate(const std::string& path, std::function<void(GameObject&)> builder) {
  TemplateEntry& e = templateEntries_[Key(path)];
  e.path = path;
  e.builder = std::move(builder);
  e.object = 0;
}

GameObject* Resources::LoadTemplate(std::string_view path) {
  auto it = templateEntries_.find(Key(path));
  if (it == templateEntries_.end()) return nullptr;
  TemplateEntry& e = it->second;
  if (auto* built = Handle<GameObject>::FromId(e.object).Get()) return built;
  std::string name = e.path;
  size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  GameObject* root = templates_.CreateObject(name);
  e.builder(*root);
  e.object = root->HandleId();
  return root;
}

bool Resources::Exists(std::string_view path) const {
  std::string k = Key(path);
  return entries_.count(k) > 0 || templateEntries_.count(k) > 0;
}

std::vector<std::string> Resources::List(std::string_view folder) const {
  std::string prefix = Key(folder);
  // The closing slash keeps "cars" from matching "carsold/x". An empty folder leaves the prefix
  // empty, which lists everything.
  if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');
  std::vector<std::string> out;
  for (auto& [k, e] : entries_)
    if (StartsWith(k, prefix)) out.push_back(e.path);
  for (auto& [k, e] : templateEntries_)
    if (StartsWith(k, prefix)) out.push_back(e.path);
  return out;
}

void Resources::Clear() {
  // Values given through Add have no loader to recreate them, so they are kept.
  for (auto& [k, e] : entries_)
    if (e.loader) e.value.reset();
  for (auto& [k, e] : templateEntries_) e.object = 0;
}

}  // namespace wr
