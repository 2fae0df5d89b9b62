/*
 * Hands out a car's seats in list order. Taking a seat sets its seat request and asking for a hood
 * camera sets its camera request; as a half-requested seat still counts as free, the two calls
 * meet on the same seat in either order. Releasing finds the seat by occupant id and clears both
 * requests.
 */
#include "game/core/MultiSeat.h"

#include "engine/scene/GameObject.h"
#include "packages/vehicle/VehicleCamera.h"

namespace game {

void PlaceStatusClass::DescribeFields(wr::FieldList<PlaceStatusClass>& f) {
  f.AddOpaque("requests", &PlaceStatusClass::requests, "bool[2]")
      .Add("placeStatus", &PlaceStatusClass::placeStatus)
      .Add("placeholder", &PlaceStatusClass::placeholder);
}

int MultiSeat::FirstFreeSeat() const {
  for (size_t i = 0; i < placeIsBusy.size(); ++i)
    if (placeIsBusy[i].placeStatus) return static_cast<int>(i) + 1;
  return 0;
}

wr::GameObject* MultiSeat::TakePlace(bool mine, int32_t playerID, int& placeID) {
  placeID = 0;
  int seat = FirstFreeSeat();
  if (seat == 0) return nullptr;
  PlaceStatusClass& place = placeIsBusy[seat - 1];
  place.requests[1] = true;
  place.placeholder = playerID;
  // With mine set, the camera request is left to FirstFreeSeatCamera and the seat stays free until
  // then; otherwise both requests are now set and Refresh marks it taken.
  if (!mine) place.requests[0] = true;
  place.Refresh();
  placeID = seat;
  return GetPositionPlace(seat - 1);
}

void MultiSeat::PlaceRelease(int32_t playerID) {
  for (PlaceStatusClass& place : placeIsBusy) {
    if (place.placeholder == playerID) {
      place.Reset();
      return;
    }
  }
}

bool MultiSeat::AvailabilityCheck() const { return FirstFreeSeat() != 0; }

wr::GameObject* MultiSeat::GetPositionPlace(int place) const {
  if (place < 0 || place >= static_cast<int>(positionSeat.size())) return nullptr;
  return positionSeat[place].Get();
}

wr::VehicleHoodCamera* MultiSeat::FirstFreeSeatCamera() {
  int seat = FirstFreeSeat();
  // Returning before the request is set leaves the seat unchanged when it has no camera entry.
  if (seat == 0 || seat > static_cast<int>(hoodsCamera.size())) return nullptr;
  PlaceStatusClass& place = placeIsBusy[seat - 1];
  place.requests[0] = true;
  place.Refresh();
  return hoodsCamera[seat - 1].Get();
}

void MultiSeat::DescribeFields(wr::FieldList<MultiSeat>& f) {
  f.Add("positionSeat", &MultiSeat::positionSeat)
      .Add("placeIsBusy", &MultiSeat::placeIsBusy)
      .Add("hoodsCamera", &MultiSeat::hoodsCamera);
}

}  // namespace game
