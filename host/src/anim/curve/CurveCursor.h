// Evaluation of one curve at inputs that mostly move forward in small steps, as playback and
// trail sampling ask for them: the segment found last is kept with its Bezier controls, so a
// sample inside it, or in the segment right after it, costs a range test and the segment's
// own evaluation instead of a search over the keys and a rebuild of the controls. Results
// are exactly those of Curve::evaluate.
#pragma once

#include <anim/curve/Curve.h>
#include <anim/curve/Segment.h>

#include <cstddef>

namespace kthost::anim {

class CurveCursor {
  public:
    /// Curve::evaluate(input) of `curve`. The cursor remembers where it was, so it must be
    /// reset whenever the curve it was used with changes or is replaced.
    double evaluate(const Curve& curve, double input) {
        if (covers(input) || moveTo(curve, input)) return valueInSegment(input);
        return curve.evaluate(input);  // no keys, one key, beyond the keys or NaN
    }

    /// Forgets the kept segment; the next evaluation searches again.
    void reset() { m_valid = false; }

  private:
    // The same ownership of inputs as Curve's segment search: a key's input belongs to the
    // segment it starts, except the last key's, which ends the last segment.
    bool covers(double input) const {
        return m_valid && input >= m_start && (input < m_end || (m_last && input == m_end));
    }
    // valueAt, with the common unweighted segment evaluated here rather than through calls.
    double valueInSegment(double input) const {
        if (m_segment.linearInput && m_segment.hold == Segment::Hold::None)
            return bezierAt(m_segment.value, linearParameterAt(m_segment, input));
        return valueAt(m_segment, input);
    }
    bool moveTo(const Curve& curve, double input);
    void keep(const Curve& curve, std::size_t index);

    bool m_valid = false;
    std::size_t m_index = 0;  // the segment from key m_index to key m_index + 1
    double m_start = 0.0;     // its inputs; the last segment also owns its end input
    double m_end = 0.0;
    bool m_last = false;
    Segment m_segment;
};

}  // namespace kthost::anim
