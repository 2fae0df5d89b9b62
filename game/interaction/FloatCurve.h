#pragma once
#include <vector>

#include "engine/scene/Fields.h"

namespace game {

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  static void DescribeFields(wr::FieldList<CurveKey>& f) {
    f.Add("time", &CurveKey::time)
        .Add("value", &CurveKey::value)
        .Add("inTangent", &CurveKey::inTangent)
        .Add("outTangent", &CurveKey::outTangent);
  }
};

// A piecewise cubic Hermite curve over keys sorted by time; clamped outside
// the first and last key.
struct FloatCurve {
  std::vector<CurveKey> keys;

  float Evaluate(float t) const;
  static void DescribeFields(wr::FieldList<FloatCurve>& f) { f.Add("keys", &FloatCurve::keys); }
};

}  // namespace game
