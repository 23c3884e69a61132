#include <sketch/logic/SketchNumbers.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace kt::sketch {
namespace {

// ---- Writing ----

char* putText(char* out, const char* text, std::size_t length) {
    std::memcpy(out, text, length);
    return out + length;
}

// Whole numbers below 10^6 print in general notation as their integer digits, and most numbers
// of a sketch (positions, sizes, full alpha) are such; integer conversion is far cheaper.
bool isShortWholeNumber(float value) {
    return value > -1e6f && value < 1e6f && value == std::trunc(value) &&
           (value != 0.0f || !std::signbit(value));
}

// Round half to even of a non-negative double holding an exact value, as printf rounds.
double roundHalfEven(double x) {
    const double below = std::floor(x);
    const double rest = x - below;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0)) return below + 1.0;
    return below;
}

// General notation for 1e-4 <= |value| < 1e6, where it is fixed notation; null elsewhere.
// Exact: the float times 10^(5 - e), e being its decimal exponent in -4 ... 5, needs at most
// 24 + 21 mantissa bits, so the six digits are rounded from the float's exact value as printf
// rounds them, without to_chars' arbitrary-precision path.
char* putFixedSixDigits(char* out, float value) {
    static constexpr double kPowers[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double magnitude = std::fabs(static_cast<double>(value));
    if (!(magnitude >= 1e-4 && magnitude < 1e6)) return nullptr;
    int exponent = -4;
    while (magnitude >= kPowers[exponent + 5]) ++exponent;
    double scaled = roundHalfEven(magnitude * kScales[5 - exponent]);
    if (scaled >= 1e6) {  // rounded up to the next power of ten
        scaled = 1e5;
        if (++exponent > 5) return nullptr;
    }
    char digits[6];
    std::to_chars(digits, digits + 6, static_cast<std::int32_t>(scaled));
    if (std::signbit(value)) *out++ = '-';
    const char* fraction = digits;
    int fractionLength = 6;
    int leadingZeros = -exponent - 1;
    if (exponent >= 0) {
        out = putText(out, digits, static_cast<std::size_t>(exponent + 1));
        fraction = digits + exponent + 1;
        fractionLength = 5 - exponent;
        leadingZeros = 0;
    } else {
        *out++ = '0';
    }
    while (fractionLength > 0 && fraction[fractionLength - 1] == '0') --fractionLength;
    if (fractionLength == 0) return out;
    *out++ = '.';
    std::memset(out, '0', static_cast<std::size_t>(leadingZeros));
    out += leadingZeros;
    return putText(out, fraction, static_cast<std::size_t>(fractionLength));
}

// ---- Reading ----

const char* skipBlanks(const char* p, const char* last) {
    while (p < last && isNumberBlank(*p)) ++p;
    return p;
}

// from_chars takes no "+"; a "+" followed by another sign is no number at all.
bool skipPlusSign(const char*& p, const char* last) {
    if (p >= last || *p != '+') return true;
    ++p;
    return p >= last || (*p != '-' && *p != '+');
}

// The plain-decimal step for any text: near its end, on a copy padded with zeros (which end a
// number as the end of the text does).
const char* readShortDecimal(const char* first, const char* last, float& value) {
    constexpr std::ptrdiff_t kRoom = detail::kPlainDecimalRoom;
    if (last - first >= kRoom) return detail::readPlainDecimal(first, last, value);
    char padded[kRoom] = {};
    if (last > first) std::memcpy(padded, first, static_cast<std::size_t>(last - first));
    const char* stop = detail::readPlainDecimal(padded, padded + kRoom, value);
    return stop ? first + (stop - padded) : nullptr;
}

// A number beyond double's range: its sign and whether it is huge or tiny are all that matter
// for a float, and an exponent's sign (or, without one, a non-zero integer part) tells which.
float saturatedFloat(std::string_view token) {
    const bool negative = !token.empty() && token.front() == '-';
    const std::size_t e = token.find_first_of("eE");
    bool huge = false;
    if (e != std::string_view::npos) {
        huge = e + 1 >= token.size() || token[e + 1] != '-';
    } else {
        const std::string_view whole = token.substr(0, token.find('.'));
        huge = whole.find_first_of("123456789") != std::string_view::npos;
    }
    const float magnitude = huge ? std::numeric_limits<float>::infinity() : 0.0f;
    return negative ? -magnitude : magnitude;
}

// Exponents and long digit strings; out-of-range values become +-inf or +-0. The words inf,
// infinity and nan are text in the file format, not numbers: they read as 0.
float readGeneralFloat(const char* first, const char* last, const char*& end) {
    float value = 0.0f;
    const char* digits = first < last && *first == '-' ? first + 1 : first;
    if (digits >= last || !(detail::isDecimalDigit(*digits) || *digits == '.')) {
        end = first;
        return 0.0f;
    }
    const auto [stop, error] = std::from_chars(first, last, value, std::chars_format::general);
    end = stop;
    if (error == std::errc()) return value;
    if (error != std::errc::result_out_of_range) return 0.0f;
    double wide = 0.0;
    if (std::from_chars(first, stop, wide, std::chars_format::general).ec == std::errc()) {
        constexpr double kMax = std::numeric_limits<float>::max();
        if (wide > kMax) return std::numeric_limits<float>::infinity();
        if (wide < -kMax) return -std::numeric_limits<float>::infinity();
        return static_cast<float>(wide);
    }
    return saturatedFloat(std::string_view(first, static_cast<std::size_t>(stop - first)));
}

}  // namespace

char* writeGeneralFloat(char* out, float value) {
    if (isShortWholeNumber(value))
        return std::to_chars(out, out + kMaxFloatChars, static_cast<std::int32_t>(value)).ptr;
    if (char* end = putFixedSixDigits(out, value)) return end;
    return std::to_chars(out, out + kMaxFloatChars, value, std::chars_format::general, 6).ptr;
}

char* writeTruncatedFloat(char* out, float value) {
    const float whole = std::isfinite(value) ? std::trunc(value) + 0.0f : 0.0f;  // + 0: no "-0"
    if (whole > -2147483648.0f && whole < 2147483648.0f)
        return writeInt(out, static_cast<std::int32_t>(whole));
    return std::to_chars(out, out + kMaxTruncatedChars, static_cast<double>(whole),
                         std::chars_format::fixed, 0)
        .ptr;
}

char* writeInt(char* out, std::int32_t value) {
    return std::to_chars(out, out + kMaxIntChars, value).ptr;
}

bool isNumberBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

float detail::readFloatAnyForm(const char* first, const char* last, const char*& end) {
    const char* p = skipBlanks(first, last);
    end = p;
    if (!skipPlusSign(p, last)) return 0.0f;
    float value = 0.0f;
    if (const char* stop = readShortDecimal(p, last, value)) {
        end = stop;
        return value;
    }
    return readGeneralFloat(p, last, end);
}

std::int32_t readInt(const char* first, const char* last, const char*& end) {
    const char* p = skipBlanks(first, last);
    end = p;
    if (!skipPlusSign(p, last)) return 0;
    std::int32_t value = 0;
    const auto result = std::from_chars(p, last, value);
    end = result.ptr;
    if (result.ec == std::errc::result_out_of_range)
        return *p == '-' ? std::numeric_limits<std::int32_t>::min()
                         : std::numeric_limits<std::int32_t>::max();
    return result.ec == std::errc() ? value : 0;
}

}  // namespace kt::sketch
