// KinetrailShape: schema, callbacks, curve lookup, the lazy rebuild and the component
// operations. The geometry and its editing are host-free (trail/logic); this file gathers
// plugs and curves for them and tells Maya what changed.
#include "trail/KinetrailShape.h"

#include "trail/MotionGeomIterator.h"
#include "trail/TrailHostSources.h"
#include "trail/logic/TrailEditing.h"

#include "plugin/AttributeBuilders.h"
#include "plugin/TypeIds.h"

#include <maya/MAnimControl.h>
#include <maya/MAnimMessage.h>
#include <maya/MAnimUtil.h>
#include <maya/MDataHandle.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MObjectArray.h>
#include <maya/MObjectHandle.h>
#include <maya/MPlugArray.h>
#include <maya/MPoint.h>
#include <maya/MPxManipContainer.h>
#include <maya/MSelectionMask.h>
#include <maya/MVector.h>

#include <cstdio>

using namespace kt::trail;

// These handles belong to the node type and are filled by initialize; the values of one trail are
// read through a plug made from thisMObject and one of them.
MObject KinetrailShape::inputMatrix, KinetrailShape::inputPIMatrix, KinetrailShape::inputPMatrix;
MObject KinetrailShape::inputCurveX, KinetrailShape::inputCurveY, KinetrailShape::inputCurveZ;
MObject KinetrailShape::inputCurveRX, KinetrailShape::inputCurveRY, KinetrailShape::inputCurveRZ;
MObject KinetrailShape::timeStep, KinetrailShape::showNumbersAttr, KinetrailShape::showTimeline;
MObject KinetrailShape::forceWorldSpace, KinetrailShape::adaptiveUpdate, KinetrailShape::scaleTangents;
MObject KinetrailShape::color1R, KinetrailShape::color1G, KinetrailShape::color1B, KinetrailShape::lineColor;
MObject KinetrailShape::color2R, KinetrailShape::color2G, KinetrailShape::color2B, KinetrailShape::keyColor;
MObject KinetrailShape::color3R, KinetrailShape::color3G, KinetrailShape::color3B, KinetrailShape::tickColor;
MObject KinetrailShape::colorSpeedToR, KinetrailShape::colorSpeedToG, KinetrailShape::colorSpeedToB;
MObject KinetrailShape::speedToColor;
MObject KinetrailShape::colorSpeedFromR, KinetrailShape::colorSpeedFromG, KinetrailShape::colorSpeedFromB;
MObject KinetrailShape::speedFromColor;
MObject KinetrailShape::speedMax, KinetrailShape::speedMin, KinetrailShape::keySize;
MObject KinetrailShape::tickSize, KinetrailShape::lineWidth;
MObject KinetrailShape::transR, KinetrailShape::transG, KinetrailShape::transB, KinetrailShape::transparency;
MObject KinetrailShape::tangentsAlwaysAttr, KinetrailShape::rDrawStyleAttr, KinetrailShape::speedDisplay;
MObject KinetrailShape::scaleRotTriad, KinetrailShape::rotateOrder, KinetrailShape::drawOver;

namespace {

// ---- schema -------------------------------------------------------------------------------

// Creation faults are reported with the number of the failing step and do not stop the
// initialiser: the node type still registers with what could be built.
class SchemaSteps {
  public:
    // The number counts checks, not attributes. A plain attribute uses two, one for creating and
    // one for adding, so after three matrices (1 to 6) and six curves (7 to 18) a fault in
    // creating timeStep prints ERROR 19. Inserting or moving an attribute in initialize shifts the
    // numbers after it.
    void check(const MStatus& status) {
        ++m_step;
        if (status != MS::kSuccess) {
            char text[32];
            std::snprintf(text, sizeof text, "ERROR %d ", m_step);
            MGlobal::displayError(text);
        }
    }
    void add(const MObject& attribute) { check(MPxNode::addAttribute(attribute)); }

