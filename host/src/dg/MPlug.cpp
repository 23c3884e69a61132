#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MTime.h>

#include "dg/AttributeAccess.h"
#include "dg/DataObjects.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"
#include "dg/PlugState.h"
#include "foundation/Status.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ostream>
#include <set>

using namespace kthost;

namespace {

struct Resolved {
    Node* node = nullptr;
    PlugPath path;
    explicit operator bool() const { return node && !path.isNull() && node->alive(); }
};

Resolved resolve(const MPlug& plug) { return Resolved{nodeOf(plug.node()), pathOf(plug)}; }

template <typename T>
T fail(MStatus* status, T value = T()) {
    setStatus(status, MS::kFailure);
    return value;
}

// Logical indices present in the data block or named by a connection, in order.
std::vector<unsigned int> elementIndices(Node& node, const PlugPath& path) {
    std::set<unsigned int> out;
    if (Slot* s = node.data().find(path))
        if (s->elements)
            for (size_t i = 0; i < s->elements->size(); ++i) out.insert(s->elements->indexAt(i));
    const size_t depth = path.indices.size();
    auto consider = [&](const PlugPath& other) {
        if (other.attribute->chain().size() < depth) return;
        PlugPath prefix = other;
        // The connected plug, cut back to this array's element level.
        auto chain = other.attribute->chain();
        if (chain[depth - 1] != path.attribute.get()) return;
        prefix.attribute = sharedAttribute(chain[depth - 1]);
        prefix.indices.resize(depth);
        const int idx = prefix.indices.back();
        prefix.indices.back() = -1;
        if (idx >= 0 && prefix == path) out.insert(static_cast<unsigned int>(idx));
    };
    for (Connection* c : node.incoming) consider(c->destinationPath);
    for (Connection* c : node.outgoing) consider(c->sourcePath);
    return std::vector<unsigned int>(out.begin(), out.end());
}

// Reads borrow the plug's attribute and indices: most find their value current.
Slot* read(const MPlug& plug, MDGContext& context, MStatus& status) {
    Node* node = nodeOf(plug.nodeObject());
    const Attribute* attribute = attributeOf(plug.attributeObject());
    const std::vector<int>& indices = plug.indices();
    const bool wholeArray = attribute && attribute->array && (indices.empty() || indices.back() < 0);
    if (!node || !attribute || !node->alive() || wholeArray) {
        status = MS::kInvalidParameter;
        return nullptr;
    }
    Slot* slot = Graph::instance().evaluate(*node, PlugView(attribute, indices), context.evalContext());
    status = slot ? MS::kSuccess : MS::kInvalidParameter;
    return slot;
}

template <typename T>
MStatus readScalar(const MPlug& plug, T& out, MDGContext& context) {
    MStatus status;
    Slot* slot = read(plug, context, status);
    if (!slot) return status;
    if (!slot->value.isScalar()) return MS::kInvalidParameter;
    const double d = slot->value.asDouble();
    out = std::is_same_v<T, bool> ? static_cast<T>(d != 0.0) : static_cast<T>(d);
    return MS::kSuccess;
}

MStatus write(const MPlug& plug, const Value& value) {
    Resolved r = resolve(plug);
    if (!r) return MS::kInvalidParameter;
    return Graph::instance().setValue(*r.node, r.path, value);
}

MStatus writeNumber(const MPlug& plug, double number) {
    Resolved r = resolve(plug);
    if (!r) return MS::kInvalidParameter;
    Value v(r.path.attribute->valueType);
    // Checked before conversion: an integer plug would otherwise take NaN as 0.
    if (!v.isScalar() || !std::isfinite(number)) return MS::kInvalidParameter;
    v.setDouble(number);
    return Graph::instance().setValue(*r.node, r.path, v);
}

bool readFlag(const MPlug& plug, PlugFlag flag, MStatus* status) {
    Resolved r = resolve(plug);
    setStatus(status, r ? MS::kSuccess : MS::kFailure);
    return r && plugFlag(*r.node, r.path, flag);
}

MStatus writeFlag(const MPlug& plug, PlugFlag flag, bool value) {
    Resolved r = resolve(plug);
    if (!r) return MS::kFailure;
    setPlugFlag(*r.node, r.path, flag, value);
    return MS::kSuccess;
}

}  // namespace

