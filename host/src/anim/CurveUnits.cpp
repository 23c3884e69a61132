#include "anim/CurveUnits.h"

#include "command/builtins/AttributeValues.h"

namespace kthost {

CurveUnits CurveUnits::of(const CurveKind& kind) {
    CurveUnits units;
    units.input = kind.timeInput ? MTime(1.0, MTime::kSeconds).as(MTime::uiUnit()) : 1.0;
    units.value = toUiUnits(kind.output, 1.0);
    units.timeInput = kind.timeInput;
    return units;
}

double CurveUnits::inputToUi(double input) const {
    return timeInput ? MTime(input, MTime::kSeconds).as(MTime::uiUnit()) : input;
}

double CurveUnits::inputFromUi(double uiInput) const {
    return timeInput ? MTime(uiInput, MTime::uiUnit()).as(MTime::kSeconds) : uiInput;
}

MTime timeOfInput(double seconds) {
    MTime time(seconds, MTime::kSeconds);
    time.setUnit(MTime::uiUnit());
    return time;
}

}  // namespace kthost
