#pragma once

#include <kthost/detail/Array.h>

KTHOST_DECLARE_ARRAY(MUintArray, unsigned int);
