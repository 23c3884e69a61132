#include "TestNodes.h"

namespace kttest {

MObject Summer::values, Summer::total;
MObject Watcher::in, Watcher::trigger, Watcher::echo;
std::vector<std::string> Watcher::heard;
MObject CompoundOut::in, CompoundOut::outC, CompoundOut::outX, CompoundOut::outY;
MObject Keeper::stash, Keeper::sealed, Keeper::spot, Keeper::spotX, Keeper::spotY, Keeper::spotZ;

}  // namespace kttest