  private:
    int m_step = 0;
};

// The matrices are meant to arrive over connections, so their values are not saved with the scene
// and the plugs are hidden from the user.
MObject matrixInput(SchemaSteps& steps, const char* longName, const char* shortName) {
    MStatus status;
    MFnMatrixAttribute fn;
    MObject attr = fn.create(longName, shortName, MFnMatrixAttribute::kFloat, &status);
    steps.check(status);
    fn.setHidden(true);
    fn.setStorable(false);
    steps.add(attr);
    return attr;
}

// The value of such a plug is not used in this file: curveFor follows its connection to find the
// animation curve behind it. Matching the unit to the channel lets Maya connect translate or
// rotate directly, without a unit conversion node that curveFor would meet first.
MObject curveInput(SchemaSteps& steps, const char* longName, const char* shortName,
                   MFnUnitAttribute::Type unit) {
    MStatus status;
    MFnUnitAttribute fn;
    MObject attr = fn.create(longName, shortName, unit, 0.0, &status);
    steps.check(status);
    fn.setHidden(true);
    fn.setStorable(true);
    fn.setKeyable(true);
    steps.add(attr);
    return attr;
}

// created is the value the attribute is made with, and later then replaces it as the default, so
// later is what a new node starts with. showTimeline is made with true and set to false, so a new
// trail starts with it off.
MObject flag(SchemaSteps& steps, const char* longName, const char* shortName, bool created,
             bool later) {
    MStatus status;
    MFnNumericAttribute fn;
    MObject attr = fn.create(longName, shortName, MFnNumericData::kBoolean, created, &status);
    steps.check(status);
    fn.setDefault(later);
    fn.setKeyable(true);
    steps.add(attr);
    return attr;
}

// Marked internal so that a change passes through setInternalValue. min is a hard limit, while
// softMax limits just the slider: scaleTangents offers 0.1 to 3 but still accepts a typed 5.
MObject scaleFactor(SchemaSteps& steps, const char* longName, const char* shortName,
                    double value, double min, double softMax) {
    MStatus status;
    MFnNumericAttribute fn;
    MObject attr = fn.create(longName, shortName, MFnNumericData::kDouble, value, &status);
    steps.check(status);
    fn.setMin(min);
    fn.setSoftMax(softMax);
    fn.setInternal(true);
    fn.setKeyable(true);
    steps.add(attr);
    return attr;
}

// A float that later takes an integer default (the integer overload of setDefault).
MObject sizeAttribute(SchemaSteps& steps, const char* longName, const char* shortName,
                      double created, double min, double max, int later) {
    MStatus status;
    MFnNumericAttribute fn;
    MObject attr = fn.create(longName, shortName, MFnNumericData::kFloat, created, &status);
    steps.check(status);
    fn.setMin(min);
    // With min 0 and max -1 the test fails and no limit is set; with 1 and 20 it passes and the
    // size is capped at 20.
    if (max >= min) fn.setMax(max);
    fn.setDefault(later);
    fn.setKeyable(true);
    steps.add(attr);
    return attr;
}

MObject floatChild(SchemaSteps& steps, const char* longName, const char* shortName) {
    MStatus status;
    MFnNumericAttribute fn;
    MObject attr = fn.create(longName, shortName, MFnNumericData::kFloat, 0.0, &status);
    steps.check(status);
    steps.add(attr);
    return attr;
}

// Three float children, each added before the compound, then the compound itself.
MObject colour(SchemaSteps& steps, const char* longName, const char* shortName,
               const char* const childNames[6], MObject* children[3], double r, double g, double b) {
    // childNames holds long and short names in pairs, so child 1 takes entries 2 and 3, for
    // example color1G and c1g. The handles are filled through the pointers here because the
    // compound is created from them below. A colour uses eight checks: two per child and two for
    // itself.
    for (int c = 0; c < 3; ++c) *children[c] = floatChild(steps, childNames[2 * c], childNames[2 * c + 1]);
    MStatus status;
    MFnNumericAttribute fn;
    MObject attr = fn.create(longName, shortName, *children[0], *children[1], *children[2], &status);
    steps.check(status);
    fn.setStorable(true);
    fn.setUsedAsColor(true);
    fn.setKeyable(true);
    fn.setDefault(r, g, b);
    steps.add(attr);
    return attr;
}

MObject enumeration(SchemaSteps& steps, const char* longName, const char* shortName,
                    short value, std::initializer_list<std::pair<const char*, short>> fields,
                    bool hidden) {
    MStatus status;
    MFnEnumAttribute fn;
    MObject attr = fn.create(longName, shortName, value, &status);
    steps.check(status);
    // The index is the stored value and need not follow the order or count of the fields:
    // speedDisplay keeps 12 for m/s. Saved scenes hold these numbers, so changing one changes the
    // meaning of existing files.
    for (const auto& [name, index] : fields) fn.addField(name, index);
    fn.setHidden(hidden);
    fn.setKeyable(true);
    fn.setStorable(true);
    steps.add(attr);
    return attr;
}

// ---- reading the node ---------------------------------------------------------------------

MPlug plugOf(const MObject& node, const MObject& attribute) { return MPlug(node, attribute); }

// Reading through a plug lets Maya evaluate the attribute, so a connected or animated setting
// gives its current value.
double doubleOf(const MObject& node, const MObject& attribute) {
    return plugOf(node, attribute).asDouble();
}

bool boolOf(const MObject& node, const MObject& attribute) { return plugOf(node, attribute).asBool(); }

std::array<double, 3> colourOf(const MObject& node, const MObject* children[3]) {
    return {doubleOf(node, *children[0]), doubleOf(node, *children[1]), doubleOf(node, *children[2])};
}

// The rotate pivot of the transform that drives inputMatrix: (0, 0, 0) without one, 0 for
// every component that cannot be read.
Vec3 rotatePivot(const MObject& node) {
    MPlugArray sources;
    // The arguments true, false ask for what feeds this plug and not for what it feeds. A plug has
    // at most one source, so entry 0 is the driver.
    plugOf(node, KinetrailShape::inputMatrix).connectedTo(sources, true, false);
    if (sources.length() == 0) return {};
    MFnDependencyNode source(sources[0].node());
    const char* names[3] = {"rotatePivotX", "rotatePivotY", "rotatePivotZ"};
    double value[3] = {0.0, 0.0, 0.0};
    for (int c = 0; c < 3; ++c) {
        MStatus status;
        const MPlug plug = source.findPlug(names[c], true, &status);
        if (status == MS::kSuccess) value[c] = plug.asFloat();
    }
    return {value[0], value[1], value[2]};
}

// Hands over plugs and not matrix values, so that the matrices can be evaluated at frames other
// than the current one.
MatrixReader readerOf(const MObject& node) {
    return contextReader(MPlug(node, KinetrailShape::inputMatrix), MPlug(node, KinetrailShape::inputPIMatrix),
                         MPlug(node, KinetrailShape::inputPMatrix));
}

// Flattens the components into one list, keeping their order and any duplicates; transformUsing
// pairs its point cache with this order. Negative indices are dropped before the cast, which would
// turn -1 into a huge unsigned number.
std::vector<std::size_t> elementsOf(const MObjectArray& components) {
    std::vector<std::size_t> out;
    for (unsigned int c = 0; c < components.length(); ++c) {
        MIntArray elements;
        MFnSingleIndexedComponent(components[c]).getElements(elements);
        for (unsigned int i = 0; i < elements.length(); ++i)
            if (elements[i] >= 0) out.push_back(static_cast<std::size_t>(elements[i]));
    }
    return out;
}

Vec3 vecOf(const MPoint& p) { return {p.x, p.y, p.z}; }
MPoint pointOf(const Vec3& v) { return MPoint(v.x, v.y, v.z); }

}  // namespace

