// Array of MFloatPoint values with the API's array methods.
#pragma once

#include <kthost/detail/Array.h>
#include <maya/MFloatPoint.h>

KTHOST_DECLARE_ARRAY(MFloatPointArray, MFloatPoint);
