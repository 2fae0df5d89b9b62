/*
 * Publishes the fields of two data-only components, under their own member names, through the
 * engine's field lists.
 */
#include "game/interaction/LinkDetail.h"

namespace game {

void LinkDetail::DescribeFields(wr::FieldList<LinkDetail>& f) {
  f.Add("linkType", &LinkDetail::linkType).Add("linkObject", &LinkDetail::linkObject);
}

void CarModifications::DescribeFields(wr::FieldList<CarModifications>& f) {
  f.Add("trigerEngine", &CarModifications::trigerEngine);
}

}  // namespace game
