#include <maya/MAngle.h>
#include <maya/MAnimUtil.h>
#include <maya/MDGModifier.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MObjectArray.h>
#include <maya/MTimeArray.h>

#include "anim/CurveNode.h"
#include "anim/CurveUnits.h"
#include "anim/TangentDefaults.h"
#include "anim/TimeNode.h"
#include "anim/logic/KeyRanges.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"
#include "foundation/Status.h"

#include <algorithm>
#include <cctype>
#include <cmath>

using namespace kthost;
using anim::Side;

namespace {

constexpr double kHalfPi = 1.57079632679489661923;

Side sideOf(bool isInTangent) {
    return isInTangent ? Side::In : Side::Out;
}

anim::TangentType modelType(MFnAnimCurve::TangentType type) {
    return static_cast<anim::TangentType>(type);
}

MFnAnimCurve::TangentType apiType(anim::TangentType type) {
    return static_cast<MFnAnimCurve::TangentType>(type);
}

bool isApiTangentType(MFnAnimCurve::TangentType type) {
    return type >= MFnAnimCurve::kTangentGlobal && type <= MFnAnimCurve::kTangentAuto;
}

MStatus statusOf(const anim::CurveStatus& status) {
    return status.ok() ? MStatus(MS::kSuccess) : MStatus(MS::kInvalidParameter);
}

// True when two of the inputs are the same key input.
bool repeats(std::vector<double> inputs) {
    std::sort(inputs.begin(), inputs.end());
    for (std::size_t i = 1; i < inputs.size(); ++i)
        if (anim::InputRange{inputs[i - 1], inputs[i - 1]}.contains(inputs[i])) return true;
    return false;
}

// A key of the attached curve, or a status saying why there is none.
template <typename T, typename Read>
T readKey(CurveNode* node, unsigned int index, MStatus* status, T fallback, Read read) {
    if (!node) return fallback;
    const anim::Curve& curve = node->curve();
    if (index >= curve.numKeys()) {
        setStatus(status, MS::kInvalidParameter);
        return fallback;
    }
    setStatus(status, MS::kSuccess);
    return read(curve.keys()[index]);
}

// The curve name the package gives a curve made for a plug: "node_attribute".
std::string curveNameFor(Node& node, const PlugPath& path) {
    std::string name = node.name() + "_" + attributePathName(path, true);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

// The output unit a plug needs of a curve driving it, or false when no curve can.
bool animatableUnit(const PlugPath& path, UnitKind& unit) {
    const Attribute& a = *path.attribute;
    const bool numeric = a.kind == AttributeKind::Numeric || a.kind == AttributeKind::Enum ||
                         a.kind == AttributeKind::Unit;
    if (!numeric || a.isCompound() || path.isWholeArray() || !path.isSpecific() || !a.writable ||
        !Value(a.valueType).isScalar() || a.unit == UnitKind::Time)
        return false;
    unit = a.unit;
    return true;
}

MFnAnimCurve::AnimCurveType typeForUnit(UnitKind unit, bool timeInput) {
    switch (unit) {
        case UnitKind::Distance:
            return timeInput ? MFnAnimCurve::kAnimCurveTL : MFnAnimCurve::kAnimCurveUL;
        case UnitKind::Angle:
            return timeInput ? MFnAnimCurve::kAnimCurveTA : MFnAnimCurve::kAnimCurveUA;
        default:
            return timeInput ? MFnAnimCurve::kAnimCurveTU : MFnAnimCurve::kAnimCurveUU;
    }
}

}  // namespace

CurveNode* MFnAnimCurve::curveNode(MStatus* status) const {
    if (m_object.impl() != m_curveOf) {
        m_curveOf = m_object.impl();
        m_curve = curveNodeOf(m_object);
    }
    CurveNode* node = m_curve;
    setStatus(status, node ? MS::kSuccess : MS::kInvalidParameter);
    return node;
}

MFnAnimCurve::MFnAnimCurve(const MPlug& plug, MStatus* status) {
    MObjectArray curves;
    MAnimUtil::findAnimation(plug, curves);
    if (curves.length() == 1) {
        attach(curves[0], status);
    } else {
        setStatus(status, MS::kInvalidParameter);
    }
}

// ---- creation ----------------------------------------------------------------------------

MObject MFnAnimCurve::create(const MPlug& plug, MDGModifier* modifier, MStatus* status) {
    UnitKind unit;
    if (plug.isNull() || !animatableUnit(pathOf(plug), unit)) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    return create(plug, typeForUnit(unit, true), modifier, status);
}

MObject MFnAnimCurve::create(const MPlug& plug, AnimCurveType type, MDGModifier* modifier,
                             MStatus* status) {
    Node* node = nodeOf(plug.node());
    const PlugPath path = pathOf(plug);
    const CurveKind* kind = curveKindOf(type);
    UnitKind unit;
    if (!node || !node->alive() || path.isNull() || !kind || !animatableUnit(path, unit) ||
        unit != kind->output || Graph::instance().isDestination(*node, path)) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    const std::string name = curveNameFor(*node, path);
    MObject curve = create(type, modifier, status);
    if (curve.isNull()) return curve;
    Node* time = kind->timeInput ? defaultTimeNode() : nullptr;
    if (modifier) {
        modifier->renameNode(curve, MString(name));
        if (time)
            modifier->connect(MPlug(time->asMObject(), TimeNode::outTime),
                              MPlug(curve, kind->input));
        modifier->connect(MPlug(curve, kind->outputAttr), plug);
    } else {
        Graph& graph = Graph::instance();
        Node& c = *nodeOf(curve);
        graph.renameNode(c, name, nullptr);
        if (time)
            graph.connect(*time, PlugPath(sharedAs<Attribute>(TimeNode::outTime)), c,
                          PlugPath(sharedAs<Attribute>(kind->input)), false, nullptr);
        graph.connect(c, PlugPath(sharedAs<Attribute>(kind->outputAttr)), *node, path, false,
                      nullptr);
    }
    m_object = curve;
    return curve;
}

MObject MFnAnimCurve::create(const MObject& node, const MObject& attribute, MDGModifier* modifier,
                             MStatus* status) {
    return create(MPlug(node, attribute), modifier, status);
}

MObject MFnAnimCurve::create(const MObject& node, const MObject& attribute, AnimCurveType type,
                             MDGModifier* modifier, MStatus* status) {
    return create(MPlug(node, attribute), type, modifier, status);
}

MObject MFnAnimCurve::create(AnimCurveType type, MDGModifier* modifier, MStatus* status) {
    const CurveKind* kind = curveKindOf(type);
    if (!kind) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    MObject curve;
    if (modifier) {
        curve = modifier->createNode(MString(kind->typeName), status);
    } else {
        NodePtr node = Graph::instance().createNode(
            *NodeTypeRegistry::instance().find(kind->typeName), "", status);
        if (node) curve = node->asMObject();
    }
    m_object = curve;
    return curve;
}

// ---- the curve ---------------------------------------------------------------------------

MFnAnimCurve::AnimCurveType MFnAnimCurve::animCurveType(MStatus* status) const {
    CurveNode* node = curveNode(status);
    return node ? node->kind().curveType : kAnimCurveUnknown;
}

MFnAnimCurve::AnimCurveType MFnAnimCurve::timedAnimCurveTypeForPlug(MPlug& plug,
                                                                    MStatus* status) const {
    UnitKind unit;
    const bool ok = !plug.isNull() && animatableUnit(pathOf(plug), unit);
    setStatus(status, ok ? MS::kSuccess : MS::kInvalidParameter);
    return ok ? typeForUnit(unit, true) : kAnimCurveUnknown;
}

MFnAnimCurve::AnimCurveType MFnAnimCurve::unitlessAnimCurveTypeForPlug(MPlug& plug,
                                                                       MStatus* status) const {
    UnitKind unit;
    const bool ok = !plug.isNull() && animatableUnit(pathOf(plug), unit);
    setStatus(status, ok ? MS::kSuccess : MS::kInvalidParameter);
    return ok ? typeForUnit(unit, false) : kAnimCurveUnknown;
}

bool MFnAnimCurve::isTimeInput(MStatus* status) const {
    CurveNode* node = curveNode(status);
    return node && node->kind().timeInput;
}

bool MFnAnimCurve::isUnitlessInput(MStatus* status) const {
    CurveNode* node = curveNode(status);
    return node && !node->kind().timeInput;
}

bool MFnAnimCurve::isStatic(MStatus* status) const {
    CurveNode* node = curveNode(status);
    return !node || node->curve().isStatic();
}

unsigned int MFnAnimCurve::numKeys(MStatus* status) const {
    CurveNode* node = curveNode(status);
    return node ? static_cast<unsigned int>(node->curve().numKeys()) : 0;
}

unsigned int MFnAnimCurve::numKeyframes(MStatus* status) const {
    return numKeys(status);
}

// ---- evaluation --------------------------------------------------------------------------

double MFnAnimCurve::evaluate(const MTime& atTime, MStatus* status) const {
    double value = 0.0;
    MStatus s = evaluate(atTime, value);
    setStatus(status, s);
    return value;
}

MStatus MFnAnimCurve::evaluate(const MTime& atTime, double& value) const {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    if (!node->kind().timeInput) return MS::kInvalidParameter;
    value = node->evaluate(inputOfTime(atTime));
    return MS::kSuccess;
}

MStatus MFnAnimCurve::evaluate(const double& atUnitlessInput, double& value) const {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    if (node->kind().timeInput) return MS::kInvalidParameter;
    value = node->evaluate(atUnitlessInput);
    return MS::kSuccess;
}

// ---- keys --------------------------------------------------------------------------------

namespace {

// Adds a key at `input` with the types given (Global resolved to the defaults).
anim::CurveResult<std::size_t> addResolved(anim::Curve& curve, double input, double value,
                                           MFnAnimCurve::TangentType in,
                                           MFnAnimCurve::TangentType out) {
    if (!isApiTangentType(in) || !isApiTangentType(out))
        return anim::CurveStatus{anim::CurveError::InvalidType, "not a tangent type"};
    return curve.addKey(input, value, resolveGlobal(modelType(in), Side::In),
                        resolveGlobal(modelType(out), Side::Out));
}

unsigned int addKeyAt(CurveNode* node, bool timeInput, double input, double value,
                      MFnAnimCurve::TangentType in, MFnAnimCurve::TangentType out,
                      MAnimCurveChange* change, MStatus* status) {
    if (!node) return 0;
    if (node->kind().timeInput != timeInput) {
        setStatus(status, MS::kInvalidParameter);
        return 0;
    }
    std::size_t index = 0;
    const anim::CurveStatus s = node->edit(CurveEdit::Keys, change, [&](anim::Curve& curve) {
        const auto added = addResolved(curve, input, value, in, out);
        if (added.ok()) index = added.value();
        return added.status();
    });
    setStatus(status, statusOf(s));
    return static_cast<unsigned int>(index);
}

// Sets the value of the key at `input`, or adds one there.
anim::CurveStatus keyframe(anim::Curve& curve, double input, double value, bool setTypes,
                           MFnAnimCurve::TangentType in, MFnAnimCurve::TangentType out) {
    const auto found = curve.find(input);
    if (!found.ok()) return addResolved(curve, input, value, in, out).status();
    anim::Curve edited = curve;
    anim::CurveStatus s = edited.setValue(found.value(), value);
    if (s.ok() && setTypes) {
        if (!isApiTangentType(in) || !isApiTangentType(out))
            return {anim::CurveError::InvalidType, "not a tangent type"};
        edited.setTangentType(found.value(), Side::In, resolveGlobal(modelType(in), Side::In));
        edited.setTangentType(found.value(), Side::Out, resolveGlobal(modelType(out), Side::Out));
    }
    if (s.ok()) curve = std::move(edited);
    return s;
}

}  // namespace

unsigned int MFnAnimCurve::addKey(MTime time, double value, TangentType tangentInType,
                                  TangentType tangentOutType, MAnimCurveChange* change,
                                  MStatus* status) {
    return addKeyAt(curveNode(status), true, inputOfTime(time), value, tangentInType,
                    tangentOutType, change, status);
}

unsigned int MFnAnimCurve::addKey(double unitlessInput, double value, TangentType tangentInType,
                                  TangentType tangentOutType, MAnimCurveChange* change,
                                  MStatus* status) {
    return addKeyAt(curveNode(status), false, unitlessInput, value, tangentInType, tangentOutType,
                    change, status);
}

MStatus MFnAnimCurve::addKeyframe(MTime time, double value, MAnimCurveChange* change) {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    if (!node->kind().timeInput) return MS::kInvalidParameter;
    return statusOf(node->edit(CurveEdit::Keys, change, [&](anim::Curve& curve) {
        return keyframe(curve, inputOfTime(time), value, false, kTangentGlobal, kTangentGlobal);
    }));
}

MStatus MFnAnimCurve::addKeyframe(MTime time, double value, TangentType tangentInType,
                                  TangentType tangentOutType, MAnimCurveChange* change) {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    if (!node->kind().timeInput) return MS::kInvalidParameter;
    return statusOf(node->edit(CurveEdit::Keys, change, [&](anim::Curve& curve) {
        return keyframe(curve, inputOfTime(time), value, true, tangentInType, tangentOutType);
    }));
}

MStatus MFnAnimCurve::addKeys(MTimeArray* times, MDoubleArray* values, TangentType tangentInType,
                              TangentType tangentOutType, bool keepExistingKeys,
                              MAnimCurveChange* change) {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    if (!times || !values || times->length() != values->length() || !node->kind().timeInput ||
        !isApiTangentType(tangentInType) || !isApiTangentType(tangentOutType))
        return MS::kInvalidParameter;
    std::vector<double> inputs;
    for (const MTime& t : *times) inputs.push_back(inputOfTime(t));
    if (repeats(inputs)) return MS::kInvalidParameter;
    return statusOf(node->edit(CurveEdit::Keys, change, [&](anim::Curve& curve) {
        anim::Curve edited = curve;
        if (!keepExistingKeys && !inputs.empty()) {
            const auto [low, high] = std::minmax_element(inputs.begin(), inputs.end());
            for (std::size_t k = edited.numKeys(); k-- > 0;) {
                const double x = edited.keys()[k].input;
                if (x >= *low && x <= *high) edited.removeKey(k);
            }
        }
        for (unsigned int i = 0; i < inputs.size(); ++i) {
            const anim::CurveStatus s =
                keyframe(edited, inputs[i], (*values)[i], false, tangentInType, tangentOutType);
            if (!s.ok()) return s;
        }
        curve = std::move(edited);
        return anim::CurveStatus();
    }));
}

MStatus MFnAnimCurve::remove(unsigned int index, MAnimCurveChange* change) {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    return statusOf(node->edit(CurveEdit::Keys, change,
                               [&](anim::Curve& curve) { return curve.removeKey(index); }));
}

bool MFnAnimCurve::find(MTime time, unsigned int& index, MStatus* status) const {
    CurveNode* node = curveNode(status);
    if (!node || !node->kind().timeInput) {
        setStatus(status, MS::kInvalidParameter);
        return false;
    }
    const auto found = node->curve().find(inputOfTime(time));
    if (found.ok()) index = static_cast<unsigned int>(found.value());
    return found.ok();
}

bool MFnAnimCurve::find(double unitlessInput, unsigned int& index, MStatus* status) const {
    CurveNode* node = curveNode(status);
    if (!node || node->kind().timeInput) {
        setStatus(status, MS::kInvalidParameter);
        return false;
    }
    const auto found = node->curve().find(unitlessInput);
    if (found.ok()) index = static_cast<unsigned int>(found.value());
    return found.ok();
}

unsigned int MFnAnimCurve::findClosest(MTime time, MStatus* status) const {
    CurveNode* node = curveNode(status);
    if (!node) return 0;
    const auto found = node->curve().findClosest(inputOfTime(time));
    setStatus(status, found.ok() && node->kind().timeInput ? MS::kSuccess : MS::kFailure);
    return static_cast<unsigned int>(found.valueOr(0));
}

unsigned int MFnAnimCurve::findClosest(double unitlessInput, MStatus* status) const {
    CurveNode* node = curveNode(status);
    if (!node) return 0;
    const auto found = node->curve().findClosest(unitlessInput);
    setStatus(status, found.ok() && !node->kind().timeInput ? MS::kSuccess : MS::kFailure);
    return static_cast<unsigned int>(found.valueOr(0));
}

MTime MFnAnimCurve::time(unsigned int index, MStatus* status) const {
    return readKey(curveNode(status), index, status, MTime(),
                   [](const anim::Key& k) { return timeOfInput(k.input); });
}

double MFnAnimCurve::unitlessInput(unsigned int index, MStatus* status) const {
    return readKey(curveNode(status), index, status, 0.0,
                   [](const anim::Key& k) { return k.input; });
}

double MFnAnimCurve::value(unsigned int index, MStatus* status) const {
    return readKey(curveNode(status), index, status, 0.0,
                   [](const anim::Key& k) { return k.value; });
}

MStatus MFnAnimCurve::setValue(unsigned int index, double value, MAnimCurveChange* change) {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    return statusOf(node->edit(CurveEdit::Keys, change,
                               [&](anim::Curve& curve) { return curve.setValue(index, value); }));
}

MStatus MFnAnimCurve::setTime(unsigned int index, MTime time, MAnimCurveChange* change) {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    if (!node->kind().timeInput) return MS::kInvalidParameter;
    return statusOf(node->edit(CurveEdit::Keys, change, [&](anim::Curve& curve) {
        return curve.setInput(index, inputOfTime(time));
    }));
}

MStatus MFnAnimCurve::setUnitlessInput(unsigned int index, double unitlessInput,
                                       MAnimCurveChange* change) {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    if (node->kind().timeInput) return MS::kInvalidParameter;
    return statusOf(node->edit(CurveEdit::Keys, change, [&](anim::Curve& curve) {
        return curve.setInput(index, unitlessInput);
    }));
}

bool MFnAnimCurve::isBreakdown(unsigned int index, MStatus* status) const {
    return readKey(curveNode(status), index, status, false,
                   [](const anim::Key& k) { return k.breakdown; });
}

MStatus MFnAnimCurve::setIsBreakdown(unsigned int index, bool isBreakdown,
                                     MAnimCurveChange* change) {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    return statusOf(node->edit(CurveEdit::Keys, change, [&](anim::Curve& curve) {
        return curve.setBreakdown(index, isBreakdown);
    }));
}

// ---- tangents ----------------------------------------------------------------------------

MFnAnimCurve::TangentType MFnAnimCurve::inTangentType(unsigned int index, MStatus* status) const {
    return readKey(curveNode(status), index, status, kTangentGlobal,
                   [](const anim::Key& k) { return apiType(k.inType); });
}

MFnAnimCurve::TangentType MFnAnimCurve::outTangentType(unsigned int index, MStatus* status) const {
    return readKey(curveNode(status), index, status, kTangentGlobal,
                   [](const anim::Key& k) { return apiType(k.outType); });
}

namespace {

MStatus setType(CurveNode* node, unsigned int index, Side side, MFnAnimCurve::TangentType type,
                MAnimCurveChange* change) {
    if (!isApiTangentType(type)) return MS::kInvalidParameter;
    return statusOf(node->edit(CurveEdit::Keys, change, [&](anim::Curve& curve) {
        return curve.setTangentType(index, side, resolveGlobal(modelType(type), side));
    }));
}

// The tangent as a vector in user-interface units.
anim::TangentVector uiTangent(CurveNode& node, const anim::Key& key, Side side) {
    const CurveUnits units = CurveUnits::of(node.kind());
    const anim::TangentVector& t = key.tangent(side);
    return {t.x * units.input, t.y * units.value};
}

MStatus setUiVector(CurveNode& node, unsigned int index, Side side, anim::TangentVector ui,
                    MAnimCurveChange* change) {
    const CurveUnits units = CurveUnits::of(node.kind());
    const anim::TangentVector internal{ui.x / units.input, ui.y / units.value};
    return statusOf(node.edit(CurveEdit::Keys, change, [&](anim::Curve& curve) {
        return curve.setTangentVector(index, side, internal);
    }));
}

}  // namespace

MStatus MFnAnimCurve::setInTangentType(unsigned int index, TangentType tangentType,
                                       MAnimCurveChange* change) {
    MStatus status;
    CurveNode* node = curveNode(&status);
    return node ? setType(node, index, Side::In, tangentType, change) : status;
}

MStatus MFnAnimCurve::setOutTangentType(unsigned int index, TangentType tangentType,
                                        MAnimCurveChange* change) {
    MStatus status;
    CurveNode* node = curveNode(&status);
    return node ? setType(node, index, Side::Out, tangentType, change) : status;
}

MStatus MFnAnimCurve::getTangent(unsigned int index, float& x, float& y, bool isInTangent) const {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    if (index >= node->curve().numKeys()) return MS::kInvalidParameter;
    const anim::TangentVector t =
        uiTangent(*node, node->curve().keys()[index], sideOf(isInTangent));
    x = static_cast<float>(t.x);
    y = static_cast<float>(t.y);
    return MS::kSuccess;
}

MStatus MFnAnimCurve::getTangent(unsigned int index, MAngle& angle, double& weight,
                                 bool isInTangent) const {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    if (index >= node->curve().numKeys()) return MS::kInvalidParameter;
    const CurveUnits units = CurveUnits::of(node->kind());
    const anim::TangentAngle ui =
        node->scaledTangentAngle(index, sideOf(isInTangent), units.input, units.value);
    angle = MAngle(ui.angle, MAngle::kRadians);
    weight = ui.weight;
    return MS::kSuccess;
}

MStatus MFnAnimCurve::setTangent(unsigned int index, float x, float y, bool isInTangent,
                                 MAnimCurveChange* change, bool convertUnits) {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    if (convertUnits) return setUiVector(*node, index, sideOf(isInTangent), {x, y}, change);
    return statusOf(node->edit(CurveEdit::Keys, change, [&](anim::Curve& curve) {
        return curve.setTangentVector(index, sideOf(isInTangent), {x, y});
    }));
}

MStatus MFnAnimCurve::setTangent(unsigned int index, const MAngle& angle, double weight,
                                 bool isInTangent, MAnimCurveChange* change, bool convertUnits) {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    const double radians = angle.asRadians();
    const Side side = sideOf(isInTangent);
    if (!convertUnits) {
        return statusOf(node->edit(CurveEdit::Keys, change, [&](anim::Curve& curve) {
            return curve.setTangentAngle(index, side, {radians, weight});
        }));
    }
    const bool weighted = node->curve().isWeighted();
    if (!std::isfinite(radians) || std::fabs(radians) > kHalfPi ||
        (weighted && !(std::isfinite(weight) && weight > 0)))
        return MS::kInvalidParameter;
    const double length = weighted ? weight : 1.0;
    return setUiVector(*node, index, side,
                       {std::max(0.0, length * std::cos(radians)), length * std::sin(radians)},
                       change);
}

MStatus MFnAnimCurve::setAngle(unsigned int index, const MAngle& angle, bool isInTangent,
                               MAnimCurveChange* change) {
    MAngle current;
    double weight = 1.0;
    MStatus status = getTangent(index, current, weight, isInTangent);
    return status ? setTangent(index, angle, weight, isInTangent, change) : status;
}

MStatus MFnAnimCurve::setWeight(unsigned int index, double weight, bool isInTangent,
                                MAnimCurveChange* change) {
    MAngle angle;
    double current = 1.0;
    MStatus status = getTangent(index, angle, current, isInTangent);
    return status ? setTangent(index, angle, weight, isInTangent, change) : status;
}

bool MFnAnimCurve::tangentsLocked(unsigned int index, MStatus* status) const {
    return readKey(curveNode(status), index, status, false,
                   [](const anim::Key& k) { return k.tangentsLocked; });
}

MStatus MFnAnimCurve::setTangentsLocked(unsigned int index, bool locked, MAnimCurveChange* change) {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    return statusOf(node->edit(CurveEdit::Keys, change, [&](anim::Curve& curve) {
        return curve.setTangentsLocked(index, locked);
    }));
}

bool MFnAnimCurve::weightsLocked(unsigned int index, MStatus* status) const {
    return readKey(curveNode(status), index, status, false,
                   [](const anim::Key& k) { return k.weightsLocked; });
}

MStatus MFnAnimCurve::setWeightsLocked(unsigned int index, bool locked, MAnimCurveChange* change) {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    return statusOf(node->edit(CurveEdit::Keys, change, [&](anim::Curve& curve) {
        return curve.setWeightsLocked(index, locked);
    }));
}

// ---- curve settings ----------------------------------------------------------------------

bool MFnAnimCurve::isWeighted(MStatus* status) const {
    CurveNode* node = curveNode(status);
    return node && node->curve().isWeighted();
}

MStatus MFnAnimCurve::setIsWeighted(bool isWeighted, MAnimCurveChange* change) {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    return statusOf(node->edit(CurveEdit::Settings, change, [&](anim::Curve& curve) {
        curve.setWeighted(isWeighted);
        return anim::CurveStatus();
    }));
}

MFnAnimCurve::InfinityType MFnAnimCurve::preInfinityType(MStatus* status) const {
    CurveNode* node = curveNode(status);
    return node ? static_cast<InfinityType>(node->curve().preInfinity()) : kConstant;
}

MFnAnimCurve::InfinityType MFnAnimCurve::postInfinityType(MStatus* status) const {
    CurveNode* node = curveNode(status);
    return node ? static_cast<InfinityType>(node->curve().postInfinity()) : kConstant;
}

MStatus MFnAnimCurve::setPreInfinityType(InfinityType infinityType, MAnimCurveChange* change) {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    return statusOf(node->edit(CurveEdit::Settings, change, [&](anim::Curve& curve) {
        return curve.setPreInfinity(static_cast<anim::InfinityType>(infinityType));
    }));
}

MStatus MFnAnimCurve::setPostInfinityType(InfinityType infinityType, MAnimCurveChange* change) {
    MStatus status;
    CurveNode* node = curveNode(&status);
    if (!node) return status;
    return statusOf(node->edit(CurveEdit::Settings, change, [&](anim::Curve& curve) {
        return curve.setPostInfinity(static_cast<anim::InfinityType>(infinityType));
    }));
}
