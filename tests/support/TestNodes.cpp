#include "TestNodes.h"

namespace kttest {

MObject Doubler::in, Doubler::out, Summer::values, Summer::total;
int Doubler::computes = 0;

}  // namespace kttest
