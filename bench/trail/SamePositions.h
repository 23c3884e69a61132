// The check a trail benchmark makes after its paired run: the trail's samples are the
// baseline's positions moved by an offset, within single precision; otherwise it aborts.
#pragma once

#include <trail/logic/MotionGeom.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ktbench {

inline void requireSamePositions(const kt::trail::MotionGeom& geom,
                                 const std::vector<kt::trail::Float3>& positions,
                                 const kt::trail::Vec3& offset = {}) {
    using namespace kt::trail;
    bool same = geom.samples().size() == positions.size();
    for (std::size_t i = 0; same && i < positions.size(); ++i) {
        const Float3 expected = toFloat3(toVec3(positions[i]) + offset);
        const Float3& s = geom.samples()[i];
        same = std::fabs(s.x - expected.x) <= 1e-4f && std::fabs(s.y - expected.y) <= 1e-4f &&
               std::fabs(s.z - expected.z) <= 1e-4f;
    }
    if (!same) {
        std::fprintf(stderr, "trail samples differ from the curves' positions\n");
        std::abort();
    }
}

}  // namespace ktbench
