#include "ui/viewport/TextRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <GL/gl.h>

#include <map>
#include <vector>

namespace kthost {

namespace {

constexpr int kPixelSize = 12;

struct Glyph {
    int width = 0, rows = 0, left = 0, top = 0, advance = 0;
    std::vector<unsigned char> bits;  // GL bitmap rows, bottom row first, byte aligned
};

class Font {
  public:
    static Font& instance() {
        static Font font;
        return font;
    }

    bool ready(std::string& error) {
        if (!m_face) error = m_error;
        return m_face != nullptr;
    }

    const Glyph& glyph(unsigned long code) {
        auto found = m_glyphs.find(code);
        if (found != m_glyphs.end()) return found->second;
        Glyph& g = m_glyphs[code];
        if (FT_Load_Char(m_face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return g;
        const FT_GlyphSlot slot = m_face->glyph;
        if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO &&
            FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
            return g;
        const FT_Bitmap& b = slot->bitmap;
        g.width = static_cast<int>(b.width);
        g.rows = static_cast<int>(b.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = static_cast<int>(slot->advance.x >> 6);
        const int rowBytes = (g.width + 7) / 8;
        g.bits.resize(static_cast<size_t>(rowBytes) * g.rows);
        for (int r = 0; r < g.rows; ++r) {
            const unsigned char* src = b.buffer + static_cast<long>(r) * b.pitch;
            std::copy(src, src + rowBytes, g.bits.begin() + static_cast<long>(g.rows - 1 - r) * rowBytes);
        }
        return g;
    }

  private:
    Font() {
        if (FT_Init_FreeType(&m_library) != 0) {
            m_error = "FreeType cannot start";
            return;
        }
        if (FT_New_Face(m_library, KTHOST_FONT_FILE, 0, &m_face) != 0) {
            m_error = std::string("cannot read the viewport font ") + KTHOST_FONT_FILE;
            m_face = nullptr;
            return;
        }
        FT_Set_Pixel_Sizes(m_face, 0, kPixelSize);
    }

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    std::string m_error;
    std::map<unsigned long, Glyph> m_glyphs;
};

// Code points of UTF-8 text; a malformed byte stands for itself.
std::vector<unsigned long> codePoints(const std::string& text) {
    std::vector<unsigned long> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        unsigned long code = extra ? (c & (0x3F >> extra)) : c;
        bool ok = i + extra < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(code);
        i += extra + 1;
    }
    return out;
}

}  // namespace

int textWidth(const std::string& text, std::string& error) {
    Font& font = Font::instance();
    if (!font.ready(error)) return 0;
    int width = 0;
    for (unsigned long code : codePoints(text)) width += font.glyph(code).advance;
    return width;
}

bool drawViewportText(const std::string& text, double x, double y, double z,
                      M3dView::TextPosition alignment, std::string& error) {
    const int width = textWidth(text, error);
    if (!error.empty()) return false;
    Font& font = Font::instance();
    glRasterPos3d(x, y, z);
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (!valid) return true;
    const float shift = alignment == M3dView::kCenter ? -width / 2.0F
                        : alignment == M3dView::kRight ? static_cast<float>(-width)
                                                       : 0.0F;
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glBitmap(0, 0, 0, 0, shift, 0, nullptr);
    for (unsigned long code : codePoints(text)) {
        const Glyph& g = font.glyph(code);
        glBitmap(g.width, g.rows, static_cast<float>(-g.left), static_cast<float>(g.rows - g.top),
                 static_cast<float>(g.advance), 0, g.bits.empty() ? nullptr : g.bits.data());
    }
    glPopClientAttrib();
    return true;
}

}  // namespace kthost
