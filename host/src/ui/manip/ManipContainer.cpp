// MPxManipContainer and the containers that exist: children and their converter indices,
// the two kinds of conversion, the pass a value change runs, and the drags' undo steps.
#include "ui/manip/ManipState.h"

#include "command/UndoQueue.h"
#include "dg/BuiltinTypes.h"
#include "dg/Graph.h"
#include "dg/PlugAccess.h"
#include "dg/PluginBaseTypes.h"
#include "ui/viewport/ManipDrawing.h"

#include <maya/MEulerRotation.h>
#include <maya/MFnNumericData.h>
#include <maya/MGlobal.h>
#include <maya/MPxManipContainer.h>
#include <maya/MPxSelectionContext.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace kthost {

namespace {


// The undo step of one drag: its plug edits, undone latest first.
class ManipDragCommand : public PlugEditsCommand<MPxCommand> {
  public:
    explicit ManipDragCommand(PlugEdits edits) { m_edits = std::move(edits); }
};

void pushUndo(PlugEdits edits) {
    if (edits.empty()) return;
    UndoQueue::instance().push(std::make_unique<ManipDragCommand>(std::move(edits)), "hostManip");
}

bool plugAlive(const MPlug& plug) {
    if (plug.isNull()) return false;
    const Node* node = nodeOf(plug.node());
    return node && node->alive();
}

// Sets the plug from a conversion's value: a number, or two or three doubles on the plug's
// children. Values of another shape, and plugs of deleted nodes, are left alone.
void applyToPlug(const MPlug& plug, const MManipData& data, PlugEdits& edits) {
    if (!plugAlive(plug)) return;
    if (data.isSimple()) {
        edits.set(plug, data.asDouble());
        return;
    }
    MFnNumericData numbers(data.asMObject());
    double v[3] = {0.0, 0.0, 0.0};
    unsigned int count = 0;
    if (numbers.numericType() == MFnNumericData::k3Double && numbers.getData(v[0], v[1], v[2]))
        count = 3;
    else if (numbers.numericType() == MFnNumericData::k2Double && numbers.getData(v[0], v[1]))
        count = 2;
    if (count == 0 || plug.numChildren() != count) return;
    for (unsigned int c = 0; c < count; ++c) edits.set(plug.child(c), v[c]);
}

bool numbersOf(const MManipData& data, double out[3]) {
    if (data.isSimple()) {
        out[0] = out[1] = out[2] = data.asDouble();
        return true;
    }
    MFnNumericData numbers(data.asMObject());
    if (numbers.numericType() == MFnNumericData::k3Double) return bool(numbers.getData(out[0], out[1], out[2]));
    return false;
}

std::string numberedName(const std::string& base) {
    for (int n = 1;; ++n) {
        const std::string name = base + std::to_string(n);
        if (!findContainer(name)) return name;
    }
}

ContainerState& stateOf(MPxManipContainer& c) { return c.hostState(); }

MDagPath addChild(MPxManipContainer& container, MFn::Type type, const MString& name,
                  std::initializer_list<ManipValue> values) {
    ContainerState& s = stateOf(container);
    auto manip = std::make_shared<BaseManip>(type, name.str());
    manip->firstIndex = static_cast<unsigned int>(s.values.size());
    for (ManipValue v : values) s.values.push_back({manip, v});
    s.children.push_back(manip);
    // The path names the child alone: a container keeps its children's paths, and a path
    // through the container would keep the container alive.
    return MDagPath({manip->asMObject()});
}

}  // namespace

void readManipValue(const ValueRef& ref, double out[3]) {
    const BaseManip& m = *ref.manip;
    MVector v;
    switch (ref.value) {
        case ManipValue::TriadPoint: v = MVector(m.point); break;
        case ManipValue::Rotation: v = m.rotation.asVector(); break;
        case ManipValue::RotationCenter: v = MVector(m.center); break;
        case ManipValue::StartPoint: v = MVector(m.start); break;
        case ManipValue::EndPoint: v = MVector(m.start) + m.direction; break;
        case ManipValue::Direction: v = m.direction; break;
    }
    out[0] = v.x, out[1] = v.y, out[2] = v.z;
}

void writeManipValue(const ValueRef& ref, const double in[3]) {
    BaseManip& m = *ref.manip;
    const MVector v(in[0], in[1], in[2]);
    auto direct = [&](const MVector& d) {
        const double len = d.length();
        m.direction = m.normalize && len > 0.0 ? d / len : d;
    };
    switch (ref.value) {
        case ManipValue::TriadPoint: m.point = MPoint(v); break;
        case ManipValue::Rotation: m.rotation = MEulerRotation(v, MEulerRotation::kXYZ); break;
        case ManipValue::RotationCenter: m.center = MPoint(v); break;
        case ManipValue::StartPoint: m.start = MPoint(v); break;
        case ManipValue::EndPoint: direct(v - MVector(m.start)); break;
        case ManipValue::Direction: direct(v); break;
    }
}

