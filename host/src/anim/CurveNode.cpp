/*
 * Builds the animation curve node types and keeps each node's curve model in step with its key
 * attributes. Registration creates the shared attributes on the abstract base first, because each
 * kind then declares them as affecting its own output. Afterwards data flows two ways. A change
 * made from outside only marks the model stale, and the next call to curve() rereads it from the
 * attributes; an edit through the node changes the model first, writes it to the attributes,
 * dirties the keys and reports the edit.
 */
#include "anim/CurveNode.h"

#include "anim/CurveStorage.h"
#include "dg/AttributeAccess.h"
#include "dg/BuiltinTypes.h"
#include "dg/PlugAccess.h"

#include <maya/MDataBlock.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MPlug.h>

#include <algorithm>
#include <cmath>

namespace kthost {

MObject CurveNode::weightedTangents, CurveNode::preInfinity, CurveNode::postInfinity;
MObject CurveNode::keyTanLocked, CurveNode::keyWeightLocked, CurveNode::keyBreakdown;
MObject CurveNode::keyTanInX, CurveNode::keyTanInY, CurveNode::keyTanOutX, CurveNode::keyTanOutY;
MObject CurveNode::keyTanInType, CurveNode::keyTanOutType;

namespace {

constexpr const char* kBaseTypeName = "animCurve";
// The abstract base takes the block number itself and the curve kinds add 1 to 6, so animCurveTL
// gets 0x414E4301.
constexpr unsigned int kTypeIdBlock = 0x414E4300;  // host built-in types: "ANC" + n

// Leaves the attribute handles null; initializeKind fills them in when the type is registered.
CurveKind describe(const char* typeName, MFn::Type apiType, MFnAnimCurve::AnimCurveType type,
                   bool timeInput, UnitKind output, unsigned int typeId) {
    CurveKind kind;
    kind.typeName = typeName;
    kind.apiType = apiType;
    kind.curveType = type;
    kind.timeInput = timeInput;
    kind.output = output;
    kind.typeId = typeId;
    return kind;
}

// Nodes, type creators and initializers all keep pointers or references into this list, so it must
// not grow, shrink or be reordered once registration has begun. It is not const because
// initializeKind stores the created attributes in it.
std::vector<CurveKind>& kinds() {
    static std::vector<CurveKind> list = {
        describe("animCurveTL", MFn::kAnimCurveTimeToDistance, MFnAnimCurve::kAnimCurveTL, true,
                 UnitKind::Distance, kTypeIdBlock + 1),
        describe("animCurveTA", MFn::kAnimCurveTimeToAngular, MFnAnimCurve::kAnimCurveTA, true,
                 UnitKind::Angle, kTypeIdBlock + 2),
        describe("animCurveTU", MFn::kAnimCurveTimeToUnitless, MFnAnimCurve::kAnimCurveTU, true,
                 UnitKind::None, kTypeIdBlock + 3),
        describe("animCurveUL", MFn::kAnimCurveUnitlessToDistance, MFnAnimCurve::kAnimCurveUL,
                 false, UnitKind::Distance, kTypeIdBlock + 4),
        describe("animCurveUA", MFn::kAnimCurveUnitlessToAngular, MFnAnimCurve::kAnimCurveUA, false,
                 UnitKind::Angle, kTypeIdBlock + 5),
        describe("animCurveUU", MFn::kAnimCurveUnitlessToUnitless, MFnAnimCurve::kAnimCurveUU,
                 false, UnitKind::None, kTypeIdBlock + 6),
    };
    return list;
}

// A double-valued attribute in the output's unit.
MObject valueAttribute(const char* longName, const char* shortName, UnitKind unit) {
    switch (unit) {
        case UnitKind::Distance:
            return MFnUnitAttribute().create(longName, shortName, MFnUnitAttribute::kDistance, 0.0);
        case UnitKind::Angle:
            return MFnUnitAttribute().create(longName, shortName, MFnUnitAttribute::kAngle, 0.0);
        default:
            return MFnNumericAttribute().create(longName, shortName, MFnNumericData::kDouble, 0.0);
    }
}

MObject inputAttribute(const char* longName, const char* shortName, bool time) {
    return time ? MFnUnitAttribute().create(longName, shortName, MFnUnitAttribute::kTime, 0.0)
                : MFnNumericAttribute().create(longName, shortName, MFnNumericData::kDouble, 0.0);
}

// The value given here is what a missing array element stands for. It has to agree with the
// fallback readKey uses for the same attribute, since writeStoredCurve leaves many default
// elements out.
MObject perKey(const char* longName, const char* shortName, MFnNumericData::Type type,
               double value) {
    MFnNumericAttribute fn;
    MObject a = fn.create(longName, shortName, type, value);
    fn.setArray(true);
    return a;
}

// The field numbers skip 2. storedInfinity accepts exactly these five and reads other numbers as
// constant, so a field added here needs a case there too.
MObject infinityAttribute(const char* longName, const char* shortName) {
    MFnEnumAttribute fn;
    MObject a = fn.create(longName, shortName, 0);
    fn.addField("Constant", 0);
    fn.addField("Linear", 1);
    fn.addField("Cycle", 3);
    fn.addField("Cycle with Offset", 4);
    fn.addField("Oscillate", 5);
    return a;
}

// Holds addresses rather than copies, because the objects are still null when this array is set up
// and get their values only in initializeBase.
const MObject* const kSharedAttributes[] = {
    &CurveNode::weightedTangents, &CurveNode::preInfinity,     &CurveNode::postInfinity,
    &CurveNode::keyTanLocked,     &CurveNode::keyWeightLocked, &CurveNode::keyBreakdown,
    &CurveNode::keyTanInX,        &CurveNode::keyTanInY,       &CurveNode::keyTanOutX,
    &CurveNode::keyTanOutY,       &CurveNode::keyTanInType,    &CurveNode::keyTanOutType,
};

MStatus initializeBase() {
    CurveNode::weightedTangents =
        MFnNumericAttribute().create("weightedTangents", "wgt", MFnNumericData::kBoolean, 0);
    CurveNode::preInfinity = infinityAttribute("preInfinity", "pre");
    CurveNode::postInfinity = infinityAttribute("postInfinity", "pst");
    CurveNode::keyTanLocked = perKey("keyTanLocked", "ktl", MFnNumericData::kBoolean, 1);
    CurveNode::keyWeightLocked = perKey("keyWeightLocked", "kwl", MFnNumericData::kBoolean, 1);
    CurveNode::keyBreakdown = perKey("keyBreakdown", "kbd", MFnNumericData::kBoolean, 0);
    CurveNode::keyTanInX = perKey("keyTanInX", "kix", MFnNumericData::kDouble, 1);
    CurveNode::keyTanInY = perKey("keyTanInY", "kiy", MFnNumericData::kDouble, 0);
    CurveNode::keyTanOutX = perKey("keyTanOutX", "kox", MFnNumericData::kDouble, 1);
    CurveNode::keyTanOutY = perKey("keyTanOutY", "koy", MFnNumericData::kDouble, 0);
    const double clamped = MFnAnimCurve::kTangentClamped;
    CurveNode::keyTanInType = perKey("keyTanInType", "kit", MFnNumericData::kShort, clamped);
    CurveNode::keyTanOutType = perKey("keyTanOutType", "kot", MFnNumericData::kShort, clamped);
    for (const MObject* a : kSharedAttributes) {
        MStatus status = MPxNode::addAttribute(*a);
        if (!status) return status;
    }
    return MS::kSuccess;
}

// input and output, then the keys compound:
//   keyTimeValue (ktv) [array]      keyInputValue (kiv) [array] on unitless-input curves
//     keyTime (kt)                    keyInput (ki)
//     keyValue (kv)                   keyValue (kv)
MStatus initializeKind(CurveKind& kind) {
    kind.input = inputAttribute("input", "i", kind.timeInput);
    kind.outputAttr = valueAttribute("output", "o", kind.output);
    MFnAttribute out(kind.outputAttr);
    // The output is always computed from the keys, so it can neither be set nor saved with the
    // scene.
    out.setWritable(false);
    out.setStorable(false);
    kind.keyInput = kind.timeInput ? inputAttribute("keyTime", "kt", true)
                                   : inputAttribute("keyInput", "ki", false);
    kind.keyValue = valueAttribute("keyValue", "kv", kind.output);
    MFnCompoundAttribute keys;
    kind.keys =
        kind.timeInput ? keys.create("keyTimeValue", "ktv") : keys.create("keyInputValue", "kiv");
    // The order of the children matters: the storage code reaches them by position, 0 for the
    // input and 1 for the value.
    keys.addChild(kind.keyInput);
    keys.addChild(kind.keyValue);
    keys.setArray(true);
    // The attributes have to belong to the type before attributeAffects may name them below.
    for (const MObject* a : {&kind.input, &kind.outputAttr, &kind.keys}) {
        MStatus status = MPxNode::addAttribute(*a);
        if (!status) return status;
    }
    MPxNode::attributeAffects(kind.input, kind.outputAttr);
    MPxNode::attributeAffects(kind.keys, kind.outputAttr);
    // The shared attributes live on the base type, but each kind has its own output, so the
    // relation is declared once per kind.
    for (const MObject* a : kSharedAttributes) MPxNode::attributeAffects(*a, kind.outputAttr);
    return MS::kSuccess;
}

// Which key attribute a plug belongs to: settings, keys, or none of them.
bool isKeyAttribute(const CurveKind& kind, const Attribute& top, CurveEdit& what) {
    // Attributes are compared by identity and only at the top level. A plug on a child such as
    // keyValue matches because the caller passes the outermost attribute of its chain.
    if (&top == attributeOf(CurveNode::weightedTangents) ||
        &top == attributeOf(CurveNode::preInfinity) ||
        &top == attributeOf(CurveNode::postInfinity)) {
        what = CurveEdit::Settings;
        return true;
    }
    // Set before the tests, so it reads Keys even when the result is false; callers must go by the
    // return value.
    what = CurveEdit::Keys;
    if (&top == attributeOf(kind.keys)) return true;
    for (const MObject* a : kSharedAttributes)
        if (&top == attributeOf(*a)) return true;
    return false;
}

bool sameInput(double a, double b) {
    return std::fabs(a - b) <= anim::kInputResolution * std::max({1.0, std::fabs(a), std::fabs(b)});
}

}  // namespace

// The pointer stays valid for the life of the program, but its attribute handles are null until
// registerCurveTypes has run.
const CurveKind* curveKindOf(MFnAnimCurve::AnimCurveType type) {
    for (const CurveKind& k : kinds())
        if (k.curveType == type) return &k;
    return nullptr;
}

void CurveNode::attributeChanged(Node& node, const PlugPath& path, int message) {
    const int changes =
        kMsgAttributeSet | kMsgAttributeArrayRemoved | kMsgConnectionMade | kMsgConnectionBroken;
    // The message is tested first, so other kinds of message do not even look up the curve node.
    CurveNode* self = (message & changes) ? curveNodeOf(node) : nullptr;
    CurveEdit what;
    if (!self || !isKeyAttribute(self->kind(), *path.attribute->chain().front(), what)) return;
    // Only the flag is set here. Several attributes set in a row, with no read in between,
    // therefore cost a single reread.
    self->m_stale = true;
    reportCurveEdit(node, what);
}

MStatus CurveNode::compute(const MPlug& plug, MDataBlock& data) {
    if (plug != m_kind->outputAttr) return MS::kUnknownParameter;
    MDataHandle in = data.inputValue(m_kind->input);
    // Key inputs of time curves are held in seconds, so the time is converted whatever its unit:
    // frame 12 at 24 frames per second evaluates at 0.5.
    const double input = m_kind->timeInput ? in.asTime().as(MTime::kSeconds) : in.asDouble();
    data.outputValue(m_kind->outputAttr).set(evaluate(input));
    data.setClean(plug);
    return MS::kSuccess;
}

anim::TangentAngle CurveNode::scaledTangentAngle(std::size_t index, anim::Side side,
                                              double inputUnit, double valueUnit) {
    // This call has to come first: on a stale node it rereads the curve and empties the cached
    // angles, which the size test below then notices.
    const anim::Curve& model = curve();
    // The cache serves one pair of units at a time. After a curve change it is empty, so its size
    // differs from the key count and it is rebuilt with nothing known.
    if (m_scaledAngles.size() != model.numKeys() || m_scaledUnits[0] != inputUnit ||
        m_scaledUnits[1] != valueUnit) {
        m_scaledAngles.assign(model.numKeys(), ScaledAngles{});
        m_scaledUnits[0] = inputUnit;
        m_scaledUnits[1] = valueUnit;
    }
    const std::size_t s = side == anim::Side::In ? 0 : 1;
    ScaledAngles& kept = m_scaledAngles[index];
    if (!kept.known[s]) {
        const anim::TangentVector& t = model.keys()[index].tangent(side);
        // The vector is scaled before its angle is taken, because unequal factors turn it. A
        // tangent (1, 1) with units 24 and 1 becomes (24, 1): its angle is about 0.042 radians
        // instead of 0.785, and its weight on a weighted curve about 24.02.
        const double x = t.x * inputUnit, y = t.y * valueUnit;
        kept.angle[s] = {std::atan2(y, x), model.isWeighted() ? std::hypot(x, y) : 1.0};
        kept.known[s] = true;
    }
    return kept.angle[s];
}

// Runs on a node's first use, as nodes start out stale, and after outside changes. It reports
// nothing, since attributeChanged has already done so.
void CurveNode::reread() {
    m_curve = readStoredCurve(*hostNode(), *m_kind);
    m_stale = false;
    curveChanging();
}

void CurveNode::assign(anim::Curve curve, CurveEdit what) {
    curveChanging();
    m_curve = std::move(curve);
    // A pending reread is dropped, since publish is about to overwrite the attributes with this
    // curve.
    m_stale = false;
    publish(what);
}

// The attributes are written before anything is dirtied or reported, so whoever reacts finds the
// new keys. Dirtying from the keys attribute alone is enough to reach the output, even when only a
// setting or a tangent changed.
void CurveNode::publish(CurveEdit what) {
    Node& node = *hostNode();
    writeStoredCurve(node, *m_kind, m_curve);
    Graph::instance().propagateDirty(node, PlugPath(sharedAs<Attribute>(m_kind->keys)));
    reportCurveEdit(node, what);
}

bool CurveNode::isKeySelected(double input) const {
    return std::any_of(m_selected.begin(), m_selected.end(),
                       [input](double s) { return sameInput(s, input); });
}

// An input within tolerance of a selected one is not added again. Deselecting removes every entry
// within tolerance, because setSelectedInputs takes its list unchecked and may bring in near
// duplicates.
void CurveNode::setKeySelected(double input, bool selected) {
    const bool was = isKeySelected(input);
    if (selected && !was) m_selected.push_back(input);
    if (!selected && was)
        m_selected.erase(std::remove_if(m_selected.begin(), m_selected.end(),
                                        [input](double s) { return sameInput(s, input); }),
                         m_selected.end());
}

// Only the curve kinds above create nodes of these types, always with a CurveNode behind
// them; a switch is much cheaper than a dynamic_cast on every MFnAnimCurve call.
CurveNode* curveNodeOf(Node& node) {
    // A curve kind added to kinds() needs a case here as well, or its nodes would not be
    // recognised as curves.
    switch (node.apiType()) {
        case MFn::kAnimCurveTimeToDistance:
        case MFn::kAnimCurveTimeToAngular:
        case MFn::kAnimCurveTimeToUnitless:
        case MFn::kAnimCurveUnitlessToDistance:
        case MFn::kAnimCurveUnitlessToAngular:
        case MFn::kAnimCurveUnitlessToUnitless:
            return static_cast<CurveNode*>(node.impl());
        default:
            return nullptr;
    }
}

CurveNode* curveNodeOf(const MObject& object) {
    Node* node = nodeOf(object);
    return node ? curveNodeOf(*node) : nullptr;
}

void registerCurveTypes() {
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    // A second call does nothing; running the initializers again would replace the shared
    // attribute handles that existing nodes rely on.
    if (registry.find(kBaseTypeName)) return;
    auto base = std::make_unique<NodeType>();
    base->name = kBaseTypeName;
    base->id = MTypeId(kTypeIdBlock);
    base->apiType = MFn::kAnimCurve;
    base->abstract = true;
    registry.registerType(std::move(base), kDependNodeTypeName, initializeBase);
    for (CurveKind& kind : kinds()) {
        auto type = std::make_unique<NodeType>();
        type->name = kind.typeName;
        type->id = MTypeId(kind.typeId);
        type->apiType = kind.apiType;
        // Both lambdas refer to the element in the static list, not to anything local, so they
        // stay valid after this function returns.
        const CurveKind* k = &kind;
        type->creator = [k] { return new CurveNode(*k); };
        registry.registerType(std::move(type), kBaseTypeName,
                              [&kind] { return initializeKind(kind); });
    }
}

}  // namespace kthost