// ---- construction and callbacks ---------------------------------------------------------------

void* KinetrailShape::creator() { return new KinetrailShape; }

KinetrailShape::KinetrailShape() {
    // This callback needs just the C++ pointer, so it can be registered while the node's MObject
    // does not exist yet. The attribute callback needs that MObject and waits for postConstructor.
    m_curveEditedCallback = MAnimMessage::addAnimCurveEditedCallback(curveEdited, this);
}

KinetrailShape::~KinetrailShape() {
    // Maya holds this object as a raw pointer in the callbacks, so one left registered would call
    // into a destroyed shape. An id of 0 counts as not registered.
    for (MCallbackId id : {m_curveEditedCallback, m_keyframeEditedCallback, m_attributeChangedCallback})
        if (id != 0) MMessage::removeCallback(id);
}

void KinetrailShape::postConstructor() {
    MObject self = thisMObject();
    m_attributeChangedCallback = MNodeMessage::addAttributeChangedCallback(self, attributeChanged, this);
    m_keyframeEditedCallback = MAnimMessage::addAnimKeyframeEditedCallback(keyframeEdited, this);
}

void KinetrailShape::curveEdited(MObjectArray& editedCurves, void* clientData) {
    auto* shape = static_cast<KinetrailShape*>(clientData);
    // A deleted trail waits in the undo queue with its callbacks; it has nothing to redraw.
    if (!MObjectHandle(shape->thisMObject()).isAlive()) return;
    // Looked up once before the loops, because each lookup walks connections. An entry is null for
    // a channel without a single curve and is skipped in the comparison.
    const std::array<MObject, 6> own = shape->curves();
    for (unsigned int i = 0; i < editedCurves.length(); ++i)
        for (const MObject& curve : own)
            if (!curve.isNull() && curve == editedCurves[i]) {
                // The flag goes up before the notice, so a draw that follows finds the geometry
                // marked for rebuilding. One match is enough, hence the return.
                shape->m_geometryDirty = true;
                shape->childChanged(kObjectChanged);
                return;
            }
}

// Asks for a redraw without looking at which keys were edited.
void KinetrailShape::keyframeEdited(MObjectArray&, void* clientData) {
    auto* shape = static_cast<KinetrailShape*>(clientData);
    if (!MObjectHandle(shape->thisMObject()).isAlive()) return;
    shape->childChanged(kObjectChanged);
}

void KinetrailShape::attributeChanged(MNodeMessage::AttributeMessage, MPlug&, MPlug&, void* clientData) {
    // Neither the plug nor the kind of message is examined. The work itself waits for
    // rebuildIfDirty, so a burst of changes costs one rebuild.
    static_cast<KinetrailShape*>(clientData)->m_geometryDirty = true;
}

