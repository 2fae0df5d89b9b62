#pragma once
// Field tables: each component type (and each plain record a component
// holds) lists its fields once. The table drives cloning (references inside
// the cloned subtree are remapped), the playtest console's get/set and dumps.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace wr {

using Json = nlohmann::json;
class GameObject;
class Component;

struct TypeInfo;

// Where a registered component type's info lives (filled in by TypeRegistry).
template <class T>
struct TypeSlot {
  static inline const TypeInfo* info = nullptr;
  // T declares its own Type() hook, so every T reports T's entry or a
  // derived one: the base chain answers "is this a T" without a cast.
  static inline bool hooked = false;
};

// Called with every reference id a field holds; may rewrite it in place.
using RefVisitor = std::function<void(uint64_t& id)>;

// Per-field flags. Reference is set by the table itself for fields that hold
// handles; the others are given where the field is listed.
enum FieldFlag : uint32_t {
  kFieldNotCloned = 1u << 0,   // a clone keeps its default (run-time state, caches)
  kFieldHidden = 1u << 1,      // left out of the playtest console and dumps
  kFieldReference = 1u << 2,   // holds references to objects or components
};

struct FieldInfo {
  std::string name;
  std::string typeName;
  bool holdsRefs = false;
  uint32_t flags = 0;
  std::function<Json(const void*)> get;
  // false when the value does not fit; `why` (when given) then says why in
  // words a tool can show, e.g. a reference to the wrong type.
  std::function<bool(void*, const Json&, std::string*)> setter;
  std::function<void(const void*, void*)> copy;
  std::function<void(void*, const RefVisitor&)> visitRefs;

  bool set(void* o, const Json& j, std::string* why = nullptr) const { return setter(o, j, why); }
  bool Cloned() const { return !(flags & kFieldNotCloned); }
  bool Shown() const { return !(flags & kFieldHidden); }
};

// Empty when the object behind id may be held by a reference to the wanted
// type, else a sentence naming both types. The registry's base chain decides
// for registered components (want); fits is the language's own answer, used
// for types the registry does not know. A dead or empty id always fits (it
// reads as none).
const std::string& TypeInfoName(const TypeInfo* info);
std::string ReferenceMismatch(uint64_t id, const TypeInfo* want, std::string_view wantName, bool wantObject,
                              bool (*fits)(EngineObject*));

struct StaticFieldInfo {
  std::string name;
  std::string typeName;
  std::function<Json()> get;
  std::function<bool(const Json&, std::string*)> setter;

  bool set(const Json& j, std::string* why = nullptr) const { return setter(j, why); }
};

// A record is a plain struct that describes its fields with
//   static void DescribeFields(wr::FieldList<MyRecord>& f) { f.Add("a", &MyRecord::a); }
template <class R>
class FieldList;

template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(T::DescribeFields(std::declval<FieldList<T>&>()))>> : std::true_type {};

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class M>
struct FieldTraits;

template <class M>
Json FieldToJson(const M& v);
template <class M>
bool FieldFromJson(const Json& j, M& v, std::string* why = nullptr);
template <class M>
void FieldVisitRefs(M& v, const RefVisitor& fn);
template <class M>
std::string FieldTypeName();
template <class M>
constexpr bool FieldHoldsRefs();

template <class R>
class FieldList {
 public:
  template <class M>
  FieldList& Add(std::string name, M R::*member, uint32_t flags = 0) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = FieldTypeName<M>();
    f.holdsRefs = FieldHoldsRefs<M>();
    f.flags = flags | (f.holdsRefs ? kFieldReference : 0u);
    f.get = [member](const void* o) { return FieldToJson(static_cast<const R*>(o)->*member); };
    f.setter = [member](void* o, const Json& j, std::string* why) {
      return FieldFromJson(j, static_cast<R*>(o)->*member, why);
    };
    f.copy = [member](const void* src, void* dst) {
      static_cast<R*>(dst)->*member = static_cast<const R*>(src)->*member;
    };
    if (f.holdsRefs) {
      f.visitRefs = [member](void* o, const RefVisitor& fn) { FieldVisitRefs(static_cast<R*>(o)->*member, fn); };
    }
    fields_.push_back(std::move(f));
    return *this;
  }
  // A value that is copied on clone but has no text form (meshes, materials,
  // callbacks). Tools see its type name only.
  template <class M>
  FieldList& AddOpaque(std::string name, M R::*member, std::string typeName = "opaque", uint32_t flags = 0) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = typeName;
    f.flags = flags;
    f.get = [typeName](const void*) { return Json("<" + typeName + ">"); };
    f.setter = [](void*, const Json&, std::string* why) {
      if (why) *why = "it has no text form";
      return false;
    };
    f.copy = [member](const void* src, void* dst) {
      static_cast<R*>(dst)->*member = static_cast<const R*>(src)->*member;
    };
    fields_.push_back(std::move(f));
    return *this;
  }
  template <class M>
  FieldList& AddStatic(std::string name, M* variable) {
    StaticFieldInfo f;
    f.name = std::move(name);
    f.typeName = FieldTypeName<M>();
    f.get = [variable]() { return FieldToJson(*variable); };
    f.setter = [variable](const Json& j, std::string* why) { return FieldFromJson(j, *variable, why); };
    statics_.push_back(std::move(f));
    return *this;
  }
  std::vector<FieldInfo>& Fields() { return fields_; }
  std::vector<StaticFieldInfo>& Statics() { return statics_; }

 private:
  std::vector<FieldInfo> fields_;
  std::vector<StaticFieldInfo> statics_;
};

