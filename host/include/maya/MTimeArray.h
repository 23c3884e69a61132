// Array of MTime values with the API's array methods.
#pragma once

#include <kthost/detail/Array.h>
#include <maya/MTime.h>

KTHOST_DECLARE_ARRAY(MTimeArray, MTime);
