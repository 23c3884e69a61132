// Host-wide state that the API reports: the application state and the MEL runner that
// MGlobal::executeCommand uses. The session sets them at start-up.
#pragma once

#include <maya/MGlobal.h>

#include <functional>
#include <string>

namespace kthost {

/// What running MEL yields: success, and the last statement's result as MEL text values.
struct MelResult {
    bool ok = false;
    enum class Kind { None, Int, Float, String, IntArray, FloatArray, StringArray } kind = Kind::None;
    std::vector<double> numbers;
    std::vector<std::string> strings;
};
using MelRunner = std::function<MelResult(const std::string& source, bool undoable)>;

void setMayaState(MGlobal::MMayaState state);
void setMelRunner(MelRunner runner);
const MelRunner& melRunner();

}  // namespace kthost
