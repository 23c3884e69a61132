#include "plugin/Reporting.h"

#include <maya/MGlobal.h>

#include <cstdarg>
#include <cstdio>

namespace kt {

void message(const char* format, ...) {
    // 510 characters of text, a NUL, and one byte to spare, as the buffer always had.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, 511, format, args);
    va_end(args);
    MGlobal::displayInfo(buffer);
}

void reportApiError(const char* source, int line, const MStatus& status) {
    std::fprintf(stderr, "\nAPI error detected in %s at line %d\n", source, line);
    std::fflush(stderr);
    status.perror("");
}

}  // namespace kt
