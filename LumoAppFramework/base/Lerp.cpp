/*
 * Clamps t to the range 0 to duration and blends linearly; a duration of zero or less gives to
 * from t = 0 on.
 */
#include "base/Lerp.h"

namespace Lumo {

float LerpFloat(int t, float from, float to, int duration) {
    if (t < 0) {
        return from;
    }
    if (t < duration) {
        const float ft = static_cast<float>(t);
        const float fd = static_cast<float>(duration);
        return (ft * (to - from) + fd * from) / fd;
    }
    return to;
}

} // namespace Lumo
