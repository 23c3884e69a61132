#include "UiTesting.h"
