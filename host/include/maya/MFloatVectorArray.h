// Array of MFloatVector values with the API's array methods.
#pragma once

#include <kthost/detail/Array.h>
#include <maya/MFloatVector.h>

KTHOST_DECLARE_ARRAY(MFloatVectorArray, MFloatVector);
