// Tolerances, comparisons and hand-built matrices shared by the host math tests.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace mathtest {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEps = std::numeric_limits<double>::epsilon();

// A product of a few unit-sized matrices rounds each entry a handful of times; a hundred
// epsilons covers that yet is far below any wrong sign, axis or missing term.
constexpr double kExact = 100 * kEps;
// Paths through sin, cos, atan2 and square roots (decompositions, quaternions) each add an
// ulp or so per step and several steps chain; a thousand epsilons (2e-13) covers them.
constexpr double kTrig = 1000 * kEps;
// Single-precision results carry about seven digits; a hundred float epsilons (1e-5).
constexpr float kFloat = 100 * std::numeric_limits<float>::epsilon();

inline double radians(double degrees) {
    return degrees * kPi / 180.0;
}

/// Matrix from its rows; the fourth row defaults to no translation.
inline MMatrix rows(std::initializer_list<std::initializer_list<double>> values) {
    MMatrix m;
    int r = 0;
    for (const auto& row : values) {
        int c = 0;
        for (double v : row) m.matrix[r][c++] = v;
        ++r;
    }
    return m;
}

/// Row-vector rotation about X, Y or Z written out by hand, independent of the library.
inline MMatrix rotX(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return rows({{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}});
}
inline MMatrix rotY(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return rows({{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}});
}
inline MMatrix rotZ(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return rows({{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
}

inline MMatrix translate(double x, double y, double z) {
    MMatrix m;
    m.matrix[3][0] = x;
    m.matrix[3][1] = y;
    m.matrix[3][2] = z;
    return m;
}

template <typename T>
std::string text(const T& value) {
    std::ostringstream os;
    os << value;
    return os.str();
}

inline ::testing::AssertionResult matricesNear(const MMatrix& actual, const MMatrix& expected,
                                               double tolerance) {
    if (actual.isEquivalent(expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n  actual   " << actual << "\n  expected " << expected
                                         << "\n  tolerance " << tolerance;
}

inline ::testing::AssertionResult vectorsNear(const MVector& actual, const MVector& expected,
                                              double tolerance) {
    if (actual.isEquivalent(expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "actual " << actual << ", expected " << expected;
}

inline ::testing::AssertionResult pointsNear(const MPoint& actual, const MPoint& expected,
                                             double tolerance) {
    if (actual.isEquivalent(expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "actual " << actual << ", expected " << expected;
}

/// Seeded so failures reproduce; each test makes its own.
inline std::mt19937 seededRandom() {
    return std::mt19937(20130101u);
}

inline double uniform(std::mt19937& rng, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(rng);
}

}  // namespace mathtest
