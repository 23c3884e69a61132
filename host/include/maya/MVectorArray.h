// Array of MVector values with the API's array methods.
#pragma once

#include <kthost/detail/Array.h>
#include <maya/MVector.h>

KTHOST_DECLARE_ARRAY(MVectorArray, MVector);
