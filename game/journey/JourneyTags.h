#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"

namespace game {

// On a reward item placed by a claim: slot `slot` of the claim of mission
// `mission`. Picking it up while that claim is pending counts the slot and
// removes the tag; otherwise the tag is inert.
class JourneyMissionRewardTag : public wr::Component {
  WR_COMPONENT(JourneyMissionRewardTag)
 public:
  int32_t mission = 0;
  int32_t slot = 0;
  static void DescribeFields(wr::FieldList<JourneyMissionRewardTag>& f) {
    f.Add("mission", &JourneyMissionRewardTag::mission).Add("slot", &JourneyMissionRewardTag::slot);
  }
};

// On a reward car: its car id, which is its vehicle name for the missions.
class JourneyMissionVehicleTag : public wr::Component {
  WR_COMPONENT(JourneyMissionVehicleTag)
 public:
  std::string vehicle;
  static void DescribeFields(wr::FieldList<JourneyMissionVehicleTag>& f) {
    f.Add("vehicle", &JourneyMissionVehicleTag::vehicle);
  }
};

}  // namespace game
