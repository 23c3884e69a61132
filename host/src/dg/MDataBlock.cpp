#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MTime.h>

#include "dg/AttributeAccess.h"
#include "dg/PlugAccess.h"
#include "foundation/Status.h"

using namespace kthost;

MDataBlock::MDataBlock(Node* node, EvalContext* context) : m_node(node), m_context(context) {}

namespace {

MDataHandle handleAt(Node* node, EvalContext* context, const PlugPath& path, bool evaluate,
                     MStatus* status) {
    if (!node || path.isNull()) {
        setStatus(status, MS::kInvalidParameter);
        return MDataHandle();
    }
    Graph& graph = Graph::instance();
    Slot* slot = evaluate ? graph.evaluate(*node, path, context) : graph.storedSlot(*node, path, context);
    if (!slot) {
        setStatus(status, MS::kInvalidParameter);
        return MDataHandle();
    }
    setStatus(status, MS::kSuccess);
    return MDataHandle(slot, path.attribute.get(), node, context, !evaluate);
}

PlugPath pathFor(const MObject& attribute) { return PlugPath(sharedAs<Attribute>(attribute)); }

}  // namespace

MDataHandle MDataBlock::inputValue(const MPlug& plug, MStatus* status) {
    return handleAt(m_node, m_context, pathOf(plug), true, status);
}
MDataHandle MDataBlock::inputValue(const MObject& attribute, MStatus* status) {
    return handleAt(m_node, m_context, pathFor(attribute), true, status);
}
MDataHandle MDataBlock::outputValue(const MPlug& plug, MStatus* status) {
    return handleAt(m_node, m_context, pathOf(plug), false, status);
}
MDataHandle MDataBlock::outputValue(const MObject& attribute, MStatus* status) {
    return handleAt(m_node, m_context, pathFor(attribute), false, status);
}

namespace {

MArrayDataHandle arrayAt(MDataHandle handle, MStatus* status) {
    if (!handle.slot() || !handle.slot()->isArrayLevel()) {
        setStatus(status, MS::kInvalidParameter);
        return MArrayDataHandle();
    }
    return MArrayDataHandle(handle, status);
}

PlugPath wholeArray(PlugPath path) {
    if (!path.indices.empty()) path.indices.back() = -1;
    return path;
}

}  // namespace

MArrayDataHandle MDataBlock::inputArrayValue(const MPlug& plug, MStatus* status) {
    return arrayAt(handleAt(m_node, m_context, wholeArray(pathOf(plug)), true, status), status);
}
MArrayDataHandle MDataBlock::inputArrayValue(const MObject& attribute, MStatus* status) {
    return arrayAt(handleAt(m_node, m_context, pathFor(attribute), true, status), status);
}
MArrayDataHandle MDataBlock::outputArrayValue(const MPlug& plug, MStatus* status) {
    return arrayAt(handleAt(m_node, m_context, wholeArray(pathOf(plug)), false, status), status);
}
MArrayDataHandle MDataBlock::outputArrayValue(const MObject& attribute, MStatus* status) {
    return arrayAt(handleAt(m_node, m_context, pathFor(attribute), false, status), status);
}

MStatus MDataBlock::setClean(const MPlug& plug) {
    MStatus status;
    MDataHandle h = handleAt(m_node, m_context, pathOf(plug), false, &status);
    if (status) h.setClean();
    return status;
}
MStatus MDataBlock::setClean(const MObject& attribute) {
    MStatus status;
    MDataHandle h = handleAt(m_node, m_context, pathFor(attribute), false, &status);
    if (status) h.setClean();
    return status;
}

bool MDataBlock::isClean(const MPlug& plug, MStatus* status) {
    MDataHandle h = handleAt(m_node, m_context, pathOf(plug), false, status);
    return h.slot() && !h.slot()->dirty;
}
bool MDataBlock::isClean(const MObject& attribute, MStatus* status) {
    MDataHandle h = handleAt(m_node, m_context, pathFor(attribute), false, status);
    return h.slot() && !h.slot()->dirty;
}

MDGContext MDataBlock::context(MStatus* status) {
    setStatus(status, MS::kSuccess);
    if (!m_context) return MDGContext();
    return MDGContext(MTime(m_context->timeSeconds(), MTime::kSeconds));
}

// ---------------------------------------------------------------------------------------

MArrayDataHandle::MArrayDataHandle(const MDataHandle& handle, MStatus* status) : m_array(handle) {
    setStatus(status, handle.slot() && handle.slot()->isArrayLevel() ? MS::kSuccess
                                                                      : MS::kInvalidParameter);
}

unsigned int MArrayDataHandle::elementCount(MStatus* status) const {
    Slot* s = m_array.slot();
    setStatus(status, s ? MS::kSuccess : MS::kInvalidParameter);
    return s && s->elements ? static_cast<unsigned int>(s->elements->size()) : 0;
}

unsigned int MArrayDataHandle::elementIndex(MStatus* status) const {
    Slot* s = m_array.slot();
    if (!s || !s->elements || m_position >= s->elements->size()) {
        setStatus(status, MS::kFailure);
        return 0;
    }
    setStatus(status, MS::kSuccess);
    return s->elements->indexAt(m_position);
}

