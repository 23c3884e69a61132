// The module's two ways of reporting: the printf-style message routine (a 512-byte buffer
// shown with displayInfo) and the API-error report on the standard error stream.
#pragma once

#include <maya/MStatus.h>

namespace kt {

/// Formats like printf into a 512-byte buffer (at most 510 characters are kept; longer text
/// is cut, never overflowed) and shows it with MGlobal::displayInfo.
void message(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// "\nAPI error detected in <source> at line <line>\n" on standard error, flushed, then
/// MStatus::perror with an empty text.
void reportApiError(const char* source, int line, const MStatus& status);

}  // namespace kt
