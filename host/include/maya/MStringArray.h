#pragma once

#include <kthost/detail/Array.h>
#include <maya/MString.h>

KTHOST_DECLARE_ARRAY(MStringArray, MString);
