#pragma once

#include <kthost/detail/Array.h>
#include <maya/MTypes.h>

KTHOST_DECLARE_ARRAY(MCallbackIdArray, MCallbackId);