template <class R>
const std::vector<FieldInfo>& RecordFields() {
  static const std::vector<FieldInfo> fields = [] {
    FieldList<R> list;
    R::DescribeFields(list);
    return list.Fields();
  }();
  return fields;
}

// ---- value conversions -------------------------------------------------
template <class M>
Json FieldToJson(const M& v) {
  if constexpr (std::is_same_v<M, bool> || std::is_arithmetic_v<M> || std::is_same_v<M, std::string>) {
    return Json(v);
  } else if constexpr (std::is_enum_v<M>) {
    return Json(static_cast<int>(v));
  } else if constexpr (std::is_same_v<M, Vec2>) {
    return Json{{"x", v.x}, {"y", v.y}};
  } else if constexpr (std::is_same_v<M, Vec3>) {
    return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
  } else if constexpr (std::is_same_v<M, Vec4>) {
    return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}};
  } else if constexpr (std::is_same_v<M, Quat>) {
    return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}};
  } else if constexpr (std::is_same_v<M, Color>) {
    return Json{{"r", v.r}, {"g", v.g}, {"b", v.b}, {"a", v.a}};
  } else if constexpr (IsHandle<M>::value) {
    return Json{{"$ref", v.Id()}, {"live", v.Get() != nullptr}};
  } else if constexpr (IsVector<M>::value) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldToJson(e));
    return a;
  } else if constexpr (IsRecord<M>::value) {
    Json o = Json::object();
    for (const FieldInfo& f : RecordFields<M>()) o[f.name] = f.get(&v);
    return o;
  } else {
    static_assert(sizeof(M) == 0, "field type is not describable");
  }
}

namespace detail {
inline bool JsonFloat(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}
}  // namespace detail

// The registry's name for what a Handle<T> may hold.
template <class T>
std::string ReferenceTypeName() {
  if (const TypeInfo* info = TypeSlot<T>::info) return TypeInfoName(info);
  if constexpr (std::is_same_v<T, GameObject>) return "GameObject";
  return "an unregistered type";
}

// Empty when id may be stored in a Handle<T>, else why not.
template <class T>
std::string CheckReference(uint64_t id) {
  bool (*fits)(EngineObject*) = [](EngineObject* o) { return dynamic_cast<T*>(o) != nullptr; };
  return ReferenceMismatch(id, TypeSlot<T>::info, ReferenceTypeName<T>(), std::is_same_v<T, GameObject>, fits);
}

