#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace wr {

class GameObject;
class Scene;

// Typed resources registered under paths, looked up ignoring letter case
// ("Cars/x" and "cars/X" are one entry). A loader runs on first load and its
// result is cached. A missing resource, or one of another type, is empty.
// Templates are object trees built into the template store on first load.
class Resources {
 public:
  explicit Resources(Scene& templateStore) : templates_(templateStore) {}

  template <class T>
  void Register(const std::string& path, std::function<std::shared_ptr<T>()> loader) {
    Entry& e = entries_[Key(path)];
    e.path = path;
    e.type = std::type_index(typeid(T));
    e.loader = [loader] { return std::shared_ptr<void>(loader()); };
    e.value.reset();
  }
  template <class T>
  void Add(const std::string& path, std::shared_ptr<T> value) {
    Entry& e = entries_[Key(path)];
    e.path = path;
    e.type = std::type_index(typeid(T));
    e.loader = nullptr;
    e.value = std::move(value);
  }
  template <class T>
  std::shared_ptr<T> Load(std::string_view path) {
    auto it = entries_.find(Key(path));
    if (it == entries_.end() || it->second.type != std::type_index(typeid(T))) return nullptr;
    Entry& e = it->second;
    if (!e.value && e.loader) e.value = e.loader();
    return std::static_pointer_cast<T>(e.value);
  }

  // The builder fills the root of a new template (named after the last path part).
  void RegisterTemplate(const std::string& path, std::function<void(GameObject& root)> builder);
  // Builds on first use; nullptr when missing.
  GameObject* LoadTemplate(std::string_view path);
  bool Exists(std::string_view path) const;
  // Every path under a folder prefix ("Cars/"), in registration-independent sorted order.
  std::vector<std::string> List(std::string_view folder) const;
  // Drops cached templates so they rebuild (tools use it between runs).
  void Clear();

  static std::string Key(std::string_view path);

 private:
  struct Entry {
    std::string path;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::shared_ptr<void>()> loader;
    std::shared_ptr<void> value;
  };
  struct TemplateEntry {
    std::string path;
    std::function<void(GameObject&)> builder;
    uint64_t object = 0;  // handle id of the built root
  };
  Scene& templates_;
  std::map<std::string, Entry> entries_;
  std::map<std::string, TemplateEntry> templateEntries_;
};

}  // namespace wr
