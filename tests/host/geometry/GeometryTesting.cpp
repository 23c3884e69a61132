#include "GeometryTesting.h"

namespace kttest {

MObject LiftDeformer::lift;
std::vector<unsigned int> LiftDeformer::calls;
MMatrix LiftDeformer::lastLocalToWorld;

}  // namespace kttest