std::vector<LiveContainer>& liveContainers() {
    // Never destroyed: contexts that hold containers may outlive any other static.
    static auto* list = new std::vector<LiveContainer>;
    return *list;
}

LiveContainer* findContainer(const std::string& name) {
    for (LiveContainer& c : liveContainers())
        if (c.name == name) return &c;
    return nullptr;
}

LiveContainer* findContainer(const MObject& node) {
    for (LiveContainer& c : liveContainers())
        if (c.node && c.node->asMObject() == node) return &c;
    return nullptr;
}

void deleteContainersOf(const MPxSelectionContext* context) {
    // Taken out of the list first: a container's destructor may run code that looks at it.
    std::vector<LiveContainer> dropped;
    auto& list = liveContainers();
    auto keep = std::stable_partition(list.begin(), list.end(), [&](const LiveContainer& c) {
        return c.shownBy != context && c.shownBy != nullptr;
    });
    std::move(keep, list.end(), std::back_inserter(dropped));
    list.erase(keep, list.end());
    for (LiveContainer& c : dropped)
        if (c.container && c.container->hostState().drag) endDrag(*c.container);
    dropped.clear();
}

void runConversions(MPxManipContainer& container) {
    ContainerState& s = stateOf(container);
    PlugEdits single;
    PlugEdits& edits = s.drag ? *s.drag : single;
    for (size_t i = s.plugs.size(); i-- > 0;) {
        const MManipData data = container.manipToPlugConversion(static_cast<unsigned int>(i));
        applyToPlug(s.plugs[i], data, edits);
    }
    for (unsigned int index : s.manipConversions) {
        const MManipData data = container.plugToManipConversion(index);
        double v[3];
        if (index < s.values.size() && numbersOf(data, v)) writeManipValue(s.values[index], v);
    }
    if (!s.drag) pushUndo(std::move(single));
}

void beginDrag(MPxManipContainer& container) {
    ContainerState& s = stateOf(container);
    if (s.drag) endDrag(container);
    s.drag = std::make_unique<PlugEdits>();
}

void endDrag(MPxManipContainer& container) {
    ContainerState& s = stateOf(container);
    if (!s.drag) return;
    std::unique_ptr<PlugEdits> edits = std::move(s.drag);
    pushUndo(std::move(*edits));
}

}  // namespace kthost

using namespace kthost;

MPxManipContainer::MPxManipContainer() : m_state(std::make_unique<ContainerState>()) {}
MPxManipContainer::~MPxManipContainer() = default;

MStatus MPxManipContainer::initialize() { return MS::kSuccess; }

MPxManipContainer* MPxManipContainer::newManipulator(const MString& manipName, MObject& manipObject,
                                                     MStatus* status) {
    auto fail = [&] {
        if (status) *status = MS::kFailure;
        manipObject = MObject();
        return nullptr;
    };
    const NodeType* type = NodeTypeRegistry::instance().find(manipName.str());
    if (!type || type->kind != MPxNode::kManipContainer) return fail();
    MStatus made;
    NodePtr node = Graph::instance().instantiate(*type, &made);
    auto* container = node ? dynamic_cast<MPxManipContainer*>(node->impl()) : nullptr;
    if (!made || !container) return fail();
    liveContainers().push_back({numberedName(manipName.str()), node, container, nullptr});
    if (!container->createChildren()) {
        liveContainers().pop_back();
        return fail();
    }
    manipObject = node->asMObject();
    if (status) *status = MS::kSuccess;
    return container;
}

namespace {
std::set<unsigned int>& manipConnectTable() {
    static std::set<unsigned int> table;
    return table;
}
}  // namespace

bool kthost::inManipConnectTable(unsigned int typeId) { return manipConnectTable().count(typeId) > 0; }

MStatus MPxManipContainer::addToManipConnectTable(MTypeId& id) {
    manipConnectTable().insert(id.id());
    return MS::kSuccess;
}
MStatus MPxManipContainer::removeFromManipConnectTable(MTypeId& id) {
    manipConnectTable().erase(id.id());
    return MS::kSuccess;
}

MStatus MPxManipContainer::createChildren() { return MS::kSuccess; }

MStatus MPxManipContainer::connectToDependNode(const MObject& node) {
    if (!m_state->finished || node.isNull()) return MS::kFailure;
    m_state->connected = true;
    for (unsigned int index : m_state->manipConversions) {
        const MManipData data = plugToManipConversion(index);
        double v[3];
        if (index < m_state->values.size() && numbersOf(data, v)) writeManipValue(m_state->values[index], v);
    }
    return MS::kSuccess;
}

