// Interpolation over tick counts that drives every fade, slide and flight of the game; integer forms divide
// with truncation. Also the flight duration between two points, angle wrapping and colour blending.
#pragma once

#include "base/Color.h"
#include "base/Vector.h"

namespace Mervale {

// from while t < 0, to from t = d on, the straight line between.
int LerpInt(int t, int from, int to, int d);
// The same along t squared.
int LerpIntEaseIn(int t, int from, int to, int d);
float LerpFloatF(float t, float from, float to, float d);
// a before 0, a to b over [0, d1), b to c over [d1, d1 + d2), then c.
int LerpTwoSegments(int t, int a, int b, int c, int d1, int d2);
float RampFloat(int t, float a, float b, float c, int d1, int d2);
float LerpTwoSegmentsF(float t, float a, float b, float c, float d1, float d2);
// a before 0, a to b over [0, t1), b to c over [t1, t2), c to d over [t2, t3), then d (absolute times).
int LerpThreeSegments(int t, int a, int b, int c, int d, int t1, int t2, int t3);
float LerpThreeSegmentsF(int t, float a, float b, float c, float d, int t1, int t2, int t3);

// The distance divided by 10 and truncated, held to minimum ... maximum.
int DistanceTicks(const Lumo::Vector2& a, const Lumo::Vector2& b, int minimum, int maximum);
// The angle brought into (-pi, pi].
float WrapAngle(float radians);
// Red, green and blue blended (alpha too when either alpha is not 255).
Lumo::Color LerpColor(const Lumo::Color& from, const Lumo::Color& to, float f);

} // namespace Mervale