// ---- schema -------------------------------------------------------------------------------------

MStatus KinetrailShape::initialize() {
    SchemaSteps steps;
    inputMatrix = matrixInput(steps, "inputMatrix", "imat");
    inputPIMatrix = matrixInput(steps, "inputPIMatrix", "ipim");
    inputPMatrix = matrixInput(steps, "inputPMatrix", "ipm");
    inputCurveX = curveInput(steps, "inputCurveX", "icx", MFnUnitAttribute::kDistance);
    inputCurveY = curveInput(steps, "inputCurveY", "icy", MFnUnitAttribute::kDistance);
    inputCurveZ = curveInput(steps, "inputCurveZ", "icz", MFnUnitAttribute::kDistance);
    inputCurveRX = curveInput(steps, "inputCurveRX", "icrx", MFnUnitAttribute::kAngle);
    inputCurveRY = curveInput(steps, "inputCurveRY", "icry", MFnUnitAttribute::kAngle);
    inputCurveRZ = curveInput(steps, "inputCurveRZ", "icrz", MFnUnitAttribute::kAngle);
    {
        // Written out because the helpers have no form for a double with a hard minimum and a hard
        // maximum. Zero is accepted by the attribute, but buildOptions replaces steps below 0.5.
        MStatus status;
        MFnNumericAttribute fn;
        timeStep = fn.create("timeStep", "tms", MFnNumericData::kDouble, 0.0, &status);
        steps.check(status);
        fn.setMin(0.0);
        fn.setMax(20.0);
        fn.setDefault(1.0);
        fn.setKeyable(true);
        steps.add(timeStep);
    }
    showNumbersAttr = flag(steps, "showNumbers", "bsn", false, false);
    showTimeline = flag(steps, "showTimeline", "bstl", true, false);
    forceWorldSpace = flag(steps, "forceWorldSpace", "bfws", true, false);
    // The one flag here whose later default is true, so adaptive updating is on for a new trail
    // while the other flags start off.
    adaptiveUpdate = flag(steps, "adaptiveUpdate", "baup", true, true);
    scaleTangents = scaleFactor(steps, "scaleTangents", "sct", 1.0, 0.1, 3.0);
    {
        const char* const names[6] = {"color1R", "c1r", "color1G", "c1g", "color1B", "c1b"};
        MObject* children[3] = {&color1R, &color1G, &color1B};
        lineColor = colour(steps, "lineColor", "lc", names, children, 0.0, 0.0, 0.8);
    }
    {
        const char* const names[6] = {"color2R", "c2r", "color2G", "c2g", "color2B", "c2b"};
        MObject* children[3] = {&color2R, &color2G, &color2B};
        keyColor = colour(steps, "keyColor", "kc", names, children, 1.0, 1.0, 0.0);
    }
    {
        const char* const names[6] = {"color3R", "c3r", "color3G", "c3g", "color3B", "c3b"};
        MObject* children[3] = {&color3R, &color3G, &color3B};
        tickColor = colour(steps, "tickColor", "tc", names, children, 1.0, 0.63, 0.0);
    }
    {
        const char* const names[6] = {"colorSpeedToR", "cstr", "colorSpeedToG", "cstg",
                                      "colorSpeedToB", "cstb"};
        MObject* children[3] = {&colorSpeedToR, &colorSpeedToG, &colorSpeedToB};
        speedToColor = colour(steps, "speedToColor", "sptc", names, children, 1.0, 1.0, 1.0);
    }
    {
        const char* const names[6] = {"colorSpeedFromR", "csfr", "colorSpeedFromG", "csfg",
                                      "colorSpeedFromB", "csfb"};
        MObject* children[3] = {&colorSpeedFromR, &colorSpeedFromG, &colorSpeedFromB};
        speedFromColor = colour(steps, "speedFromColor", "spfc", names, children, 0.0, 0.0, 0.0);
    }
    // No upper limit on the speed range (max below min).
    speedMax = sizeAttribute(steps, "speedMax", "smx", 0.0, 0.0, -1.0, 30);
    speedMin = sizeAttribute(steps, "speedMin", "smn", 0.0, 0.0, -1.0, 0);
    keySize = sizeAttribute(steps, "keySize", "ks", 10.0, 1.0, 20.0, 10);
    tickSize = sizeAttribute(steps, "tickSize", "ts", 2.0, 1.0, 20.0, 6);
    lineWidth = sizeAttribute(steps, "lineWidth", "lw", 3.0, 1.0, 20.0, 2);
    {
        const char* const names[6] = {"transR", "trnsr", "transG", "trnsg", "transB", "trnsb"};
        MObject* children[3] = {&transR, &transG, &transB};
        transparency = colour(steps, "transparency", "transc", names, children, 1.0, 1.0, 1.0);
    }
    tangentsAlwaysAttr = flag(steps, "tangentsAlways", "bta", true, false);
    rDrawStyleAttr = enumeration(steps, "rDrawStyle", "btrs", 0, {{"off", 0}, {"on", 4}}, false);
    speedDisplay = enumeration(steps, "speedDisplay", "bsd", 0,
                               {{"off", 0}, {"on", 4}, {"relative", 8}, {"m/s", 12}, {"km/h", 16},
                                {"ft/s", 20}, {"miles/h", 24}},
                               false);
    scaleRotTriad = scaleFactor(steps, "scaleRotTriad", "scrt", 5.0, 0.1, 20.0);
    // The numbers are those of a transform's own rotateOrder, so that attribute can be connected
    // here directly. They do not follow the listed order: XZY is 3, and the default 4 means YXZ.
    rotateOrder = enumeration(steps, "rotateOrder", "ro", 4,
                              {{"XYZ", 0}, {"XZY", 3}, {"YXZ", 4}, {"YZX", 1}, {"ZXY", 2}, {"ZYX", 5}},
                              true);
    drawOver = flag(steps, "drawOver", "bdovr", true, false);

    // The Show Manipulator tool then looks for a "KinetrailShapeManip" container type.
    MTypeId id = kt::kTrailShapeId;
    // The call takes a non-const reference, so it needs the local copy of the id.
    MPxManipContainer::addToManipConnectTable(id);
    return MS::kSuccess;
}

