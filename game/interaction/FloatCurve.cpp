/*
 * Finds the two keys around a time and blends their values and slopes.
 */
#include "game/interaction/FloatCurve.h"

namespace game {

float FloatCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  size_t i = 1;
  while (i < keys.size() && keys[i].time < t) ++i;
  const CurveKey& a = keys[i - 1];
  const CurveKey& b = keys[i];
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  float s = (t - a.time) / span;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so span scales them to the 0 to 1 range of s; at s = 0.5
  // the weights are 0.5, 0.125, 0.5 and -0.125.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace game
