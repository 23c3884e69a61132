#include "anim/Timeline.h"

#include "anim/TimeNode.h"
#include "dg/Messages.h"
#include "dg/NamedEvents.h"

#include <maya/MAnimControl.h>

#include <algorithm>
#include <cmath>

namespace kthost {

namespace {

MTime inUiUnit(MTime time) {
    time.setUnit(MTime::uiUnit());
    return time;
}

bool sameRanges(const TimeRanges& a, const TimeRanges& b) {
    return a.min == b.min && a.max == b.max && a.animationStart == b.animationStart &&
           a.animationEnd == b.animationEnd && a.by == b.by;
}

}  // namespace

Timeline& Timeline::instance() {
    static Timeline timeline;
    return timeline;
}

MTime Timeline::current() const {
    return inUiUnit(m_current);
}

void Timeline::setCurrent(const MTime& time, bool update) {
    m_current = time;
    if (!update) return;
    dirtyTimeNodes();
    fireTimeChanged(current());
    fireEvent("timeChanged");
}

TimeRanges Timeline::ranges() const {
    TimeRanges r = m_ranges;
    for (MTime* t : {&r.min, &r.max, &r.animationStart, &r.animationEnd}) *t = inUiUnit(*t);
    return r;
}

void Timeline::setRanges(const TimeRanges& ranges) {
    if (sameRanges(ranges, m_ranges)) return;
    m_ranges = ranges;
    fireEvent("playbackRangeChanged");
}

void Timeline::reset() {
    const MTime::Unit unit = MTime::uiUnit();
    m_current = MTime(1.0, unit);
    m_ranges = {MTime(1.0, unit), MTime(24.0, unit), MTime(1.0, unit), MTime(48.0, unit), 1.0};
}

TimeRanges fitRanges(TimeRanges r, RangeEnd end, const MTime& time) {
    switch (end) {
        case RangeEnd::Min:
            r.min = time;
            r.max = std::max(r.max, time);
            break;
        case RangeEnd::Max:
            r.max = time;
            r.min = std::min(r.min, time);
            break;
        case RangeEnd::AnimationStart:
            r.animationStart = time;
            r.animationEnd = std::max(r.animationEnd, time);
            break;
        case RangeEnd::AnimationEnd:
            r.animationEnd = time;
            r.animationStart = std::min(r.animationStart, time);
            break;
    }
    const bool playbackMoved = end == RangeEnd::Min || end == RangeEnd::Max;
    if (playbackMoved) {
        r.animationStart = std::min(r.animationStart, r.min);
        r.animationEnd = std::max(r.animationEnd, r.max);
    } else {
        r.min = std::clamp(r.min, r.animationStart, r.animationEnd);
        r.max = std::clamp(r.max, r.animationStart, r.animationEnd);
    }
    return r;
}

}  // namespace kthost

// ---------------------------------------------------------------------------------------

using namespace kthost;

MTime MAnimControl::currentTime() {
    return Timeline::instance().current();
}

MStatus MAnimControl::setCurrentTime(const MTime& time) {
    Timeline::instance().setCurrent(time);
    return MS::kSuccess;
}

namespace {

MStatus moveEnd(RangeEnd end, const MTime& time) {
    Timeline& t = Timeline::instance();
    t.setRanges(fitRanges(t.ranges(), end, time));
    return MS::kSuccess;
}

MStatus setBoth(RangeEnd first, const MTime& low, RangeEnd second, const MTime& high) {
    if (low > high) return MS::kInvalidParameter;
    Timeline& t = Timeline::instance();
    t.setRanges(fitRanges(fitRanges(t.ranges(), first, low), second, high));
    return MS::kSuccess;
}

}  // namespace

MTime MAnimControl::minTime() {
    return Timeline::instance().ranges().min;
}
MTime MAnimControl::maxTime() {
    return Timeline::instance().ranges().max;
}
MStatus MAnimControl::setMinTime(MTime time) {
    return moveEnd(RangeEnd::Min, time);
}
MStatus MAnimControl::setMaxTime(MTime time) {
    return moveEnd(RangeEnd::Max, time);
}
MStatus MAnimControl::setMinMaxTime(const MTime& min, const MTime& max) {
    return setBoth(RangeEnd::Min, min, RangeEnd::Max, max);
}

MTime MAnimControl::animationStartTime() {
    return Timeline::instance().ranges().animationStart;
}
MTime MAnimControl::animationEndTime() {
    return Timeline::instance().ranges().animationEnd;
}
MStatus MAnimControl::setAnimationStartTime(MTime time) {
    return moveEnd(RangeEnd::AnimationStart, time);
}
MStatus MAnimControl::setAnimationEndTime(MTime time) {
    return moveEnd(RangeEnd::AnimationEnd, time);
}
MStatus MAnimControl::setAnimationStartEndTime(const MTime& start, const MTime& end) {
    return setBoth(RangeEnd::AnimationStart, start, RangeEnd::AnimationEnd, end);
}

double MAnimControl::playbackBy() {
    return Timeline::instance().ranges().by;
}

MStatus MAnimControl::setPlaybackBy(double by) {
    if (!(by > 0) || !std::isfinite(by)) return MS::kInvalidParameter;
    Timeline& t = Timeline::instance();
    TimeRanges r = t.ranges();
    r.by = by;
    t.setRanges(r);
    return MS::kSuccess;
}