MPlug::MPlug(const MObject& node, const MObject& attribute) : m_node(node), m_attribute(attribute) {
    if (Attribute* a = attributeOf(attribute)) {
        m_topLevel = !a->parent;
        if (!m_topLevel) m_indices.assign(a->chain().size(), -1);
    }
}

const std::vector<int>& MPlug::topLevelIndices() {
    static const std::vector<int> indices{-1};
    return indices;
}

MPlug::MPlug(const MObject& node, const MObject& attribute, std::vector<int> indices)
    : m_node(node), m_attribute(attribute), m_indices(std::move(indices)) {}

bool MPlug::isNull(MStatus* status) const {
    setStatus(status, MS::kSuccess);
    return m_node.isNull() || m_attribute.isNull();
}

MObject MPlug::attribute(MStatus* status) const {
    setStatus(status, m_attribute.isNull() ? MS::kFailure : MS::kSuccess);
    return m_attribute;
}

MObject MPlug::node(MStatus* status) const {
    setStatus(status, m_node.isNull() ? MS::kFailure : MS::kSuccess);
    return m_node;
}

MString MPlug::name(MStatus* status) const {
    Resolved r = resolve(*this);
    if (!r) return fail<MString>(status);
    setStatus(status, MS::kSuccess);
    return MString(plugName(*r.node, r.path, true));
}

MString MPlug::partialName(bool includeNodeName, bool, bool, bool, bool, bool useLongNames,
                           MStatus* status) const {
    Resolved r = resolve(*this);
    if (!r) return fail<MString>(status);
    setStatus(status, MS::kSuccess);
    const std::string attr = attributePathName(r.path, useLongNames);
    return MString(includeNodeName ? r.node->name() + "." + attr : attr);
}

MString MPlug::info(MStatus* status) const { return name(status); }

bool MPlug::isArray(MStatus* status) const {
    Resolved r = resolve(*this);
    setStatus(status, r ? MS::kSuccess : MS::kFailure);
    return r && r.path.isWholeArray();
}
bool MPlug::isElement(MStatus* status) const {
    Resolved r = resolve(*this);
    setStatus(status, r ? MS::kSuccess : MS::kFailure);
    return r && r.path.isElement();
}
bool MPlug::isCompound(MStatus* status) const {
    Resolved r = resolve(*this);
    setStatus(status, r ? MS::kSuccess : MS::kFailure);
    return r && r.path.attribute->isCompound() && !r.path.isWholeArray();
}
bool MPlug::isChild(MStatus* status) const {
    Resolved r = resolve(*this);
    setStatus(status, r ? MS::kSuccess : MS::kFailure);
    return r && r.path.attribute->parent;
}
bool MPlug::isConnected(MStatus* status) const { return isDestination(status) || isSource(status); }
bool MPlug::isDestination(MStatus* status) const {
    Resolved r = resolve(*this);
    setStatus(status, r ? MS::kSuccess : MS::kFailure);
    return r && !Graph::instance().connectionsAt(*r.node, r.path, true, false).empty();
}
bool MPlug::isSource(MStatus* status) const {
    Resolved r = resolve(*this);
    setStatus(status, r ? MS::kSuccess : MS::kFailure);
    return r && !Graph::instance().connectionsAt(*r.node, r.path, false, true).empty();
}
bool MPlug::isKeyable(MStatus* status) const { return readFlag(*this, PlugFlag::Keyable, status); }
bool MPlug::isLocked(MStatus* status) const { return readFlag(*this, PlugFlag::Locked, status); }
bool MPlug::isChannelBoxFlagSet(MStatus* status) const { return readFlag(*this, PlugFlag::ChannelBox, status); }
bool MPlug::isDynamic(MStatus* status) const {
    Resolved r = resolve(*this);
    setStatus(status, r ? MS::kSuccess : MS::kFailure);
    return r && r.node->isDynamic(*r.path.attribute);
}
bool MPlug::isNetworked(MStatus* status) const { return isConnected(status); }
MStatus MPlug::setLocked(bool locked) { return writeFlag(*this, PlugFlag::Locked, locked); }
MStatus MPlug::setKeyable(bool keyable) { return writeFlag(*this, PlugFlag::Keyable, keyable); }
MStatus MPlug::setChannelBox(bool channelBox) { return writeFlag(*this, PlugFlag::ChannelBox, channelBox); }

