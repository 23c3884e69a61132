// Array of MPoint values with the API's array methods; copies share the points until
// one of them writes.
#pragma once

#include <kthost/detail/Array.h>
#include <maya/MPoint.h>

KTHOST_DECLARE_SHARED_ARRAY(MPointArray, MPoint);
