// The trail logic's curve and matrix sources over the host API: an animation curve node as an
// EditableTrailCurve, and matrix plugs read at a frame through MDGContext. Frames are in the
// current UI time unit, as the trail samples.
#pragma once

#include <trail/logic/TrailSources.h>

#include <maya/MFnAnimCurve.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MTime.h>

#include <vector>

namespace kt::trail {

MTime timeOfFrame(double frame);
double frameOf(const MTime& time);

/// The time of each frame in a list, kept while the list and the UI time unit stay the
/// same: a trail's curves are evaluated at the same frames, build after build, and making
/// a time of a frame costs about what evaluating a curve there does.
class FrameTimes {
  public:
    /// The times of frames[0 .. count), valid until the next call.
    const MTime* of(const double* frames, std::size_t count);

  private:
    std::vector<double> m_frames;
    std::vector<MTime> m_times;
    MTime::Unit m_unit = MTime::kInvalid;
};

/// One animation curve node; a null object is no curve (callers pass a null pointer then).
/// Lists of frames are turned into times through `times`, which may be shared by curves.
class AnimCurveSource : public EditableTrailCurve {
  public:
    AnimCurveSource(const MObject& curve, FrameTimes& times);

    void appendKeys(std::vector<CurveKey>& keys) const override;
    double evaluate(double frame) override;
    void evaluate(const double* frames, std::size_t count, double* values) override;
    std::optional<KeyTangents> tangentsAt(double frame) const override;
    void addKey(double frame, double value) override;
    std::optional<double> keyValueAt(double frame) const override;
    void setKeyValue(double frame, double value) override;
    void setTangent(double frame, bool inTangent, double angle, double weight) override;
    bool removeKey(double frame) override;

  private:
    std::optional<unsigned int> keyAt(double frame) const;
    KeyTangents tangentsOf(unsigned int index) const;

    MObject m_node;
    MFnAnimCurve m_curve;
    FrameTimes& m_times;
};

/// The six curves of a trail as sources, with the pointer arrays the logic takes.
class CurveSources {
  public:
    /// X, Y, Z, RX, RY, RZ; null objects where no curve drives the channel. The curves share
    /// `times` (kept by the caller from build to build) or, without one, times of their own.
    explicit CurveSources(const std::array<MObject, 6>& curves, FrameTimes* times = nullptr);
    CurveSources(const CurveSources&) = delete;
    CurveSources& operator=(const CurveSources&) = delete;
    std::array<TrailCurve*, 3> translate();
    std::array<TrailCurve*, 3> rotate();
    std::array<EditableTrailCurve*, 3> editableTranslate();

  private:
    FrameTimes m_ownTimes;
    std::array<std::optional<AnimCurveSource>, 6> m_sources;
};

/// The matrix value of a plug at a frame (through the graph at that time); the identity
/// when it cannot be read as matrix data.
Matrix4 matrixAt(const MPlug& plug, double frame);
/// The plug's value in the normal context.
Matrix4 matrixNow(const MPlug& plug);
/// The animated transform's three matrix plugs read at frames through MDGContext. Reads at
/// one frame in a row share one context, so the graph evaluates that frame once for them.
MatrixReader contextReader(const MPlug& world, const MPlug& parentInverse, const MPlug& parent);

}  // namespace kt::trail
