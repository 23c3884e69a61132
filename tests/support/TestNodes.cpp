#include "TestNodes.h"

namespace kttest {

MObject Doubler::in, Doubler::out, Summer::values, Summer::total;
int Doubler::computes = 0;
MObject Watcher::in, Watcher::trigger, Watcher::echo;
std::vector<std::string> Watcher::heard;

}  // namespace kttest