MStatus MArrayDataHandle::jumpToElement(unsigned int index) {
    Slot* s = m_array.slot();
    if (!s || !s->elements) return MS::kInvalidParameter;
    const size_t pos = s->elements->lowerBound(index);
    if (pos >= s->elements->size() || s->elements->indexAt(pos) != index) return MS::kFailure;
    m_position = pos;
    return MS::kSuccess;
}

MStatus MArrayDataHandle::jumpToArrayElement(unsigned int position) {
    Slot* s = m_array.slot();
    if (!s || !s->elements || position >= s->elements->size()) return MS::kFailure;
    m_position = position;
    return MS::kSuccess;
}

MStatus MArrayDataHandle::next() {
    Slot* s = m_array.slot();
    if (!s || !s->elements || m_position + 1 >= s->elements->size()) {
        if (s && s->elements) m_position = s->elements->size();
        return MS::kFailure;
    }
    ++m_position;
    return MS::kSuccess;
}

MDataHandle MArrayDataHandle::element(bool writable, MStatus* status) const {
    Slot* s = m_array.slot();
    if (!s || !s->elements || m_position >= s->elements->size()) {
        setStatus(status, MS::kFailure);
        return MDataHandle();
    }
    setStatus(status, MS::kSuccess);
    return MDataHandle(&s->elements->slotAt(m_position), m_array.hostAttribute(),
                       m_array.hostNode(), m_array.hostContext(), writable);
}

MDataHandle MArrayDataHandle::inputValue(MStatus* status) { return element(false, status); }
MDataHandle MArrayDataHandle::outputValue(MStatus* status) { return element(true, status); }

MArrayDataHandle MArrayDataHandle::inputArrayValue(MStatus* status) {
    return MArrayDataHandle(element(false, status), status);
}
MArrayDataHandle MArrayDataHandle::outputArrayValue(MStatus* status) {
    return MArrayDataHandle(element(true, status), status);
}

MArrayDataBuilder MArrayDataHandle::builder(MStatus* status) {
    MArrayDataBuilder b;
    b.m_array = m_array;
    setStatus(status, m_array.slot() ? MS::kSuccess : MS::kInvalidParameter);
    return b;
}

MStatus MArrayDataHandle::set(MArrayDataBuilder& builder) {
    Slot* target = m_array.slot();
    Slot* source = builder.m_array.slot();
    if (!target || !source || !m_array.hostAttribute()) return MS::kInvalidParameter;
    if (target != source)
        copySlotValue(*builder.m_array.hostAttribute(), *source, *m_array.hostAttribute(), *target);
    m_position = 0;
    return MS::kSuccess;
}

MStatus MArrayDataHandle::setAllClean() {
    if (!m_array.slot()) return MS::kInvalidParameter;
    m_array.slot()->setDirtyTree(false);
    return MS::kSuccess;
}

MStatus MArrayDataHandle::setClean() { return setAllClean(); }

// ---------------------------------------------------------------------------------------

MArrayDataBuilder::MArrayDataBuilder(const MObject& attribute, unsigned int, MStatus* status) {
    Attribute* a = attributeOf(attribute);
    if (!a || !a->array) {
        setStatus(status, MS::kInvalidParameter);
        return;
    }
    m_owned = makeSlot(*a, true);
    m_array = MDataHandle(m_owned.get(), a, nullptr, nullptr, true);
    setStatus(status, MS::kSuccess);
}

MArrayDataBuilder::MArrayDataBuilder(MDataBlock* block, const MObject& attribute,
                                     unsigned int, MStatus* status) {
    if (!block) {
        setStatus(status, MS::kInvalidParameter);
        return;
    }
    MArrayDataHandle h = block->outputArrayValue(attribute, status);
    *this = h.builder(status);
}

MArrayDataBuilder::~MArrayDataBuilder() = default;

MDataHandle MArrayDataBuilder::addElement(unsigned int index, MStatus* status) {
    Slot* s = m_array.slot();
    const Attribute* a = m_array.hostAttribute();
    if (!s || !s->elements || !a) {
        setStatus(status, MS::kInvalidParameter);
        return MDataHandle();
    }
    setStatus(status, MS::kSuccess);
    Slot& element = s->elements->getOrCreate(index, *a, false);
    return MDataHandle(&element, a, m_array.hostNode(), m_array.hostContext(), true);
}

MDataHandle MArrayDataBuilder::addLast(MStatus* status) {
    Slot* s = m_array.slot();
    const unsigned int next =
        s && s->elements && !s->elements->empty() ? s->elements->indexAt(s->elements->size() - 1) + 1 : 0;
    return addElement(next, status);
}

MStatus MArrayDataBuilder::removeElement(unsigned int index) {
    Slot* s = m_array.slot();
    if (!s || !s->elements) return MS::kInvalidParameter;
    return s->elements->remove(index) ? MS::kSuccess : MS::kFailure;
}

unsigned int MArrayDataBuilder::elementCount(MStatus* status) const {
    Slot* s = m_array.slot();
    setStatus(status, s ? MS::kSuccess : MS::kInvalidParameter);
    return s && s->elements ? static_cast<unsigned int>(s->elements->size()) : 0;
}

MStatus MArrayDataBuilder::growArray(unsigned int) { return MS::kSuccess; }