// ---- plain overrides ------------------------------------------------------------------------------

MStatus KinetrailShape::compute(const MPlug&, MDataBlock&) {
    // No output is computed here. A request for evaluation just marks the geometry as out of date,
    // and the returned status leaves the plug to Maya.
    m_geometryDirty = true;
    return MS::kUnknownParameter;
}

bool KinetrailShape::getInternalValue(const MPlug& plug, MDataHandle& handle) {
    // A single control point is answered from the trail geometry, with its logical index as the
    // component number. The array plug itself and the other attributes go to the base class.
    if (plug.attribute() == mControlPoints && plug.isElement()) {
        rebuildIfDirty();
        const Vec3 p = m_geometry.point(plug.logicalIndex());
        handle.set3Double(p.x, p.y, p.z);
        return true;
    }
    return MPxSurfaceShape::getInternalValue(plug, handle);
}

bool KinetrailShape::setInternalValue(const MPlug& plug, const MDataHandle& handle) {
    // Maya calls this for scaleTangents because scaleFactor marked it internal. The base class
    // still gets the call, so the value is stored in the usual way.
    if (plug.attribute() == scaleTangents) m_geometryDirty = true;
    return MPxSurfaceShape::setInternalValue(plug, handle);
}

// No connection state is kept that would need updating: curves() follows the connections afresh
// whenever it is called.
MStatus KinetrailShape::connectionMade(const MPlug&, const MPlug&, bool) { return MS::kSuccess; }
MStatus KinetrailShape::connectionBroken(const MPlug&, const MPlug&, bool) { return MS::kSuccess; }

bool KinetrailShape::isBounded() const { return true; }

MBoundingBox KinetrailShape::boundingBox() const {
    // The box is refreshed as part of a rebuild, so an outdated geometry has to be rebuilt before
    // the cached box is returned.
    rebuildIfDirty();
    return m_cachedBox;
}

bool KinetrailShape::showNumbers() const { return boolOf(thisMObject(), showNumbersAttr); }
short KinetrailShape::rDrawStyle() const { return plugOf(thisMObject(), rDrawStyleAttr).asShort(); }
bool KinetrailShape::tangentsAlways() const { return boolOf(thisMObject(), tangentsAlwaysAttr); }

// ---- curves and the rebuild --------------------------------------------------------------------------

MObject KinetrailShape::curveFor(const MPlug& inputCurvePlug) const {
    // Finds the curve behind an input by walking upstream. The source of the input is normally the
    // animated channel; in the plain case the source of that channel is the curve. Otherwise
    // findAnimation searches on from the farthest plug reached. A null result means that no single
    // curve was found.
    MPlugArray sources;
    inputCurvePlug.connectedTo(sources, true, false);
    if (sources.length() != 1) return MObject();
    MPlug reached = sources[0];  // the channel, normally obj.translateX or the like
    MPlugArray upstream;
    reached.connectedTo(upstream, true, false);
    if (upstream.length() == 1) {
        reached = upstream[0];
        // The common case, a channel keyed directly: translateX is fed by the output of an
        // animation curve.
        if (reached.node().hasFn(MFn::kAnimCurve)) return reached.node();
    }
    MObjectArray animation;
    MStatus status;
    // Reached when another node sits between channel and curve, or when the channel has no source.
    // Just one curve is accepted: with several, as animation layers can give, no single one could
    // stand for the channel or take the edits.
    if (MAnimUtil::findAnimation(reached, animation, &status) && status == MS::kSuccess &&
        animation.length() == 1 && animation[0].hasFn(MFn::kAnimCurve))
        return animation[0];
    return MObject();
}

