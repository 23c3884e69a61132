// The skinning kernel on the package's thread pool: one task per range, joined before return.
#pragma once

#include "skin/logic/SkinKernel.h"

#include <vector>

namespace kt::skin {

/// Runs `pass` over every range on the thread pool and returns when all are done.
void runSkinTasks(const SkinPass& pass, const std::vector<TaskRange>& ranges);

}  // namespace kt::skin
