#include "ui/viewport/PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kthost {

namespace {

struct PngError {
    std::string text;
};

void onError(png_structp png, png_const_charp message) {
    static_cast<PngError*>(png_get_error_ptr(png))->text = message;
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The libpng calls, apart from the caller's locals so that longjmp leaves none of them
// indeterminate.
bool encode(FILE* file, int width, int height, const std::vector<unsigned char>& rgba,
            PngError& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int row = height - 1; row >= 0; --row)
        png_write_row(png, rgba.data() + stride * static_cast<size_t>(row));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::string& path, int width, int height,
              const std::vector<unsigned char>& rgba, std::string& error) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "the picture is empty";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "Cannot write \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    PngError failure;
    const bool encoded = encode(file, width, height, rgba, failure);
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !closed) {
        std::remove(path.c_str());
        error = "Cannot write \"" + path + "\": " + (failure.text.empty() ? "write failed" : failure.text);
        return false;
    }
    return true;
}

bool readPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgba,
             std::string& error, long long maxPixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = "Cannot read \"" + path + "\": " + image.message;
        return false;
    }
    if (static_cast<long long>(image.width) * image.height > maxPixels) {
        png_image_free(&image);
        error = "Cannot read \"" + path + "\": " + std::to_string(image.width) + " x " +
                std::to_string(image.height) + " is too large";
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));  // bottom-up
    if (!png_image_finish_read(&image, nullptr, rgba.data(), stride, nullptr)) {
        error = "Cannot read \"" + path + "\": " + image.message;
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

}  // namespace kthost
