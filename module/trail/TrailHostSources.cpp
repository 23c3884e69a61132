// Host glue for the trail logic's curve and matrix sources.
#include "trail/TrailHostSources.h"

#include "plugin/AttributeBuilders.h"

#include <maya/MAngle.h>
#include <maya/MDGContext.h>
#include <maya/MFnMatrixData.h>

#include <algorithm>
#include <memory>

namespace kt::trail {

MTime timeOfFrame(double frame) { return MTime(frame, MTime::uiUnit()); }
double frameOf(const MTime& time) { return time.as(MTime::uiUnit()); }

const MTime* FrameTimes::of(const double* frames, std::size_t count) {
    const MTime::Unit unit = MTime::uiUnit();
    // The unit is compared as well as the frames because the same number is another time in
    // another unit: frame 24 is one second at 24 fps but 0.8 seconds at 30 fps. The size test
    // comes before std::equal, which would otherwise read past the end of a shorter m_frames.
    if (unit != m_unit || m_frames.size() != count || !std::equal(frames, frames + count, m_frames.begin())) {
        m_unit = unit;
        m_frames.assign(frames, frames + count);
        m_times.clear();
        m_times.reserve(count);
        for (std::size_t i = 0; i < count; ++i) m_times.emplace_back(frames[i], unit);
    }
    return m_times.data();
}

// m_curve is attached to m_node, so m_node has to stay declared before it. The times are held by
// reference and must outlive this source.
AnimCurveSource::AnimCurveSource(const MObject& curve, FrameTimes& times)
    : m_node(curve), m_curve(m_node), m_times(times) {}

// Finds only a key that lies at the frame; a frame between two keys gives no index. The methods
// that read or change a key by frame all go through here.
std::optional<unsigned int> AnimCurveSource::keyAt(double frame) const {
    unsigned int index = 0;
    if (!m_curve.find(timeOfFrame(frame), index)) return std::nullopt;
    return index;
}

KeyTangents AnimCurveSource::tangentsOf(unsigned int index) const {
    MAngle in, out;
    double inWeight = 1.0, outWeight = 1.0;
    m_curve.getTangent(index, in, inWeight, true);
    m_curve.getTangent(index, out, outWeight, false);
    // Angles leave in radians, the unit setTangent takes, so a tangent read here can be written
    // back unchanged.
    return {in.asRadians(), inWeight, out.asRadians(), outWeight};
}

void AnimCurveSource::appendKeys(std::vector<CurveKey>& keys) const {
    const unsigned int count = m_curve.numKeys();
    for (unsigned int i = 0; i < count; ++i) keys.push_back({frameOf(m_curve.time(i)), tangentsOf(i)});
}

double AnimCurveSource::evaluate(double frame) { return m_curve.evaluate(timeOfFrame(frame)); }

void AnimCurveSource::evaluate(const double* frames, std::size_t count, double* values) {
    // The pointer is used up within this call and not kept, since the next list given to the
    // shared FrameTimes may overwrite what it points to.
    const MTime* times = m_times.of(frames, count);
    for (std::size_t i = 0; i < count; ++i) values[i] = m_curve.evaluate(times[i]);
}

std::optional<KeyTangents> AnimCurveSource::tangentsAt(double frame) const {
    const std::optional<unsigned int> index = keyAt(frame);
    if (!index) return std::nullopt;
    return tangentsOf(*index);
}

void AnimCurveSource::addKey(double frame, double value) {
    // Both sides get the global tangent type, so the new key's tangents follow Maya's default
    // tangent settings until setTangent changes them.
    m_curve.addKey(timeOfFrame(frame), value, MFnAnimCurve::kTangentGlobal,
                   MFnAnimCurve::kTangentGlobal);
}

std::optional<double> AnimCurveSource::keyValueAt(double frame) const {
    const std::optional<unsigned int> index = keyAt(frame);
    if (!index) return std::nullopt;
    return m_curve.value(*index);
}

void AnimCurveSource::setKeyValue(double frame, double value) {
    // Without a key at the frame nothing happens; no key is created.
    if (const std::optional<unsigned int> index = keyAt(frame)) m_curve.setValue(*index, value);
}

void AnimCurveSource::setTangent(double frame, bool inTangent, double angle, double weight) {
    if (const std::optional<unsigned int> index = keyAt(frame))
        m_curve.setTangent(*index, MAngle(angle, MAngle::kRadians), weight, inTangent, nullptr, true);
}

bool AnimCurveSource::removeKey(double frame) {
    const std::optional<unsigned int> index = keyAt(frame);
    // False covers both cases: no key at the frame, and a removal that Maya refused.
    return index && m_curve.remove(*index) == MS::kSuccess;
}

CurveSources::CurveSources(const std::array<MObject, 6>& curves, FrameTimes* times) {
    // The sources keep a reference to whichever object is chosen here. When it is m_ownTimes, a
    // copied CurveSources would hold sources that refer to the times of the object it was copied
    // from.
    FrameTimes& shared = times ? *times : m_ownTimes;
    for (std::size_t c = 0; c < curves.size(); ++c)
        if (!curves[c].isNull()) m_sources[c].emplace(curves[c], shared);
}

std::array<TrailCurve*, 3> CurveSources::translate() {
    const auto e = editableTranslate();
    return {e[0], e[1], e[2]};
}

std::array<TrailCurve*, 3> CurveSources::rotate() {
    std::array<TrailCurve*, 3> out{};
    // Rotation channels sit at 3 to 5, so c = 1 reads m_sources[4], which is RY. The pointers lead
    // into m_sources and are valid only as long as this object; a channel without a curve stays
    // null.
    for (std::size_t c = 0; c < 3; ++c)
        if (m_sources[c + 3]) out[c] = &*m_sources[c + 3];
    return out;
}

std::array<EditableTrailCurve*, 3> CurveSources::editableTranslate() {
    std::array<EditableTrailCurve*, 3> out{};
    for (std::size_t c = 0; c < 3; ++c)
        if (m_sources[c]) out[c] = &*m_sources[c];
    return out;
}

namespace {

Matrix4 matrixIn(const MPlug& plug, MDGContext& context) {
    MObject data;
    if (plug.getValue(data, context) != MS::kSuccess || data.isNull()) return identityMatrix();
    MStatus status;
    MFnMatrixData fn(data, &status);
    if (status != MS::kSuccess) return identityMatrix();
    return rowMajor(fn.matrix());
}

}  // namespace

Matrix4 matrixAt(const MPlug& plug, double frame) {
    MDGContext context(timeOfFrame(frame));
    return matrixIn(plug, context);
}

Matrix4 matrixNow(const MPlug& plug) { return matrixIn(plug, MDGContext::fsNormal); }

MatrixReader contextReader(const MPlug& world, const MPlug& parentInverse, const MPlug& parent) {
    struct Reader {
        MPlug plugs[3];
        bool hasContext = false;
        double frame = 0.0;
        MDGContext context;
    };
    // The state is shared, so copies of the returned reader use one cached context, and a read at
    // a new frame through one copy replaces it for the others.
    auto reader = std::make_shared<Reader>();
    // The order has to match the values of MatrixInput, because the reader casts `which` straight
    // to an index into this array.
    reader->plugs[0] = world;
    reader->plugs[1] = parentInverse;
    reader->plugs[2] = parent;
    return [reader](MatrixInput which, double frame) {
        // hasContext is needed because frame starts at 0.0: a first read at frame 0 would
        // otherwise match it and use the default context, which is the current time and not frame
        // 0.
        if (!reader->hasContext || reader->frame != frame) {
            reader->context = MDGContext(timeOfFrame(frame));
            reader->frame = frame;
            reader->hasContext = true;
        }
        return matrixIn(reader->plugs[static_cast<int>(which)], reader->context);
    };
}

}  // namespace kt::trail
