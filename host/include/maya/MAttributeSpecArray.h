#pragma once

#include <kthost/detail/Array.h>
#include <maya/MAttributeSpec.h>

KTHOST_DECLARE_ARRAY(MAttributeSpecArray, MAttributeSpec);
