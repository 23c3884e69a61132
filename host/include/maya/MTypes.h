// Basic types, export macros and the API version the host implements.
#pragma once

#include <cstddef>

#define MAYA_API_VERSION 201300

// The package's headers decorate exported symbols; a plug-in built with hidden visibility
// marks its three entry points with PLUGIN_EXPORT.
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#define OPENMAYA_EXPORT __attribute__((visibility("default")))

typedef unsigned int MCallbackId;
typedef unsigned char uchar;
typedef unsigned int uint;

// Space in which a transformation or geometric query is expressed.
class OPENMAYA_EXPORT MSpace {
public:
    enum Space {
        kInvalid = 0,
        kTransform = 1,
        kPreTransform = 2,
        kPostTransform = 3,
        kWorld = 4,
        kObject = kPreTransform,
        kLast = 5
    };
};
