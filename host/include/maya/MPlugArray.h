#pragma once

#include <kthost/detail/Array.h>
#include <maya/MPlug.h>

KTHOST_DECLARE_ARRAY(MPlugArray, MPlug);
