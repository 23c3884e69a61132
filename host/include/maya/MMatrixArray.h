// Array of MMatrix values with the API's array methods.
#pragma once

#include <kthost/detail/Array.h>
#include <maya/MMatrix.h>

KTHOST_DECLARE_ARRAY(MMatrixArray, MMatrix);
