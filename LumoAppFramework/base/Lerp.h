// Linear interpolation over a duration counted in ticks, shared by the framework's animations and the game.
#pragma once

namespace Lumo {

// from while t < 0, to from t = duration on, and the straight line between them in between.
float LerpFloat(int t, float from, float to, int duration);

} // namespace Lumo
