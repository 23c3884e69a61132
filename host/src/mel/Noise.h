// Gradient (Perlin) noise for MEL's noise and dnoise: a smooth field of values in about
// [-1, 1] that repeats every 256 units. Plain gradient noise is zero on its integer lattice;
// this field is shifted off it so that whole numbers, such as frame numbers, vary too.
#pragma once

namespace kthost::mel {

struct NoisePoint {
    double x = 0.0, y = 0.0, z = 0.0;
};

/// The field's value at p.
double gradientNoise(const NoisePoint& p);

/// The field's gradient at p.
NoisePoint gradientNoiseSlope(const NoisePoint& p);

}  // namespace kthost::mel
