#include "estimate/garrison_estimate.h"

#include <limits>

namespace vexlar {

double cultureQuotient(std::int32_t foreignCulture, std::int32_t ownCulture)
{
    if (ownCulture == 0) {
        // Whole-number division by zero has no value; use the limit the real
        // division tends to, so the figures follow by IEEE arithmetic.
        if (foreignCulture > 0)
            return std::numeric_limits<double>::infinity();
        if (foreignCulture < 0)
            return -std::numeric_limits<double>::infinity();
        return std::numeric_limits<double>::quiet_NaN();
    }
    // Whole times, truncated, on purpose: a foreign civ with less culture
    // than yours needs no garrison against it (0), and one with twice yours
    // counts 2 however close it is to three times. In 64 bits, INT32_MIN / -1
    // is 2147483648 rather than a trap.
    const std::int64_t quotient = std::int64_t{foreignCulture} / std::int64_t{ownCulture};
    return static_cast<double>(quotient);
}

GarrisonEstimate estimateGarrison(const GarrisonInputs& inputs)
{
    // The sum is exact in 64 bits and, being below 2^33, exact as a double.
    const std::int64_t sum = std::int64_t{inputs.foreigners} + std::int64_t{inputs.foreignTiles};

    // Left to right, each factor applied in turn to the running double: the
    // rounding of a product depends on its order, and this is the order the
    // figures have always been formed in.
    double p = static_cast<double>(sum);
    p *= static_cast<double>(inputs.cultureFactor);
    p *= static_cast<double>(inputs.conditionFactor);
    p *= cultureQuotient(inputs.foreignCulture, inputs.ownCulture);

    const double t = static_cast<double>(distanceScale) * static_cast<double>(inputs.distance);
    // From the unrounded p, which the required garrison figure is not.
    const double percent = p - static_cast<double>(inputs.garrison) / t;

    GarrisonEstimate estimate;
    estimate.requiredGarrison = static_cast<float>(p);
    estimate.percent = static_cast<float>(percent);
    return estimate;
}

} // namespace vexlar
