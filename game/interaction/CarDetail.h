#pragma once
#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace wr {
class Collider;
class Rigidbody;
}  // namespace wr

namespace game {

// What a part mounting point accepts and what a part is.
enum class DetailType : int32_t { Nodetail = 0, Engine = 1, Wheel = 2, Other = 3, Fuel = 4 };

// A mountable car part (engine, wheel, fuel can, ...). Parts of one kind are
// interchangeable: any of them fits any mounting point of that kind. While
// mounted the body is kinematic and the collider disabled; the mounting point
// does all of that (see InterectableObjects' montage operations).
class CarDetail : public wr::Component {
  WR_COMPONENT(CarDetail)
 public:
  bool detector = false;  // carried over from the part templates; nothing reads it
  wr::Handle<wr::Collider> detailCollider;
  wr::Handle<wr::Rigidbody> detailRB;
  DetailType detailType = DetailType::Nodetail;
  int32_t torque = 0;       // engines: N*m given to the car
  float FuelRashod = 0;     // engines: fuel consumption given to the car
  float wheelRadius = 0;    // wheels: metres in world scale
  float wheelGrip = 0;      // wheels: tyre friction given to the wheel collider; 0 keeps the collider's own

  static void DescribeFields(wr::FieldList<CarDetail>& f);
};

}  // namespace game
