#pragma once

#include <kthost/detail/Array.h>
#include <maya/MDagPath.h>

KTHOST_DECLARE_ARRAY(MDagPathArray, MDagPath);
