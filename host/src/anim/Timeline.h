// The scene's clock behind MAnimControl, currentTime and playbackOptions: the current time
// and the playback and animation ranges. Changing the current time dirties every time
// node's output and then tells the callbacks (MAnimControl.h gives the order).
#pragma once

#include <maya/MStatus.h>
#include <maya/MTime.h>

namespace kthost {

struct TimeRanges {
    MTime min, max;                      // playback range
    MTime animationStart, animationEnd;  // animation range
    double by = 1.0;                     // frames per playback step
};

class Timeline {
  public:
    static Timeline& instance();

    /// The current time, in the user-interface unit.
    MTime current() const;
    /// Moves the clock. With `update` off only the value changes: nothing is dirtied and
    /// no callback runs (currentTime -update false).
    void setCurrent(const MTime& time, bool update = true);

    /// The ranges, with times in the user-interface unit.
    TimeRanges ranges() const;
    /// Replaces the ranges as given (the caller keeps them consistent, see fitRanges) and
    /// fires "playbackRangeChanged" when they differ from before.
    void setRanges(const TimeRanges& ranges);

    /// The state of a new scene: frame 1, playback 1–24, animation 1–48, by 1 (in the
    /// user-interface unit of that moment). Fires nothing.
    void reset();

  private:
    MTime m_current;
    TimeRanges m_ranges;
};

/// Which end of which range a change moved first.
enum class RangeEnd { Min, Max, AnimationStart, AnimationEnd };

/// The ranges after one end was moved to `time`: the other end of that range follows when
/// they would cross, and the other range is pushed so the animation range holds the
/// playback range.
TimeRanges fitRanges(TimeRanges ranges, RangeEnd end, const MTime& time);

/// Dirties the outputs of every time node and what they feed.
void dirtyTimeNodes();

}  // namespace kthost
