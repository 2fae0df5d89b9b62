// Record reading from JSON text (saved journey state): any text either reads
// or is refused with the record untouched; whatever reads writes back to text
// that reads to the same record.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/JsonRecord.h"
#include "tests/fuzz/FuzzCommon.h"

namespace fuzz_records {

enum class Stage : uint8_t { Garage = 0, Road = 1, Camp = 3 };
WR_ENUM_VALUES(Stage, Garage, Road, Camp)

struct Cargo {
  std::string id;
  int16_t count = 1;
  float mass = 0;
};
WR_RECORD(Cargo, id, count, mass)

struct Trip {
  int32_t day = 0;
  uint8_t fuel = 0;
  int64_t odometer = 0;
  bool engineOn = false;
  double clock = 0;
  float heading = 0;
  std::string title;
  wr::Vec2 mapPos{0};
  wr::Vec3 pos{0};
  wr::Quat rot{1, 0, 0, 0};
  wr::Color tint;
  Stage stage = Stage::Garage;
  std::vector<Cargo> cargo;
  std::vector<std::vector<int>> grid;
  std::vector<Stage> route;
};
WR_RECORD(Trip, day, fuel, odometer, engineOn, clock, heading, title, mapPos, pos, rot, tint, stage, cargo, grid,
          route)

}  // namespace fuzz_records

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wr::fuzz::Quiet();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzz_records::Trip trip;
  const std::string before = wr::ToJson(trip);
  std::string error;
  if (!wr::FromJson(text, trip, &error)) {
    WR_FUZZ_CHECK(!error.empty());
    WR_FUZZ_CHECK(wr::ToJson(trip) == before);  // all or nothing
    return 0;
  }
  const std::string written = wr::ToJson(trip);
  fuzz_records::Trip back;
  WR_FUZZ_CHECK(wr::FromJson(written, back, &error));
  WR_FUZZ_CHECK(wr::ToJson(back) == written);
  return 0;
}
