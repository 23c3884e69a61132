// Array of MPoint values with the API's array methods.
#pragma once

#include <kthost/detail/Array.h>
#include <maya/MPoint.h>

KTHOST_DECLARE_ARRAY(MPointArray, MPoint);