// The order is fixed: X, Y, Z of the translation, then of the rotation. CurveSources gets the
// array by position, and entries may be null.
std::array<MObject, 6> KinetrailShape::curves() const {
    const MObject self = thisMObject();
    const MObject* inputs[6] = {&inputCurveX, &inputCurveY, &inputCurveZ,
                                &inputCurveRX, &inputCurveRY, &inputCurveRZ};
    std::array<MObject, 6> out;
    for (std::size_t c = 0; c < 6; ++c) out[c] = curveFor(MPlug(self, *inputs[c]));
    return out;
}

void KinetrailShape::rebuildIfDirty() const {
    // Methods that read m_geometry call this first, so an edit costs nothing until the trail is
    // next looked at.
    if (m_geometryDirty) rebuild();
}

void KinetrailShape::forceRefresh() {
    // Besides the geometry flag this raises m_keySetChanged, which rebuild passes to the build.
    // The notice comes last so that a redraw it prompts finds both flags set.
    m_geometryDirty = true;
    m_keySetChanged = true;
    childChanged(kObjectChanged);
}

TrailInputs KinetrailShape::buildInputs(CurveSources& sources) const {
    // sources belongs to rebuild, which keeps it alive until the build has finished with these
    // inputs.
    const MObject self = thisMObject();
    TrailInputs inputs;
    inputs.translate = sources.translate();
    inputs.rotate = sources.rotate();
    inputs.readMatrix = readerOf(self);
    inputs.pivot = rotatePivot(self);
    // Times are turned into frame numbers here, so the host-free build deals in plain doubles.
    // minTime and maxTime give the playback range, which may be shorter than the whole animation
    // range.
    inputs.currentTime = frameOf(MAnimControl::currentTime());
    inputs.playbackStart = frameOf(MAnimControl::minTime());
    inputs.playbackEnd = frameOf(MAnimControl::maxTime());
    return inputs;
}

BuildOptions KinetrailShape::buildOptions() const {
    const MObject self = thisMObject();
    BuildOptions options;
    options.tangentScale = doubleOf(self, scaleTangents);
    options.triadScale = doubleOf(self, scaleRotTriad);
    double step = 1.0;
    // A plug that cannot be read gives a step of 1.
    if (plugOf(self, timeStep).getValue(step) != MS::kSuccess) step = 1.0;
    // Small steps are replaced, not clamped to 0.5: 0 and 0.25 both become 1, while 0.5 and 2 pass
    // unchanged. The build is thus not handed a step of zero, which would not advance along the
    // time range.
    options.step = step < 0.5 ? 1.0 : step;
    options.useTimeline = boolOf(self, showTimeline);
    options.worldSpace = boolOf(self, forceWorldSpace);
    options.adaptive = boolOf(self, adaptiveUpdate);
    options.drawOver = boolOf(self, drawOver);
    // Passed on as the stored number of the enum field, so m/s arrives as 12.
    options.speedDisplay = plugOf(self, speedDisplay).asInt();
    return options;
}

void KinetrailShape::rebuild() const {
    // Refreshes settings, geometry and bounding box together. The method is const because
    // boundingBox, which is const for Maya, can trigger it; the cached members can still be
    // written, and childChanged, which is not const, needs the cast further down.
    const MObject self = thisMObject();
    DrawSettings& s = m_geometry.settings;
    // transparency is a colour attribute, yet just its first child is used as the alpha; the other
    // two have no effect on it.
    s.alpha = doubleOf(self, transR);
    s.lineWidth = doubleOf(self, lineWidth);
    s.speedMax = doubleOf(self, speedMax);
    s.speedMin = doubleOf(self, speedMin);
    s.tickSize = doubleOf(self, tickSize);
    s.keySize = doubleOf(self, keySize);
    const MObject* line[3] = {&color1R, &color1G, &color1B};
    const MObject* key[3] = {&color2R, &color2G, &color2B};
    const MObject* tick[3] = {&color3R, &color3G, &color3B};
    const MObject* to[3] = {&colorSpeedToR, &colorSpeedToG, &colorSpeedToB};
    const MObject* from[3] = {&colorSpeedFromR, &colorSpeedFromG, &colorSpeedFromB};
    s.lineColor = colourOf(self, line);
    s.keyColor = colourOf(self, key);
    s.tickColor = colourOf(self, tick);
    s.speedToColor = colourOf(self, to);
    s.speedFromColor = colourOf(self, from);

    // The curves are looked up again on each rebuild, so a replaced or reconnected curve is picked
    // up without further bookkeeping.
    CurveSources sources(curves(), &m_frameTimes);
    TrailInputs inputs = buildInputs(sources);
    m_geometry.build(inputs, buildOptions(), m_keySetChanged);

    const Box box = m_geometry.boundingBox();
    // Reset first so that a trail with nothing to show does not keep the box of its previous
    // state. The corners are copied only when the new box holds something.
    m_cachedBox = MBoundingBox();
    if (!box.empty) m_cachedBox = MBoundingBox(pointOf(box.min), pointOf(box.max));
    // Lowered before the notices below: a listener that asked for the bounding box at once would
    // otherwise start another rebuild from inside this one.
    m_geometryDirty = false;
    auto* shape = const_cast<KinetrailShape*>(this);
    shape->childChanged(kBoundingBoxChanged);
    shape->childChanged(kObjectChanged);
}

