#include <maya/MColor.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

struct Rgb {
    float r, g, b;
};

Rgb fromHsv(float hue, float saturation, float value) {
    const float h = std::fmod(std::fmod(hue, 360.0F) + 360.0F, 360.0F) / 60.0F;
    const float chroma = value * saturation;
    const float second = chroma * (1.0F - std::fabs(std::fmod(h, 2.0F) - 1.0F));
    const float base = value - chroma;
    Rgb c{0.0F, 0.0F, 0.0F};
    switch (static_cast<int>(h)) {
        case 0:
            c = {chroma, second, 0.0F};
            break;
        case 1:
            c = {second, chroma, 0.0F};
            break;
        case 2:
            c = {0.0F, chroma, second};
            break;
        case 3:
            c = {0.0F, second, chroma};
            break;
        case 4:
            c = {second, 0.0F, chroma};
            break;
        default:
            c = {chroma, 0.0F, second};
            break;
    }
    return {c.r + base, c.g + base, c.b + base};
}

void toHsv(const MColor& c, float& hue, float& saturation, float& value) {
    const float high = std::max({c.r, c.g, c.b});
    const float low = std::min({c.r, c.g, c.b});
    const float chroma = high - low;
    value = high;
    saturation = high > 0.0F ? chroma / high : 0.0F;
    if (!(chroma > 0.0F)) {
        hue = 0.0F;
        return;
    }
    if (high == c.r)
        hue = 60.0F * std::fmod((c.g - c.b) / chroma + 6.0F, 6.0F);
    else if (high == c.g)
        hue = 60.0F * ((c.b - c.r) / chroma + 2.0F);
    else
        hue = 60.0F * ((c.r - c.g) / chroma + 4.0F);
}

// Integer channels are fractions of their maximum; hue spans 0–360°.
float hueScale(MColor::MColorType model) {
    return model == MColor::kHSV ? 360.0F : 1.0F;
}

}  // namespace

MColor::MColor(MColorType colorModel, float c1, float c2, float c3, float aa) : a(aa) {
    set(colorModel, c1, c2, c3, aa);
}

MColor::MColor(MColorType colorModel, double c1, double c2, double c3, double aa)
    : MColor(colorModel, float(c1), float(c2), float(c3), float(aa)) {}

MColor::MColor(MColorType colorModel, unsigned char c1, unsigned char c2, unsigned char c3,
               unsigned char aa)
    : MColor(colorModel, c1 / 255.0F * hueScale(colorModel), c2 / 255.0F, c3 / 255.0F,
             aa / 255.0F) {}

MColor::MColor(MColorType colorModel, unsigned short c1, unsigned short c2, unsigned short c3,
               unsigned short aa)
    : MColor(colorModel, c1 / 65535.0F * hueScale(colorModel), c2 / 65535.0F, c3 / 65535.0F,
             aa / 65535.0F) {}

bool MColor::get(float dest[4]) const {
    dest[0] = r;
    dest[1] = g;
    dest[2] = b;
    dest[3] = a;
    return true;
}

bool MColor::get(MColorType colorModel, float& c1, float& c2, float& c3) const {
    switch (colorModel) {
        case kRGB:
            c1 = r, c2 = g, c3 = b;
            return true;
        case kHSV:
            toHsv(*this, c1, c2, c3);
            return true;
        case kCMY:
            c1 = 1.0F - r, c2 = 1.0F - g, c3 = 1.0F - b;
            return true;
        default:
            return false;
    }
}

bool MColor::set(MColorType colorModel, float c1, float c2, float c3, float aa) {
    Rgb rgb{};
    switch (colorModel) {
        case kRGB:
            rgb = {c1, c2, c3};
            break;
        case kHSV:
            rgb = fromHsv(c1, c2, c3);
            break;
        case kCMY:
            rgb = {1.0F - c1, 1.0F - c2, 1.0F - c3};
            break;
        default:
            return false;
    }
    r = rgb.r;
    g = rgb.g;
    b = rgb.b;
    a = aa;
    return true;
}

MColor& MColor::operator+=(const MColor& c) {
    return *this = *this + c;
}
MColor& MColor::operator-=(const MColor& c) {
    return *this = *this - c;
}
MColor& MColor::operator*=(float s) {
    return *this = *this * s;
}
MColor& MColor::operator/=(float s) {
    return *this = *this / s;
}
MColor& MColor::operator*=(const MColor& c) {
    return *this = *this * c;
}

std::ostream& operator<<(std::ostream& os, const MColor& c) {
    return os << "[" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << "]";
}