template <class M>
bool FieldFromJson(const Json& j, M& v, std::string* why) {
  if constexpr (std::is_same_v<M, bool>) {
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer()) v = j.get<int>() != 0;
    else return false;
    return true;
  } else if constexpr (std::is_integral_v<M>) {
    // Only a whole number the field can hold: converting 1e20 or 2.5 into an
    // int is undefined or silently wrong.
    if (j.is_number_unsigned()) {
      uint64_t u = j.get<uint64_t>();
      if (!std::in_range<M>(u)) return false;
      v = static_cast<M>(u);
    } else if (j.is_number_integer()) {
      int64_t i = j.get<int64_t>();
      if (!std::in_range<M>(i)) return false;
      v = static_cast<M>(i);
    } else if (j.is_number_float()) {
      double d = j.get<double>();
      // The bounds are exact powers of two, so the comparison is exact too.
      if (!(d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
      int64_t i = static_cast<int64_t>(d);
      if (!std::in_range<M>(i)) return false;
      v = static_cast<M>(i);
    } else {
      return false;
    }
    return true;
  } else if constexpr (std::is_floating_point_v<M>) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (std::is_same_v<M, float> && std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return false;
    v = static_cast<M>(d);
    return true;
  } else if constexpr (std::is_same_v<M, std::string>) {
    if (!j.is_string()) return false;
    v = j.get<std::string>();
    return true;
  } else if constexpr (std::is_enum_v<M>) {
    if (!j.is_number_integer()) return false;
    v = static_cast<M>(j.get<int>());
    return true;
  } else if constexpr (std::is_same_v<M, Vec2> || std::is_same_v<M, Vec3> || std::is_same_v<M, Vec4> ||
                       std::is_same_v<M, Quat>) {
    if (!j.is_object()) return false;
    M out = v;
    const char* names[] = {"x", "y", "z", "w"};
    constexpr int n = std::is_same_v<M, Vec2> ? 2 : std::is_same_v<M, Vec3> ? 3 : 4;
    float* dst[4] = {&out.x, &out.y, nullptr, nullptr};
    if constexpr (n >= 3) dst[2] = &out.z;
    if constexpr (n >= 4) dst[3] = &out.w;
    for (int i = 0; i < n; ++i)
      if (j.contains(names[i]) && !detail::JsonFloat(j[names[i]], *dst[i])) return false;
    v = out;
    return true;
  } else if constexpr (std::is_same_v<M, Color>) {
    if (!j.is_object()) return false;
    Color out = v;
    for (auto [k, p] : {std::pair{"r", &out.r}, {"g", &out.g}, {"b", &out.b}, {"a", &out.a}})
      if (j.contains(k) && !detail::JsonFloat(j[k], *p)) return false;
    v = out;
    return true;
  } else if constexpr (IsHandle<M>::value) {
    if (j.is_null()) {
      v = M();
      return true;
    }
    if (j.is_object() && j.contains("$ref") && j["$ref"].is_number_unsigned()) {
      uint64_t id = j["$ref"].get<uint64_t>();
      std::string mismatch = CheckReference<typename M::Target>(id);
      if (!mismatch.empty()) {
        if (why) *why = mismatch;
        return false;
      }
      v = M::FromId(id);
      return true;
    }
    return false;
  } else if constexpr (IsVector<M>::value) {
    if (!j.is_array()) return false;
    M out;
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i)
      if (!FieldFromJson(j[i], out[i], why)) return false;
    v = std::move(out);
    return true;
  } else if constexpr (IsRecord<M>::value) {
    if (!j.is_object()) return false;
    M out = v;
    for (const FieldInfo& f : RecordFields<M>()) {
      auto it = j.find(f.name);
      if (it != j.end() && !f.set(&out, *it, why)) return false;
    }
    v = std::move(out);
    return true;
  } else {
    static_assert(sizeof(M) == 0, "field type is not describable");
  }
}

template <class M>
constexpr bool FieldHoldsRefs() {
  if constexpr (IsHandle<M>::value) return true;
  else if constexpr (IsVector<M>::value) return FieldHoldsRefs<typename M::value_type>();
  else if constexpr (IsRecord<M>::value) return true;  // checked per field at run time
  else return false;
}

template <class M>
void FieldVisitRefs(M& v, const RefVisitor& fn) {
  if constexpr (IsHandle<M>::value) {
    uint64_t id = v.Id();
    fn(id);
    v = M::FromId(id);
  } else if constexpr (IsVector<M>::value) {
    for (auto& e : v) FieldVisitRefs(e, fn);
  } else if constexpr (IsRecord<M>::value) {
    for (const FieldInfo& f : RecordFields<M>())
      if (f.visitRefs) f.visitRefs(&v, fn);
  }
}

template <class M>
std::string FieldTypeName() {
  if constexpr (std::is_same_v<M, bool>) return "bool";
  else if constexpr (std::is_integral_v<M>) return "int";
  else if constexpr (std::is_floating_point_v<M>) return "float";
  else if constexpr (std::is_same_v<M, std::string>) return "string";
  else if constexpr (std::is_enum_v<M>) return "enum";
  else if constexpr (std::is_same_v<M, Vec2>) return "Vec2";
  else if constexpr (std::is_same_v<M, Vec3>) return "Vec3";
  else if constexpr (std::is_same_v<M, Vec4>) return "Vec4";
  else if constexpr (std::is_same_v<M, Quat>) return "Quat";
  else if constexpr (std::is_same_v<M, Color>) return "Color";
  else if constexpr (IsHandle<M>::value) return "ref";
  else if constexpr (IsVector<M>::value) return "list<" + FieldTypeName<typename M::value_type>() + ">";
  else if constexpr (IsRecord<M>::value) return "record";
  else return "?";
}

}  // namespace wr
