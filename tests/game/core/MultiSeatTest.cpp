#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/MultiSeat.h"
#include "tests/game/GameTestWorld.h"

namespace game {
namespace {

class SeatFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load([this](wr::Scene& s) {
      car = s.CreateObject("Car");
      seats = car->AddComponent<MultiSeat>();
    });
  }
  void Build(int places, int anchors) {
    seats->placeIsBusy.assign(places, PlaceStatusClass{});
    for (int i = 0; i < anchors; ++i) seats->positionSeat.push_back(car->CreateChild("Seat" + std::to_string(i)));
  }
  void ExpectInvariant() const {
    for (const PlaceStatusClass& p : seats->placeIsBusy)
      EXPECT_EQ(p.placeStatus, !(p.requests[0] && p.requests[1]));
  }
  test::GameTestWorld world;
  wr::GameObject* car = nullptr;
  MultiSeat* seats = nullptr;
};

TEST_F(SeatFixture, TakingSeatsFillsThemInOrder) {
  struct Case {
    bool mine;
    int playerID;
    int placeID;         // expected, 1-based
    bool anchor;         // an anchor comes back
    int firstFreeAfter;  // 0 = full
  };
  Build(2, 2);
  // Someone else (mine false) takes both the seat and its camera: the seat is
  // full. The player's own seat request alone leaves it counted as free.
  const Case cases[] = {{false, 5, 1, true, 2}, {true, 0, 2, true, 2}, {false, 6, 2, true, 0}, {false, 7, 0, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playerID);
    int placeID = -1;
    wr::GameObject* anchor = seats->TakePlace(c.mine, c.playerID, placeID);
    EXPECT_EQ(placeID, c.placeID);
    EXPECT_EQ(anchor != nullptr, c.anchor);
    if (c.anchor) {
      EXPECT_EQ(anchor, seats->positionSeat[c.placeID - 1].Get());
    }
    EXPECT_EQ(seats->FirstFreeSeat(), c.firstFreeAfter);
    EXPECT_EQ(seats->AvailabilityCheck(), c.firstFreeAfter != 0);
    ExpectInvariant();
  }
}

TEST_F(SeatFixture, ReleaseFreesTheFirstSeatOfThatOccupant) {
  Build(3, 3);
  int id = 0;
  seats->TakePlace(false, 4, id);
  seats->TakePlace(false, 9, id);
  seats->TakePlace(false, 4, id);
  ASSERT_EQ(seats->FirstFreeSeat(), 0);
  seats->PlaceRelease(4);
  EXPECT_EQ(seats->FirstFreeSeat(), 1);
  EXPECT_EQ(seats->placeIsBusy[1].placeholder, 9);
  EXPECT_EQ(seats->placeIsBusy[2].placeholder, 4);
  EXPECT_FALSE(seats->placeIsBusy[2].placeStatus);
  seats->PlaceRelease(42);  // nobody: nothing changes
  EXPECT_FALSE(seats->placeIsBusy[1].placeStatus);
  ExpectInvariant();
}

TEST_F(SeatFixture, ShortTablesAndLookupsAreSafe) {
  EXPECT_EQ(seats->FirstFreeSeat(), 0);
  EXPECT_FALSE(seats->AvailabilityCheck());
  int id = -1;
  EXPECT_EQ(seats->TakePlace(true, 0, id), nullptr);
  EXPECT_EQ(id, 0);

  Build(2, 1);  // the anchor list is shorter than the table
  EXPECT_EQ(seats->GetPositionPlace(-1), nullptr);
  EXPECT_EQ(seats->GetPositionPlace(1), nullptr);
  EXPECT_NE(seats->GetPositionPlace(0), nullptr);
  seats->TakePlace(false, 1, id);
  EXPECT_EQ(seats->TakePlace(false, 2, id), nullptr);
  EXPECT_EQ(id, 2);  // the seat was taken though it has no anchor
  // No hood cameras: none, and the free seat's camera request is not marked.
  seats->PlaceRelease(2);
  EXPECT_EQ(seats->FirstFreeSeatCamera(), nullptr);
  EXPECT_FALSE(seats->placeIsBusy[1].requests[0]);
  ExpectInvariant();
}

}  // namespace
}  // namespace game