// ---- components -------------------------------------------------------------------------------------

void KinetrailShape::componentToPlugs(MObject& component, MSelectionList& list) const {
    // Other kinds of component carry no single index to turn into a plug, so the list is left as
    // it was.
    if (!component.hasFn(MFn::kSingleIndexedComponent)) return;
    MFnSingleIndexedComponent fn(component);
    MPlug points(thisMObject(), mControlPoints);
    // When the shape has a tweak node, edits of its points belong on that node's plugs, and this
    // call redirects points to them. It is not a const method, hence the cast.
    const_cast<KinetrailShape*>(this)->convertToTweakNodePlug(points);
    for (int i = 0; i < fn.elementCount(); ++i) {
        // The component number becomes the logical index, the same numbering that getInternalValue
        // uses.
        points.selectAncestorLogicalIndex(static_cast<unsigned int>(fn.element(i)), points.attribute());
        list.add(points);
    }
}

bool KinetrailShape::match(const MSelectionMask& mask, const MObjectArray& componentList) const {
    // An empty list means that the shape as a whole is being tested. Otherwise one vertex
    // component that the mask admits is enough for a match.
    if (componentList.length() == 0)
        return mask.intersects(static_cast<MSelectionMask::SelectionType>(12));
    for (unsigned int i = 0; i < componentList.length(); ++i)
        if (componentList[i].apiType() == MFn::kMeshVertComponent &&
            mask.intersects(static_cast<MSelectionMask::SelectionType>(33)))
            return true;
    return false;
}

MPxSurfaceShape::MatchResult KinetrailShape::matchComponent(const MSelectionList& item,
                                                            const MAttributeSpecArray& spec,
                                                            MSelectionList& list) {
    // Handles a plain vtx[...] expression; other names and longer attribute chains go to the base
    // class.
    if (spec.length() != 1 || spec[0].name() != "vtx" || spec[0].dimensions() < 1)
        return MPxSurfaceShape::matchComponent(item, spec, list);
    const MAttributeIndex index = spec[0][0];
    int lower = 0, upper = 0;
    if (index.hasLowerBound()) index.getLower(lower);
    if (index.hasUpperBound()) index.getUpper(upper);
    rebuildIfDirty();
    const long count = static_cast<long>(m_geometry.componentCount());
    // The count is taken after the rebuild, so the range is tested against the current keys. The
    // upper bound is inclusive: with 9 components vtx[6:8] passes and vtx[6:9] is refused, and a
    // trail without components refuses every range.
    if (upper < lower || upper >= count || lower < 0) return kMatchInvalidAttributeRange;
    MFnSingleIndexedComponent fn;
    // The same component type that match tests for; the two have to agree for trail points to be
    // selectable.
    MObject component = fn.create(MFn::kMeshVertComponent);
    for (int i = lower; i <= upper; ++i) fn.addElement(i);
    MDagPath path;
    item.getDagPath(0, path);
    list.add(path, component);
    return kMatchOk;
}

