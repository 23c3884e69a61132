#include "mel/Noise.h"

#include <cmath>

namespace kthost::mel {

namespace {

// Perlin's published permutation of 0..255.
constexpr unsigned char kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
    30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
    197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
    20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
    83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
    54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
    135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
    123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
    182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
    155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
    112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
    51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
    115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
    141, 128, 195, 78,  66,  215, 61,  156, 180};

int hash(int i) {
    return kPermutation[i & 255];
}

double fade(double t) {
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

double lerp(double t, double a, double b) {
    return a + t * (b - a);
}

// The dot product of one of twelve edge directions (picked by h) with (x, y, z).
double grad(int h, double x, double y, double z) {
    h &= 15;
    const double u = h < 8 ? x : y;
    const double v = h < 4 ? y : (h == 12 || h == 14) ? x : z;
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

}  // namespace

double gradientNoise(const NoisePoint& at) {
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) return 0.0;
    const NoisePoint p{at.x + 0.3183, at.y + 0.5772, at.z + 0.7071};
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    // Wrapping the cell index before converting keeps huge coordinates defined.
    const int X = static_cast<int>(std::fmod(fx, 256.0) + 256.0) & 255;
    const int Y = static_cast<int>(std::fmod(fy, 256.0) + 256.0) & 255;
    const int Z = static_cast<int>(std::fmod(fz, 256.0) + 256.0) & 255;
    const double x = p.x - fx, y = p.y - fy, z = p.z - fz;
    const double u = fade(x), v = fade(y), w = fade(z);
    const int A = hash(X) + Y, AA = hash(A) + Z, AB = hash(A + 1) + Z;
    const int B = hash(X + 1) + Y, BA = hash(B) + Z, BB = hash(B + 1) + Z;
    return lerp(
        w,
        lerp(v, lerp(u, grad(hash(AA), x, y, z), grad(hash(BA), x - 1, y, z)),
             lerp(u, grad(hash(AB), x, y - 1, z), grad(hash(BB), x - 1, y - 1, z))),
        lerp(
            v, lerp(u, grad(hash(AA + 1), x, y, z - 1), grad(hash(BA + 1), x - 1, y, z - 1)),
            lerp(u, grad(hash(AB + 1), x, y - 1, z - 1), grad(hash(BB + 1), x - 1, y - 1, z - 1))));
}

NoisePoint gradientNoiseSlope(const NoisePoint& p) {
    // Central differences: the field is smooth (its fade is C2), so the error is O(h^2).
    constexpr double h = 1e-4;
    auto along = [&](double dx, double dy, double dz) {
        return (gradientNoise({p.x + dx, p.y + dy, p.z + dz}) -
                gradientNoise({p.x - dx, p.y - dy, p.z - dz})) /
               (2.0 * h);
    };
    return {along(h, 0, 0), along(0, h, 0), along(0, 0, h)};
}

}  // namespace kthost::mel
