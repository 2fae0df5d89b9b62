#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/interaction/CarDetail.h"
#include "game/interaction/InterectableObjects.h"

namespace game {

// Pair data kept on some panel templates; no operation reads it.
class LinkDetail : public wr::Component {
  WR_COMPONENT(LinkDetail)
 public:
  LinkType linkType = LinkType::Main;
  wr::Handle<InterectableObjects> linkObject;

  static void DescribeFields(wr::FieldList<LinkDetail>& f);
};

// The engine slot a car shell was authored with; data only.
class CarModifications : public wr::Component {
  WR_COMPONENT(CarModifications)
 public:
  wr::Handle<CarDetail> trigerEngine;

  static void DescribeFields(wr::FieldList<CarModifications>& f);
};

}  // namespace game