unsigned int MPlug::logicalIndex(MStatus* status) const {
    Resolved r = resolve(*this);
    if (!r || !r.path.isElement()) return fail<unsigned int>(status, 0);
    setStatus(status, MS::kSuccess);
    return static_cast<unsigned int>(r.path.leafIndex());
}

MPlug MPlug::elementByLogicalIndex(unsigned int index, MStatus* status) const {
    Resolved r = resolve(*this);
    if (!r || !r.path.attribute->array || index > static_cast<unsigned int>(INT_MAX))
        return fail<MPlug>(status);
    std::vector<int> idx = indices();
    idx.back() = static_cast<int>(index);
    setStatus(status, MS::kSuccess);
    return MPlug(m_node, m_attribute, idx);
}

MPlug MPlug::elementByPhysicalIndex(unsigned int position, MStatus* status) const {
    Resolved r = resolve(*this);
    if (!r || !r.path.isWholeArray()) return fail<MPlug>(status);
    auto indices = elementIndices(*r.node, r.path);
    if (position >= indices.size()) return fail<MPlug>(status);
    return elementByLogicalIndex(indices[position], status);
}

MPlug MPlug::operator[](unsigned int physicalIndex) const {
    return elementByPhysicalIndex(physicalIndex);
}

unsigned int MPlug::numElements(MStatus* status) const {
    Resolved r = resolve(*this);
    if (!r || !r.path.isWholeArray()) return fail<unsigned int>(status, 0);
    setStatus(status, MS::kSuccess);
    return static_cast<unsigned int>(elementIndices(*r.node, r.path).size());
}

unsigned int MPlug::evaluateNumElements(MStatus* status) {
    Resolved r = resolve(*this);
    if (r) Graph::instance().evaluate(*r.node, r.path);
    return numElements(status);
}

unsigned int MPlug::numConnectedElements(MStatus* status) const {
    Resolved r = resolve(*this);
    if (!r || !r.path.isWholeArray()) return fail<unsigned int>(status, 0);
    std::set<int> connected;
    for (Connection* c : r.node->incoming)
        if (c->destinationPath.isWithin(r.path) && c->destinationPath != r.path)
            connected.insert(c->destinationPath.indices[r.path.indices.size() - 1]);
    for (Connection* c : r.node->outgoing)
        if (c->sourcePath.isWithin(r.path) && c->sourcePath != r.path)
            connected.insert(c->sourcePath.indices[r.path.indices.size() - 1]);
    setStatus(status, MS::kSuccess);
    return static_cast<unsigned int>(connected.size());
}

unsigned int MPlug::getExistingArrayAttributeIndices(MIntArray& indices, MStatus* status) const {
    indices.clear();
    Resolved r = resolve(*this);
    if (!r || !r.path.isWholeArray()) return fail<unsigned int>(status, 0);
    for (unsigned int i : elementIndices(*r.node, r.path)) indices.append(static_cast<int>(i));
    setStatus(status, MS::kSuccess);
    return indices.length();
}

