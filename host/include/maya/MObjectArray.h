#pragma once

#include <kthost/detail/Array.h>
#include <maya/MObject.h>

KTHOST_DECLARE_ARRAY(MObjectArray, MObject);
