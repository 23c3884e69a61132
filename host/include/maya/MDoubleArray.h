#pragma once

#include <kthost/detail/Array.h>

KTHOST_DECLARE_ARRAY(MDoubleArray, double);