MPlug MPlug::array(MStatus* status) const {
    Resolved r = resolve(*this);
    if (!r || !r.path.isElement()) return fail<MPlug>(status);
    std::vector<int> idx = indices();
    idx.back() = -1;
    setStatus(status, MS::kSuccess);
    return MPlug(m_node, m_attribute, idx);
}

MPlug MPlug::parent(MStatus* status) const {
    Resolved r = resolve(*this);
    if (!r || !r.path.attribute->parent) return fail<MPlug>(status);
    std::vector<int> idx(indices().begin(), indices().end() - 1);
    setStatus(status, MS::kSuccess);
    return MPlug(m_node, MObject(sharedAttribute(r.path.attribute->parent)), idx);
}

MPlug MPlug::child(unsigned int index, MStatus* status) const {
    Resolved r = resolve(*this);
    if (!r || r.path.isWholeArray() || index >= r.path.attribute->children.size())
        return fail<MPlug>(status);
    std::vector<int> idx = indices();
    idx.push_back(-1);
    setStatus(status, MS::kSuccess);
    return MPlug(m_node, MObject(r.path.attribute->children[index]), idx);
}

MPlug MPlug::child(const MObject& attribute, MStatus* status) const {
    Attribute* a = attributeOf(attribute);
    Resolved r = resolve(*this);
    if (!a || !r || a->parent != r.path.attribute.get()) return fail<MPlug>(status);
    return child(static_cast<unsigned int>(a->childIndex), status);
}

unsigned int MPlug::numChildren(MStatus* status) const {
    Resolved r = resolve(*this);
    if (!r) return fail<unsigned int>(status, 0);
    setStatus(status, MS::kSuccess);
    return static_cast<unsigned int>(r.path.attribute->children.size());
}

MStatus MPlug::selectAncestorLogicalIndex(unsigned int index, const MObject& attribute) {
    Resolved r = resolve(*this);
    if (!r || index > static_cast<unsigned int>(INT_MAX)) return MS::kFailure;
    auto chain = r.path.attribute->chain();
    const Attribute* target = attribute.isNull() ? nullptr : attributeOf(attribute);
    for (size_t k = chain.size(); k-- > 0;) {
        if (!chain[k]->array) continue;
        if (target && chain[k] != target) continue;
        if (m_topLevel) m_indices = topLevelIndices();
        m_topLevel = false;
        m_indices[k] = static_cast<int>(index);
        return MS::kSuccess;
    }
    return MS::kFailure;
}

bool MPlug::connectedTo(MPlugArray& array, bool asDst, bool asSrc, MStatus* status) const {
    array.clear();
    Resolved r = resolve(*this);
    if (!r) return fail<bool>(status, false);
    Graph& graph = Graph::instance();
    if (asDst)
        for (Connection* c : graph.connectionsAt(*r.node, r.path, true, false))
            array.append(makePlug(*c->source, c->sourcePath));
    if (asSrc)
        for (Connection* c : graph.connectionsAt(*r.node, r.path, false, true))
            array.append(makePlug(*c->destination, c->destinationPath));
    setStatus(status, MS::kSuccess);
    return array.length() > 0;
}

MPlug MPlug::source(MStatus* status) const {
    MPlugArray sources;
    connectedTo(sources, true, false, status);
    return sources.length() ? sources[0] : MPlug();
}

bool MPlug::destinations(MPlugArray& array, MStatus* status) const {
    return connectedTo(array, false, true, status);
}

MStatus MPlug::getValue(double& v, MDGContext& c) const { return readScalar(*this, v, c); }
MStatus MPlug::getValue(float& v, MDGContext& c) const { return readScalar(*this, v, c); }
MStatus MPlug::getValue(int& v, MDGContext& c) const { return readScalar(*this, v, c); }
MStatus MPlug::getValue(short& v, MDGContext& c) const { return readScalar(*this, v, c); }
MStatus MPlug::getValue(bool& v, MDGContext& c) const { return readScalar(*this, v, c); }
MStatus MPlug::getValue(char& v, MDGContext& c) const { return readScalar(*this, v, c); }

