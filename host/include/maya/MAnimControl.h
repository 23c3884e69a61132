// The scene's clock: the current time, the playback range (the part of the timeline that
// plays) and the animation range (the whole timeline around it), as the time slider shows.
//
// Times are returned in the user-interface time unit. The animation range always contains
// the playback range: moving one end of either past the other range pushes that range along.
// Main thread only.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTime.h>
#include <maya/MTypes.h>

class OPENMAYA_EXPORT MAnimControl {
  public:
    /// The current time.
    static MTime currentTime();
    /// Moves the clock to `time`. Dirties every time node's output and everything fed by it,
    /// then runs the time-change callbacks (MDGMessage) and the "timeChanged" event
    /// callbacks (MEventMessage), in that order. kInvalidParameter for a non-finite time.
    static MStatus setCurrentTime(const MTime& time);

    /// Start and end of the playback range.
    static MTime minTime();
    static MTime maxTime();
    /// Moves one end of the playback range; the other end follows when they would cross, and
    /// the animation range widens to contain it. Fires "playbackRangeChanged".
    static MStatus setMinTime(MTime time);
    static MStatus setMaxTime(MTime time);
    /// Sets the whole playback range; kInvalidParameter (nothing changed) when min > max.
    static MStatus setMinMaxTime(const MTime& min, const MTime& max);

    /// Start and end of the animation range.
    static MTime animationStartTime();
    static MTime animationEndTime();
    /// Moves one end of the animation range; the playback range shrinks to stay inside it.
    static MStatus setAnimationStartTime(MTime time);
    static MStatus setAnimationEndTime(MTime time);
    /// Sets the whole animation range; kInvalidParameter (nothing changed) when start > end.
    static MStatus setAnimationStartEndTime(const MTime& start, const MTime& end);

    /// Frames advanced per playback step (1 by default).
    static double playbackBy();
    /// kInvalidParameter (unchanged) unless `by` is finite and positive.
    static MStatus setPlaybackBy(double by);
};
