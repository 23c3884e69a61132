// Math functions: the scalar functions of <cmath> under MEL's names, min / max / clamp,
// vector functions, the interpolation and noise functions, and a seedable random generator.
#include <cmath>
#include <cstdint>

#include "mel/Builtins.h"
#include "mel/Noise.h"
#include "mel/Runtime.h"

namespace kthost::mel {

namespace {

constexpr double kPi = 3.14159265358979323846;

template <double (*F)(double)>
Value unary(BuiltinArgs& args) {
    return Value(F(args.number(0)));
}

template <double (*F)(double, double)>
Value binary(BuiltinArgs& args) {
    return Value(F(args.number(0), args.number(1)));
}

double sqrtOf(double x) {
    return std::sqrt(x);
}
double expOf(double x) {
    return std::exp(x);
}
double logOf(double x) {
    return std::log(x);
}
double log10Of(double x) {
    return std::log10(x);
}
double sinOf(double x) {
    return std::sin(x);
}
double cosOf(double x) {
    return std::cos(x);
}
double tanOf(double x) {
    return std::tan(x);
}
double asinOf(double x) {
    return std::asin(x);
}
double acosOf(double x) {
    return std::acos(x);
}
double atanOf(double x) {
    return std::atan(x);
}
double floorOf(double x) {
    return std::floor(x);
}
double ceilOf(double x) {
    return std::ceil(x);
}
double truncOf(double x) {
    return std::trunc(x);
}
double degToRad(double x) {
    return x * kPi / 180.0;
}
double radToDeg(double x) {
    return x * 180.0 / kPi;
}
double signOf(double x) {
    return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0;
}
double powOf(double x, double y) {
    return std::pow(x, y);
}
double atan2Of(double y, double x) {
    return std::atan2(y, x);
}
double fmodOf(double x, double y) {
    return std::fmod(x, y);
}

Vector3 map(const Vector3& v, double (*f)(double)) {
    return {f(v.x), f(v.y), f(v.z)};
}

Vector3 zip(const Vector3& a, const Vector3& b, double (*f)(double, double)) {
    return {f(a.x, b.x), f(a.y, b.y), f(a.z, b.z)};
}

double length(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

bool isVector(const Value& v) {
    return v.type() == ValueType::Vector;
}

Value abs(BuiltinArgs& args) {
    const Value& value = args[0];
    if (value.type() == ValueType::Int) {
        // Wraps like MEL's int arithmetic: abs of the smallest int is itself.
        const std::int64_t magnitude = std::llabs(value.intValue());
        return Value(static_cast<int>(static_cast<std::uint32_t>(magnitude)));
    }
    if (isVector(value))
        return Value(map(value.vectorValue(), [](double x) { return std::fabs(x); }));
    return Value(std::fabs(args.number(0)));
}

template <bool Min>
Value extreme(BuiltinArgs& args) {
    const Value& a = args[0];
    const Value& b = args[1];
    auto pick = [](double x, double y) { return Min ? std::fmin(x, y) : std::fmax(x, y); };
    if (isVector(a) || isVector(b)) return Value(zip(args.vector(0), args.vector(1), pick));
    if (a.type() == ValueType::Int && b.type() == ValueType::Int)
        return Value(Min ? std::min(a.intValue(), b.intValue())
                         : std::max(a.intValue(), b.intValue()));
    return Value(pick(args.number(0), args.number(1)));
}

// clamp(min, max, value)
Value clamp(BuiltinArgs& args) {
    const double low = args.number(0);
    const double high = args.number(1);
    const double value = args.number(2);
    return Value(value < low ? low : value > high ? high : value);
}

// linstep(start, end, parameter): 0 before start, 1 after end, linear in between.
double linearStep(double start, double end, double parameter) {
    if (parameter <= start) return 0.0;
    if (parameter >= end) return 1.0;
    return (parameter - start) / (end - start);
}

Value linstep(BuiltinArgs& args) {
    return Value(linearStep(args.number(0), args.number(1), args.number(2)));
}

// smoothstep: as linstep, eased in and out (3t^2 - 2t^3).
Value smoothstep(BuiltinArgs& args) {
    const double t = linearStep(args.number(0), args.number(1), args.number(2));
    return Value(t * t * (3.0 - 2.0 * t));
}

// hermite(start, end, tangent1, tangent2, parameter): the cubic Hermite curve, on floats or
// per component on vectors.
Value hermite(BuiltinArgs& args) {
    const double t = args.number(4);
    const double t2 = t * t, t3 = t2 * t;
    const double h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t;
    const double h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    auto curve = [&](double p0, double p1, double m0, double m1) {
        return h00 * p0 + h10 * m0 + h01 * p1 + h11 * m1;
    };
    bool vectors = false;
    for (std::size_t i = 0; i < 4; ++i) vectors = vectors || isVector(args[i]);
    if (!vectors)
        return Value(curve(args.number(0), args.number(1), args.number(2), args.number(3)));
    const Vector3 p0 = args.vector(0), p1 = args.vector(1);
    const Vector3 m0 = args.vector(2), m1 = args.vector(3);
    return Value(Vector3{curve(p0.x, p1.x, m0.x, m1.x), curve(p0.y, p1.y, m0.y, m1.y),
                         curve(p0.z, p1.z, m0.z, m1.z)});
}

// noise(x), noise(x, y), noise(<<x, y, z>>): the noise field in one, two or three dimensions.
Value noise(BuiltinArgs& args) {
    if (args.size() == 1 && isVector(args[0])) {
        const Vector3 v = args.vector(0);
        return Value(gradientNoise({v.x, v.y, v.z}));
    }
    return Value(gradientNoise({args.number(0), args.size() == 2 ? args.number(1) : 0.0, 0.0}));
}

// dnoise(<<x, y, z>>): the gradient of the three-dimensional field.
Value dnoise(BuiltinArgs& args) {
    const Vector3 v = args.vector(0);
    const NoisePoint slope = gradientNoiseSlope({v.x, v.y, v.z});
    return Value(Vector3{slope.x, slope.y, slope.z});
}

Value mag(BuiltinArgs& args) {
    return Value(length(args.vector(0)));
}

Value unit(BuiltinArgs& args) {
    const Vector3 v = args.vector(0);
    const double n = length(v);
    if (n == 0.0) return Value(v);
    return Value(Vector3{v.x / n, v.y / n, v.z / n});
}

Value cross(BuiltinArgs& args) {
    const Vector3 a = args.vector(0);
    const Vector3 b = args.vector(1);
    return Value(Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
}

Value dot(BuiltinArgs& args) {
    const Vector3 a = args.vector(0);
    const Vector3 b = args.vector(1);
    return Value(a.x * b.x + a.y * b.y + a.z * b.z);
}

// A uniform double in [low, high) from the session's generator; the mapping is ours so the
// sequence is the same with every standard library.
double uniform(Runtime& runtime, double low, double high) {
    const double u = static_cast<double>(runtime.random()()) / 4294967296.0;
    return low + u * (high - low);
}

// rand(max), rand(min, max); vector arguments give a vector drawn per component.
Value rand(BuiltinArgs& args) {
    Runtime& runtime = args.runtime;
    const bool vector = isVector(args[0]) || (args.size() == 2 && isVector(args[1]));
    if (vector) {
        const Vector3 low = args.size() == 2 ? args.vector(0) : Vector3{};
        const Vector3 high = args.vector(args.size() - 1);
        return Value(Vector3{uniform(runtime, low.x, high.x), uniform(runtime, low.y, high.y),
                             uniform(runtime, low.z, high.z)});
    }
    const double low = args.size() == 2 ? args.number(0) : 0.0;
    return Value(uniform(runtime, low, args.number(args.size() - 1)));
}

Value seed(BuiltinArgs& args) {
    args.runtime.seed(static_cast<unsigned>(args.integer(0)));
    return Value();
}

}  // namespace

void addMathBuiltins(BuiltinTable& table) {
    table["abs"] = {1, 1, abs};
    table["sqrt"] = {1, 1, unary<sqrtOf>};
    table["exp"] = {1, 1, unary<expOf>};
    table["log"] = {1, 1, unary<logOf>};
    table["log10"] = {1, 1, unary<log10Of>};
    table["sin"] = {1, 1, unary<sinOf>};
    table["cos"] = {1, 1, unary<cosOf>};
    table["tan"] = {1, 1, unary<tanOf>};
    table["asin"] = {1, 1, unary<asinOf>};
    table["acos"] = {1, 1, unary<acosOf>};
    table["atan"] = {1, 1, unary<atanOf>};
    table["floor"] = {1, 1, unary<floorOf>};
    table["ceil"] = {1, 1, unary<ceilOf>};
    table["trunc"] = {1, 1, unary<truncOf>};
    table["deg_to_rad"] = {1, 1, unary<degToRad>};
    table["rad_to_deg"] = {1, 1, unary<radToDeg>};
    table["sign"] = {1, 1, unary<signOf>};
    table["pow"] = {2, 2, binary<powOf>};
    table["atan2"] = {2, 2, binary<atan2Of>};
    table["fmod"] = {2, 2, binary<fmodOf>};
    table["min"] = {2, 2, extreme<true>};
    table["max"] = {2, 2, extreme<false>};
    table["clamp"] = {3, 3, clamp};
    table["linstep"] = {3, 3, linstep};
    table["smoothstep"] = {3, 3, smoothstep};
    table["hermite"] = {5, 5, hermite};
    table["noise"] = {1, 2, noise};
    table["dnoise"] = {1, 1, dnoise};
    table["mag"] = {1, 1, mag};
    table["unit"] = {1, 1, unit};
    table["cross"] = {2, 2, cross};
    table["dot"] = {2, 2, dot};
    table["rand"] = {1, 2, rand};
    table["seed"] = {1, 1, seed};
}

}  // namespace kthost::mel