MStatus MPlug::getValue(MString& v, MDGContext& c) const {
    MStatus status;
    Slot* slot = read(*this, c, status);
    if (!slot) return status;
    if (slot->value.type() != ValueType::String) return MS::kInvalidParameter;
    v = slot->value.asString();
    return MS::kSuccess;
}

MStatus MPlug::getValue(MObject& v, MDGContext& c) const {
    MStatus status;
    Slot* slot = read(*this, c, status);
    if (!slot) return status;
    v = dataFor(slot->value);
    return v.isNull() && slot->value.type() != ValueType::Data ? MS::kInvalidParameter : MS::kSuccess;
}

MStatus MPlug::getValue(MTime& v, MDGContext& c) const {
    double seconds = 0;
    MStatus s = readScalar(*this, seconds, c);
    if (s) v = MTime(seconds, MTime::kSeconds);
    return s;
}
MStatus MPlug::getValue(MAngle& v, MDGContext& c) const {
    double radians = 0;
    MStatus s = readScalar(*this, radians, c);
    if (s) v = MAngle(radians, MAngle::kRadians);
    return s;
}
MStatus MPlug::getValue(MDistance& v, MDGContext& c) const {
    double cm = 0;
    MStatus s = readScalar(*this, cm, c);
    if (s) v = MDistance(cm, MDistance::kCentimeters);
    return s;
}

#define KT_AS(Type, method)                                         \
    Type MPlug::method(MDGContext& context, MStatus* status) const { \
        Type value{};                                               \
        MStatus s = getValue(value, context);                       \
        setStatus(status, s);                                       \
        return value;                                               \
    }
KT_AS(double, asDouble)
KT_AS(float, asFloat)
KT_AS(int, asInt)
KT_AS(short, asShort)
KT_AS(bool, asBool)
KT_AS(char, asChar)
KT_AS(MString, asString)
KT_AS(MObject, asMObject)
KT_AS(MTime, asMTime)
KT_AS(MAngle, asMAngle)
KT_AS(MDistance, asMDistance)
#undef KT_AS

MStatus MPlug::setValue(double v) { return writeNumber(*this, v); }
MStatus MPlug::setValue(float v) { return writeNumber(*this, v); }
MStatus MPlug::setValue(int v) { return writeNumber(*this, v); }
MStatus MPlug::setValue(short v) { return writeNumber(*this, v); }
MStatus MPlug::setValue(bool v) { return writeNumber(*this, v ? 1.0 : 0.0); }
MStatus MPlug::setValue(char v) { return writeNumber(*this, v); }
MStatus MPlug::setValue(const MString& v) {
    Resolved r = resolve(*this);
    if (!r || r.path.attribute->valueType != ValueType::String) return MS::kInvalidParameter;
    Value value(ValueType::String);
    value.setString(v);
    return write(*this, value);
}
MStatus MPlug::setValue(const char* v) { return setValue(MString(v)); }
MStatus MPlug::setValue(MObject& data) {
    Resolved r = resolve(*this);
    if (!r) return MS::kInvalidParameter;
    Value value(r.path.attribute->valueType);
    if (!storeData(value, data)) return MS::kInvalidParameter;
    return write(*this, value);
}
MStatus MPlug::setValue(const MTime& v) { return writeNumber(*this, v.as(MTime::kSeconds)); }
MStatus MPlug::setValue(const MAngle& v) { return writeNumber(*this, v.asRadians()); }
MStatus MPlug::setValue(const MDistance& v) { return writeNumber(*this, v.asCentimeters()); }

bool MPlug::operator==(const MPlug& other) const {
    return m_node == other.m_node && m_attribute == other.m_attribute && indices() == other.indices();
}

bool MPlug::operator==(const MObject& attribute) const { return m_attribute == attribute; }

std::ostream& operator<<(std::ostream& os, const MPlug& plug) { return os << plug.name(); }
