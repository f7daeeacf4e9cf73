/*
 * Finds a round ground step for a scale bar: unusable input is refused, the label length is
 * rounded up within its power of ten, and the result then fixes both the pixel width and the unit.
 */
#include "ScaleBar.h"

#include <cmath>

namespace Platform {

std::optional<ScaleBarStep> ScaleBarStepFor(double metresPerPixel, int labelLength) {
    const double length = labelLength * metresPerPixel;
    if (!std::isfinite(length) || length <= 0 || metresPerPixel <= 0)
        return std::nullopt;
    // length = scaled x power with scaled in [1, 10].
    const double power = std::pow(10.0, std::floor(std::log10(length)));
    const double scaled = length / power;
    ScaleBarStep step;
    // At 0.5 m per pixel, 60 pixels are 30 m: power 10, scaled 3, so the step is 50 m or 100
    // pixels.
    step.metres = scaled > 5 ? power * 10 : scaled > 2 ? power * 5 : scaled > 1 ? power * 2 : power;
    step.pixels = step.metres / metresPerPixel;
    struct Unit {
        double below;
        const char* name;
        double perMetre;
    };
    static constexpr Unit kUnits[] = {
        {0.01, "mm", 1000}, {1, "cm", 100}, {1000, "m", 1}, {1e6, "km", 1e-3}};
    step.unit = "tkm";
    step.perMetre = 1e-6;
    // The limits ascend and are exclusive, so 1000 m becomes 1 km.
    for (const Unit& unit : kUnits) {
        if (step.metres < unit.below) {
            step.unit = unit.name;
            step.perMetre = unit.perMetre;
            break;
        }
    }
    return step;
}

} // namespace Platform
