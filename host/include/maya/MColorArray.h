// Array of MColor values with the API's array methods.
#pragma once

#include <kthost/detail/Array.h>
#include <maya/MColor.h>

KTHOST_DECLARE_ARRAY(MColorArray, MColor);
