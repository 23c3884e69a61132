#include <maya/MFnGeometryFilter.h>
#include <maya/MPlug.h>
#include <maya/MPxGeometryFilter.h>

#include "dag/DagPathAccess.h"
#include "dg/AttributeAccess.h"
#include "dg/PlugAccess.h"
#include "foundation/Status.h"
#include "geometry/GeometryFilter.h"

using namespace kthost;

namespace {

Node* filterOf(const MObject& object) {
    Node* node = nodeOf(object);
    return node && isGeometryFilter(*node) ? node : nullptr;
}

// Logical indices of the outputs that lead somewhere, in order.
std::vector<unsigned int> connectedOutputs(Node& deformer) {
    std::vector<unsigned int> out;
    for (Connection* c : deformer.outgoing)
        if (c->sourcePath.attribute.get() == attributeOf(MPxGeometryFilter::outputGeom)) {
            const auto index = static_cast<unsigned int>(c->sourcePath.leafIndex());
            if (std::find(out.begin(), out.end(), index) == out.end()) out.push_back(index);
        }
    std::sort(out.begin(), out.end());
    return out;
}

// Logical indices of the input elements, in order.
std::vector<unsigned int> inputIndices(Node& deformer) {
    std::vector<unsigned int> out;
    Slot* inputs = deformer.data().findTop(*attributeOf(MPxGeometryFilter::input));
    for (size_t i = 0; inputs && inputs->elements && i < inputs->elements->size(); ++i)
        out.push_back(inputs->elements->indexAt(i));
    return out;
}

MObject objectOf(Node* node) {
    return node ? node->asMObject() : MObject();
}

}  // namespace

MObject MFnGeometryFilter::deformerSet(MStatus* status) const {
    Node* deformer = filterOf(m_object);
    Node* set = deformer ? deformerSetOf(*deformer) : nullptr;
    setStatus(status, set ? MS::kSuccess : MS::kFailure);
    return objectOf(set);
}

MStatus MFnGeometryFilter::getInputGeometry(MObjectArray& objects) const {
    Node* deformer = filterOf(m_object);
    if (!deformer) return MS::kInvalidParameter;
    objects.clear();
    for (unsigned int index : inputIndices(*deformer))
        if (Node* shape = inputShapeAt(*deformer, index)) objects.append(shape->asMObject());
    return MS::kSuccess;
}

MStatus MFnGeometryFilter::getOutputGeometry(MObjectArray& objects) const {
    Node* deformer = filterOf(m_object);
    if (!deformer) return MS::kInvalidParameter;
    objects.clear();
    for (unsigned int index : connectedOutputs(*deformer))
        if (Node* shape = outputShapeAt(*deformer, index)) objects.append(shape->asMObject());
    return MS::kSuccess;
}

MStatus MFnGeometryFilter::getPathAtIndex(unsigned int index, MDagPath& path) const {
    Node* deformer = filterOf(m_object);
    Node* shape = deformer ? outputShapeAt(*deformer, index) : nullptr;
    if (!shape) return MS::kFailure;
    return MDagPath::getAPathTo(shape->asMObject(), path);
}

MObject MFnGeometryFilter::inputShapeAtIndex(unsigned int index, MStatus* status) const {
    Node* deformer = filterOf(m_object);
    Node* shape = deformer ? inputShapeAt(*deformer, index) : nullptr;
    setStatus(status, shape ? MS::kSuccess : MS::kFailure);
    return objectOf(shape);
}

MObject MFnGeometryFilter::outputShapeAtIndex(unsigned int index, MStatus* status) const {
    Node* deformer = filterOf(m_object);
    Node* shape = deformer ? outputShapeAt(*deformer, index) : nullptr;
    setStatus(status, shape ? MS::kSuccess : MS::kFailure);
    return objectOf(shape);
}

unsigned int MFnGeometryFilter::indexForOutputShape(const MObject& shape, MStatus* status) const {
    Node* deformer = filterOf(m_object);
    Node* wanted = nodeOf(shape);
    if (deformer && wanted)
        for (unsigned int index : connectedOutputs(*deformer))
            if (outputShapeAt(*deformer, index) == wanted) {
                setStatus(status, MS::kSuccess);
                return index;
            }
    setStatus(status, MS::kFailure);
    return 0;
}

unsigned int MFnGeometryFilter::indexForOutputConnection(unsigned int connectionIndex,
                                                         MStatus* status) const {
    Node* deformer = filterOf(m_object);
    const std::vector<unsigned int> outputs =
        deformer ? connectedOutputs(*deformer) : std::vector<unsigned int>();
    if (connectionIndex >= outputs.size()) {
        setStatus(status, MS::kInvalidParameter);
        return 0;
    }
    setStatus(status, MS::kSuccess);
    return outputs[connectionIndex];
}

unsigned int MFnGeometryFilter::numOutputConnections(MStatus* status) const {
    Node* deformer = filterOf(m_object);
    setStatus(status, deformer ? MS::kSuccess : MS::kInvalidParameter);
    return deformer ? static_cast<unsigned int>(connectedOutputs(*deformer).size()) : 0;
}

unsigned int MFnGeometryFilter::groupIdAtIndex(unsigned int index, MStatus* status) const {
    Node* deformer = filterOf(m_object);
    if (!deformer) {
        setStatus(status, MS::kInvalidParameter);
        return 0;
    }
    MPlug plug(m_object, MPxGeometryFilter::input);
    MStatus s;
    const int id = plug.elementByLogicalIndex(index)
                       .child(MPxGeometryFilter::groupId)
                       .asInt(MDGContext::fsNormal, &s);
    setStatus(status, s);
    return static_cast<unsigned int>(id);
}

float MFnGeometryFilter::envelope(MStatus* status) const {
    if (!filterOf(m_object)) {
        setStatus(status, MS::kInvalidParameter);
        return 0.0f;
    }
    return MPlug(m_object, MPxGeometryFilter::envelope).asFloat(MDGContext::fsNormal, status);
}

MStatus MFnGeometryFilter::setEnvelope(float value) {
    if (!filterOf(m_object)) return MS::kInvalidParameter;
    return MPlug(m_object, MPxGeometryFilter::envelope).setValue(value);
}
