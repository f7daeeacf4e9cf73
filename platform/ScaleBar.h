#pragma once
// The step rule of a printed scale bar, shared by the engine's print and the program's map print:
// the ground length that the bar's labels need, rounded up to 1, 2 or 5 times a power of ten.

#include <optional>

namespace Platform {

// One step of the scale bar, in metres and device pixels, and the unit its labels are given in
// (a label is metres x perMetre).
struct ScaleBarStep {
    double metres = 0;
    double pixels = 0;
    const char* unit = "";
    double perMetre = 1;
};

// The step for a bar whose labels need about `labelLength` device pixels: that length in metres
// rounded up to 1, 2 or 5 times a power of ten; units "mm" below 1 cm, "cm" below 1 m, "m"
// below 1 km, "km" below 1000 km, else "tkm". Nothing when metres per device pixel is not a
// positive finite number, as for a map without a georeference.
std::optional<ScaleBarStep> ScaleBarStepFor(double metresPerPixel, int labelLength);

} // namespace Platform