void KinetrailShape::transformUsing(const MMatrix& matrix, const MObjectArray& componentList,
                                    MVertexCachingMode cachingMode, MPointArray* pointCache) {
    // In this mode the curves are left untouched; the remaining modes save, restore or just move.
    if (cachingMode == kNoPointCaching) return;
    // Positions and handles of the curves as they are now, after any earlier edit.
    rebuildIfDirty();
    const MObject self = thisMObject();
    const MPlug parentInverse(self, inputPIMatrix);
    CurveSources sources(curves());
    const EditableCurves edited = sources.editableTranslate();
    // Components form three runs of n, so i % n is the key a component belongs to and 3 * n is the
    // end of the range. With n = 4, component 9 belongs to key 1. The return below also keeps the
    // modulo from dividing by zero.
    const std::size_t n = m_geometry.keyCount();
    if (n == 0) return;
    // The parent may be animated, so its inverse matrix is taken at the time of the key being
    // moved and not at the current time.
    auto toParent = [&](std::size_t i) { return matrixAt(parentInverse, m_geometry.keyTime(i)); };

    const std::vector<std::size_t> elements = elementsOf(componentList);
    if (cachingMode == kRestorePoints) {
        if (!pointCache) return;
        // Entry e of the cache is taken for entry e of elements, so restoring relies on the
        // components coming in the order in which they were saved. The shorter of the two ends the
        // loop.
        for (std::size_t e = 0; e < elements.size() && e < pointCache->length(); ++e) {
            const std::size_t i = elements[e];
            // The vector from the key to the saved position, turned into the parent's space, takes
            // the place of the one a move would use; applyOffset then serves both cases.
            const Vec3 v = transformVector(vecOf((*pointCache)[static_cast<unsigned int>(e)]) -
                                               m_geometry.keyPosition(i % n),
                                           toParent(i));
            applyOffset(m_geometry, i, v, edited);
        }
        return;
    }
    // Lets the cache grow by the size of the first component at a time, so that the appends below
    // cause fewer reallocations.
    if (cachingMode == kSavePoints && pointCache && componentList.length() > 0)
        pointCache->setSizeIncrement(
            static_cast<unsigned int>(MFnSingleIndexedComponent(componentList[0]).elementCount()));
    for (std::size_t i : elements) {
        // An index past the third run has no key behind it.
        if (i >= 3 * n) continue;
        const MPoint p = pointOf(m_geometry.point(i));
        // Saved before the edit, so the cache holds the positions to which an undo returns.
        if (cachingMode == kSavePoints && pointCache) pointCache->append(p);
        // The vector starts at the key and not at the component's old place. Take a key at (1, 0,
        // 0), a handle at (2, 0, 0) and a matrix that moves 2 along X: the key gives (3, 0, 0) -
        // (1, 0, 0) = (2, 0, 0), its displacement, while the handle gives (4, 0, 0) - (1, 0, 0) =
        // (3, 0, 0), its full new vector. Both are then turned into the parent's space.
        const Vec3 v = transformVector(vecOf(p * matrix) - m_geometry.keyPosition(i % n), toParent(i));
        applyOffset(m_geometry, i, v, edited);
    }
}

bool KinetrailShape::deleteComponents(const MObjectArray& componentList, MDoubleArray& undoInfo) {
    rebuildIfDirty();
    CurveSources sources(curves());
    for (const DeletedKey& key : deleteKeys(m_geometry, elementsOf(componentList), sources.editableTranslate())) {
        // A deleted key leaves four numbers, its time and then x, y, z, and undeleteComponents
        // reads this layout back. Seconds keep the time valid even if the user's time unit changes
        // before the undo.
        undoInfo.append(timeOfFrame(key.frame).as(MTime::kSeconds));
        for (double v : {key.position.x, key.position.y, key.position.z}) undoInfo.append(v);
    }
    return true;
}

bool KinetrailShape::undeleteComponents(const MObjectArray&, MDoubleArray& undoInfo) {
    // Fewer than four numbers cannot describe a key, so there is nothing to restore.
    if (undoInfo.length() <= 3) return true;
    rebuildIfDirty();
    std::vector<DeletedKey> deleted;
    // Accepts complete groups of four: eight numbers give g = 0 and g = 4, and with ten the last
    // two are left out.
    for (unsigned int g = 0; g + 3 < undoInfo.length(); g += 4)
        deleted.push_back({frameOf(MTime(undoInfo[g], MTime::kSeconds)),
                           {undoInfo[g + 1], undoInfo[g + 2], undoInfo[g + 3]}});
    CurveSources sources(curves());
    // restoreKeys receives a function and not one matrix, because the matrix differs from frame to
    // frame and the keys lie at different times.
    const MPlug world(thisMObject(), inputMatrix);
    restoreKeys(m_geometry, deleted, sources.editableTranslate(),
                [&world](double frame) { return matrixAt(world, frame); });
    return true;
}

MPxGeometryIterator* KinetrailShape::geometryIteratorSetup(MObjectArray& componentList,
                                                           MObject& components, bool) {
    // The iterator gets a pointer to the shape's own geometry, not a copy, so the geometry must be
    // current before it is handed out and the shape must outlive the iterator.
    rebuildIfDirty();
    // Without a component object the iterator works from the component list; otherwise it works
    // from the one object given.
    if (components.isNull()) return new MotionGeomIterator(&m_geometry, componentList);
    return new MotionGeomIterator(&m_geometry, components);
}

// Maya asks this before it requests an iterator; both overloads accept, whether or not components
// are given.
bool KinetrailShape::acceptsGeometryIterator(bool) { return true; }
bool KinetrailShape::acceptsGeometryIterator(MObject&, bool, bool) { return true; }
