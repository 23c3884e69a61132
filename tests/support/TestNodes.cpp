#include "TestNodes.h"

namespace kttest {

MObject Doubler::in, Doubler::out, Summer::values, Summer::total;
int Doubler::computes = 0;
MObject Watcher::in, Watcher::trigger, Watcher::echo;
std::vector<std::string> Watcher::heard;
MObject Incrementer::in, Incrementer::out;
MObject CompoundOut::in, CompoundOut::outC, CompoundOut::outX, CompoundOut::outY;
MObject Keeper::stash, Keeper::sealed;

}  // namespace kttest
