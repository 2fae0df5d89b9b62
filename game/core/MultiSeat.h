#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/core/PackageTypes.h"

namespace wr {
class GameObject;
}

namespace game {

// One seat. Invariant after every change: placeStatus == !(requests[0] && requests[1]);
// a seat is taken only when both its camera (0) and the seat itself (1) are requested.
struct PlaceStatusClass {
  std::array<bool, 2> requests{false, false};
  bool placeStatus = true;  // true = free
  int32_t placeholder = 0;  // occupant id

  void Refresh() { placeStatus = !(requests[0] && requests[1]); }
  void Reset() {
    requests = {false, false};
    placeholder = 0;
    Refresh();
  }
  static void DescribeFields(wr::FieldList<PlaceStatusClass>& f);
};

// A car's seat table. positionSeat, placeIsBusy and hoodsCamera are index-aligned.
class MultiSeat : public wr::Component {
  WR_COMPONENT(MultiSeat)
 public:
  std::vector<wr::Handle<wr::GameObject>> positionSeat;
  std::vector<PlaceStatusClass> placeIsBusy;
  std::vector<wr::Handle<wr::VehicleHoodCamera>> hoodsCamera;

  // 1-based index of the first free seat, 0 when none.
  int FirstFreeSeat() const;
  // Takes the first free seat for playerID; the seat anchor, or null when
  // no seat is free or the anchor list is too short. placeID is 1-based (0 = none).
  wr::GameObject* TakePlace(bool mine, int32_t playerID, int& placeID);
  void PlaceRelease(int32_t playerID);
  bool AvailabilityCheck() const;
  wr::GameObject* GetPositionPlace(int place) const;  // 0-based
  // Hood camera of the first free seat; marks that seat's camera request.
  wr::VehicleHoodCamera* FirstFreeSeatCamera();

  static void DescribeFields(wr::FieldList<MultiSeat>& f);
};

}  // namespace game
