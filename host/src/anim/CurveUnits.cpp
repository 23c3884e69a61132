#include "anim/CurveUnits.h"

#include "command/builtins/AttributeValues.h"

#include <maya/MAngle.h>
#include <maya/MDistance.h>

namespace kthost {

namespace {

// The multipliers of the current UI units. Tangent readers ask for them twice per key, so
// they are worked out again only when a unit is not the one they were made for.
struct UiFactors {
    MTime::Unit time = MTime::kInvalid;
    MDistance::Unit distance = MDistance::kInvalid;
    MAngle::Unit angle = MAngle::kInvalid;
    double perSecond = 1.0, perCentimetre = 1.0, perRadian = 1.0;
};

const UiFactors& uiFactors() {
    thread_local UiFactors kept;
    const MTime::Unit time = MTime::uiUnit();
    const MDistance::Unit distance = MDistance::uiUnit();
    const MAngle::Unit angle = MAngle::uiUnit();
    if (time != kept.time || distance != kept.distance || angle != kept.angle)
        kept = {time, distance, angle, MTime(1.0, MTime::kSeconds).as(time),
                toUiUnits(UnitKind::Distance, 1.0), toUiUnits(UnitKind::Angle, 1.0)};
    return kept;
}

}  // namespace

CurveUnits CurveUnits::of(const CurveKind& kind) {
    const UiFactors& ui = uiFactors();
    CurveUnits units;
    units.input = kind.timeInput ? ui.perSecond : 1.0;
    switch (kind.output) {
        case UnitKind::Distance: units.value = ui.perCentimetre; break;
        case UnitKind::Angle: units.value = ui.perRadian; break;
        default: units.value = toUiUnits(kind.output, 1.0);
    }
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
