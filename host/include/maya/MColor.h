// RGBA colour in single precision. Arithmetic works on all four channels, alpha included,
// and nothing is clamped.
#pragma once

#include <maya/MTypes.h>
#include <iosfwd>

class OPENMAYA_EXPORT MColor {
  public:
    /// Colour models for construction and get: kRGB; kHSV with hue in degrees [0, 360) and
    /// saturation and value 0–1; kCMY = 1 − RGB. kCMYK needs four channels and is not
    /// supported by these three-channel forms.
    enum MColorType { kRGB, kHSV, kCMY, kCMYK };

    /// Opaque black.
    constexpr MColor() = default;
    constexpr MColor(float rr, float gg, float bb = 0.0F, float aa = 1.0F)
        : r(rr), g(gg), b(bb), a(aa) {}
    MColor(const float rgb[3]) : r(rgb[0]), g(rgb[1]), b(rgb[2]) {}
    /// Channels of the given model; an unsupported model gives black with alpha aa.
    MColor(MColorType colorModel, float c1, float c2, float c3, float aa = 1.0F);
    MColor(MColorType colorModel, double c1, double c2, double c3, double aa = 1.0);
    /// 8-bit channels, 255 = 1 (hue: 255 = 360°).
    MColor(MColorType colorModel, unsigned char c1, unsigned char c2, unsigned char c3,
           unsigned char aa = 255);
    /// 16-bit channels, 65535 = 1 (hue: 65535 = 360°).
    MColor(MColorType colorModel, unsigned short c1, unsigned short c2, unsigned short c3,
           unsigned short aa = 65535);
    MColor(const MColor&) = default;
    MColor& operator=(const MColor&) = default;

    /// Channel i: 0 r, 1 g, 2 b, 3 a; a larger index reads a.
    float operator()(unsigned int i) const { return (*this)[i]; }
    float operator[](unsigned int i) const { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }
    float& operator[](unsigned int i) { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }
    /// r, g, b, a.
    bool get(float dest[4]) const;
    /// The colour in another model; false (outputs untouched) for kCMYK.
    bool get(MColorType colorModel, float& c1, float& c2, float& c3) const;
    /// Sets the colour from channels of a model; false (colour unchanged) for kCMYK.
    bool set(MColorType colorModel, float c1, float c2, float c3, float aa = 1.0F);

    MColor operator+(const MColor& c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
    MColor operator-(const MColor& c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
    MColor operator-() const { return {-r, -g, -b, -a}; }
    MColor& operator+=(const MColor& c);
    MColor& operator-=(const MColor& c);
    /// All four channels scaled by s.
    MColor operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    MColor operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    MColor& operator*=(float s);
    MColor& operator/=(float s);
    /// Channel-wise product.
    MColor operator*(const MColor& c) const { return {r * c.r, g * c.g, b * c.b, a * c.a}; }
    MColor& operator*=(const MColor& c);
    bool operator==(const MColor& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const MColor& c) const { return !(*this == c); }

    float r = 0.0F;
    float g = 0.0F;
    float b = 0.0F;
    float a = 1.0F;
};

/// All four channels scaled by s.
inline MColor operator*(float s, const MColor& c) {
    return c * s;
}
/// "[r, g, b, a]".
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MColor& c);
