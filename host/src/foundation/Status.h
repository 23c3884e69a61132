// Reporting an MStatus through the optional out-parameter of API calls.
#pragma once

#include <maya/MStatus.h>

namespace kthost {

/// Stores `value` in `*status` when the caller asked for it, and returns it.
inline MStatus setStatus(MStatus* status, MStatus value) {
    if (status) *status = value;
    return value;
}

}  // namespace kthost
