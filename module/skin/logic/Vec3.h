// The plain point and vector type of the skin subsystem's host-free logic: three doubles, as
// the package's points and vectors hold them.
#pragma once

namespace kt::skin {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

}  // namespace kt::skin
