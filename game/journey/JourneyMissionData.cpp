/*
 * Holds the fixed table that drives the journey: what each mission asks, the threshold it is
 * measured against and what it pays. All hands out one shared array, and the tracker picks the
 * current row with its saved index, so a mission's rules follow from its place in the array. The
 * rows are constant and carry no progress; that lives in the tracker's state. JourneyRewardName
 * turns a reward kind into text.
 */
#include "game/journey/JourneyMissionData.h"

#include <utility>

namespace game {

const char* JourneyRewardName(JourneyReward reward) {
  switch (reward) {
    case JourneyReward::Water: return "Water";
    case JourneyReward::Fuel5: return "Fuel5";
    case JourneyReward::Fuel10: return "Fuel10";
    case JourneyReward::Random: return "Random";
    case JourneyReward::Vehicle: return "Vehicle";
  }
  // A value outside the five enumerators, possible after a cast from an integer, ends here instead
  // of running off the end of the function.
  return "Unknown";
}

// The parameters read like a table row, while the initialisers follow the declaration order of the
// members, strings first. Const members rule out assignment, so a row cannot be changed once
// built.
JourneyMissionDefinition::JourneyMissionDefinition(std::string title_, std::string description_,
                                                   JourneyCondition condition_, std::string vehicle_, int32_t target_,
                                                   JourneyReward reward_, std::string rewardLabel_,
                                                   std::string rewardVehicle_, int32_t rewardCount_)
    : title(std::move(title_)),
      description(std::move(description_)),
      vehicle(std::move(vehicle_)),
      rewardLabel(std::move(rewardLabel_)),
      rewardVehicle(std::move(rewardVehicle_)),
      condition(condition_),
      reward(reward_),
      target(target_),
      rewardCount(rewardCount_) {}

// Rows must keep their places. The tracker's handlers test index 0 for Loot and index 1 for
// WheelChange by number, and a saved index would point to another mission if a row were moved or
// inserted before it. The unit of target depends on the condition: the first test drive has 1000
// for metres, the mileage row after it 3 for kilometres. The vehicle text must equal what
// VehicleName returns, including the inner space of "3_mc2_car 1".
const std::array<JourneyMissionDefinition, JourneyMissionData::kCount>& JourneyMissionData::All() {
  using C = JourneyCondition;
  using R = JourneyReward;
  // Every car shell paid out is followed by assembling it (100 m) and a
  // test drive (1 km); the mileage milestones step through the 50 km road.
  static const std::array<JourneyMissionDefinition, kCount> all = {{
      {"荒原拾荒", "到沿途建筑中拾取至少1份水和1份食物，补充生存资源。", C::Loot, "", 0, R::Water, "水×1", "", 1},
      {"更强轮胎", "拆下1个车轮并装上一个可拾取车轮，练习途中换轮。", C::WheelChange, "", 0, R::Fuel5, "5L油桶×1", "", 1},
      {"更强发动机", "安装一台更高型号的发动机，提升车辆动力。", C::Engine2, "", 0, R::Vehicle, "K型轿车车壳×1", "2_k_car", 1},
      {"新座驾：K型", "把发动机和4个车轮装到K型车壳上，启动并驾驶100米，完成组装。", C::BuildDrive, "2_k_car", 100,
       R::Fuel5, "5L油桶×1", "", 1},
      {"K型试驾", "驾驶K型轿车累计1km，确认车况并积累该车里程。", C::Drive, "2_k_car", 1000, R::Random, "随机物资×2", "", 2},
      {"三公里：离开", "驾驶当前车辆使总里程达到3km，前往更远补给点。", C::Mileage, "", 3, R::Vehicle, "MC型轿车车壳×1",
       "5_mc_car", 1},
      {"新座驾：MC型", "把发动机和4个车轮装到MC型车壳上，启动并驾驶100米，完成组装。", C::BuildDrive, "5_mc_car", 100,
       R::Fuel5, "5L油桶×1", "", 1},
      {"MC型试驾", "驾驶MC型轿车累计1km，确认其可靠性。", C::Drive, "5_mc_car", 1000, R::Random, "随机物资×2", "", 2},
      {"九公里：远行", "驾驶车辆使总里程达到9km，继续向公路深处推进。", C::Mileage, "", 9, R::Vehicle, "皮卡车壳×1",
       "6_Pickup", 1},
      {"新座驾：皮卡", "把发动机和4个车轮装到皮卡车壳上，启动并驾驶100米，完成组装。", C::BuildDrive, "6_Pickup", 100,
       R::Fuel10, "10L油桶×1", "", 1},
      {"皮卡试驾", "驾驶皮卡累计1km，熟悉其操控。", C::Drive, "6_Pickup", 1000, R::Random, "随机物资×2", "", 2},
      {"十五公里：深入", "驾驶车辆使总里程达到15km，进入更深的荒漠路段。", C::Mileage, "", 15, R::Vehicle,
       "MC2轿车车壳×1", "3_mc2_car 1", 1},
      {"新座驾：MC2", "把发动机和4个车轮装到MC2车壳上，启动并驾驶100米，完成组装。", C::BuildDrive, "3_mc2_car 1", 100,
       R::Fuel10, "10L油桶×1", "", 1},
      {"MC2试驾", "驾驶MC2轿车累计1km，验证其长途性能。", C::Drive, "3_mc2_car 1", 1000, R::Random, "随机物资×2", "", 2},
      {"二十一公里：荒原", "驾驶车辆使总里程达到21km，继续穿越荒原。", C::Mileage, "", 21, R::Vehicle, "热棒跑车车壳×1",
       "4_HotRod", 1},
      {"新座驾：热棒", "把发动机和4个车轮装到热棒车壳上，启动并驾驶100米，完成组装。", C::BuildDrive, "4_HotRod", 100,
       R::Fuel10, "10L油桶×1", "", 1},
      {"热棒试驾", "驾驶热棒跑车累计1km，适应其操控。", C::Drive, "4_HotRod", 1000, R::Random, "随机物资×2", "", 2},
      {"二十七公里：长路", "驾驶车辆使总里程达到27km，继续向长路推进。", C::Mileage, "", 27, R::Vehicle, "嘎斯卡车车壳×1",
       "7_Gaz", 1},
      {"新座驾：嘎斯", "把发动机和4个车轮装到嘎斯车壳上，启动并驾驶100米，完成组装。", C::BuildDrive, "7_Gaz", 100,
       R::Random, "随机物资×4", "", 4},
      {"嘎斯试驾", "驾驶嘎斯卡车累计1km，熟悉重型车辆操控。", C::Drive, "7_Gaz", 1000, R::Fuel10, "10L油桶×1", "", 1},
      {"三十三公里：里程碑", "驾驶车辆使总里程达到33km，完成阶段性旅程。", C::Mileage, "", 33, R::Random, "随机物资×4", "",
       4},
      {"续命油", "使用油桶给车辆累计加油55L，补充燃油以维持行程。", C::Fuel, "", 55, R::Fuel10, "10L油桶×1", "", 1},
      {"三十九公里：远荒", "驾驶车辆使总里程达到39km，进入远荒路段。", C::Mileage, "", 39, R::Vehicle, "Volga轿车车壳×1",
       "Volga", 1},
      {"新座驾：Volga", "把发动机和4个车轮装到Volga车壳上，启动并驾驶100米，完成组装。", C::BuildDrive, "Volga", 100,
       R::Fuel5, "5L油桶×1", "", 1},
      {"Volga试驾", "驾驶Volga轿车累计1km，确认其长途表现。", C::Drive, "Volga", 1000, R::Random, "随机物资×4", "", 4},
      {"四十五公里：尽头", "驾驶车辆使总里程达到45km，抵达荒原公路深处。", C::Mileage, "", 45, R::Vehicle,
       "Ikarus260巴士车壳×1", "Ikarus260", 1},
      {"新座驾：Ikarus260", "把发动机和4个车轮装到巴士车壳上，启动并驾驶100米，完成组装。", C::BuildDrive, "Ikarus260", 100,
       R::Fuel10, "10L油桶×1", "", 1},
      {"Ikarus260试驾", "驾驶Ikarus260巴士累计1km，确认长途适应性。", C::Drive, "Ikarus260", 1000, R::Random,
       "随机物资×4", "", 4},
      {"高级轮胎", "把四个轮位都换成更高型号车轮，提升抓地与耐用性。", C::Wheels1, "", 0, R::Fuel5, "5L油桶×1", "", 1},
      {"最强发动机", "安装一台最高型号的发动机，为后续远行提供足够动力。", C::Engine4, "", 0, R::Random, "随机物资×2", "", 2},
  }};
  // Built on the first call and kept until the program ends, so a pointer to a row, such as the
  // one Current returns, stays valid.
  return all;
}

}  // namespace game