void MPxManipContainer::draw(M3dView& view, const MDagPath&, M3dView::DisplayStyle, M3dView::DisplayStatus) {
    for (const auto& child : m_state->children)
        if (child->visible) drawBaseManip(view, *child);
}

MStatus MPxManipContainer::doPress() { return MS::kUnknownParameter; }
MStatus MPxManipContainer::doDrag() { return MS::kUnknownParameter; }
MStatus MPxManipContainer::doRelease() { return MS::kUnknownParameter; }

MManipData MPxManipContainer::plugToManipConversion(unsigned int) { return MManipData(); }
MManipData MPxManipContainer::manipToPlugConversion(unsigned int) { return MManipData(); }

MDagPath MPxManipContainer::addFreePointTriadManip(const MString& manipName, const MString&) {
    return addChild(*this, MFn::kFreePointTriadManip, manipName, {ManipValue::TriadPoint});
}

MDagPath MPxManipContainer::addRotateManip(const MString& manipName, const MString&) {
    return addChild(*this, MFn::kRotateManip, manipName, {ManipValue::Rotation, ManipValue::RotationCenter});
}

MDagPath MPxManipContainer::addDirectionManip(const MString& manipName, const MString&) {
    return addChild(*this, MFn::kDirectionManip, manipName,
                    {ManipValue::StartPoint, ManipValue::EndPoint, ManipValue::Direction});
}

unsigned int MPxManipContainer::addManipToPlugConversion(MPlug& plug) {
    if (m_state->finished) return static_cast<unsigned int>(-1);
    m_state->plugs.push_back(plug);
    return static_cast<unsigned int>(m_state->plugs.size() - 1);
}

unsigned int MPxManipContainer::addPlugToManipConversion(unsigned int manipIndex) {
    if (m_state->finished || manipIndex >= m_state->values.size()) return static_cast<unsigned int>(-1);
    m_state->manipConversions.push_back(manipIndex);
    return manipIndex;
}

MStatus MPxManipContainer::finishAddingManips() {
    if (m_state->finished) return MS::kFailure;
    m_state->finished = true;
    return MS::kSuccess;
}

namespace {

bool isPointValue(ManipValue v) {
    return v == ManipValue::TriadPoint || v == ManipValue::RotationCenter || v == ManipValue::StartPoint ||
           v == ManipValue::EndPoint;
}

}  // namespace

MStatus MPxManipContainer::getConverterManipValue(unsigned int manipIndex, MPoint& point) {
    if (manipIndex >= m_state->values.size() || !isPointValue(m_state->values[manipIndex].value))
        return MS::kFailure;
    double v[3];
    readManipValue(m_state->values[manipIndex], v);
    point = MPoint(v[0], v[1], v[2]);
    return MS::kSuccess;
}

MStatus MPxManipContainer::getConverterManipValue(unsigned int manipIndex, MVector& vector) {
    if (manipIndex >= m_state->values.size() || m_state->values[manipIndex].value == ManipValue::Rotation)
        return MS::kFailure;
    double v[3];
    readManipValue(m_state->values[manipIndex], v);
    vector = MVector(v[0], v[1], v[2]);
    return MS::kSuccess;
}

MStatus MPxManipContainer::getConverterManipValue(unsigned int manipIndex, MEulerRotation& rotation) {
    if (manipIndex >= m_state->values.size() || m_state->values[manipIndex].value != ManipValue::Rotation)
        return MS::kFailure;
    rotation = m_state->values[manipIndex].manip->rotation;
    return MS::kSuccess;
}

MStatus MPxManipContainer::getConverterManipValue(unsigned int manipIndex, double& x, double& y, double& z) {
    if (manipIndex >= m_state->values.size()) return MS::kFailure;
    double v[3];
    readManipValue(m_state->values[manipIndex], v);
    x = v[0], y = v[1], z = v[2];
    return MS::kSuccess;
}

MStatus MPxManipContainer::getConverterPlugValue(unsigned int plugIndex, double& value) {
    if (plugIndex >= m_state->plugs.size() || !plugAlive(m_state->plugs[plugIndex])) return MS::kFailure;
    return m_state->plugs[plugIndex].getValue(value);
}

MStatus MPxSelectionContext::addManipulator(const MObject& manipulator) {
    LiveContainer* live = findContainer(manipulator);
    if (!live || (live->shownBy && live->shownBy != this)) return MS::kInvalidParameter;
    live->shownBy = this;
    if (std::find(m_manipulators.begin(), m_manipulators.end(), manipulator) == m_manipulators.end())
        m_manipulators.push_back(manipulator);
    return MS::kSuccess;
}

MStatus MPxSelectionContext::deleteManipulators() {
    m_manipulators.clear();
    deleteContainersOf(this);
    return MS::kSuccess;
}
