#include "geometry/GeometryFilter.h"

#include "dag/Deletion.h"
#include "dg/AttributeAccess.h"
#include "dg/BuiltinTypes.h"
#include "dg/PluginBaseTypes.h"
#include "dg/PlugAccess.h"
#include "geometry/DeleteComponentNode.h"
#include "geometry/MeshData.h"
#include "geometry/MeshShape.h"
#include "geometry/ObjectSet.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MItGeometry.h>
#include <maya/MPlug.h>
#include <maya/MPxDeformerNode.h>

using namespace kthost;

MObject MPxGeometryFilter::input;
MObject MPxGeometryFilter::inputGeom;
MObject MPxGeometryFilter::groupId;
MObject MPxGeometryFilter::outputGeom;
MObject MPxGeometryFilter::envelope;
MObject MPxDeformerNode::weightList;
MObject MPxDeformerNode::weights;

MPxGeometryFilter::MPxGeometryFilter() = default;
MPxGeometryFilter::~MPxGeometryFilter() = default;
MPxNode::Type MPxGeometryFilter::type() const {
    return kDeformerNode;
}

MStatus MPxGeometryFilter::deform(MDataBlock&, MItGeometry&, const MMatrix&, unsigned int) {
    return MS::kSuccess;
}

MObject& MPxGeometryFilter::accessoryAttribute() const {
    static MObject none;
    return none;
}

MStatus MPxGeometryFilter::accessoryNodeSetup(MDGModifier&) {
    return MS::kSuccess;
}

namespace {

// The members' points in the deformer's own numbering: deleteComponent nodes between it and
// the shape renumber what reaches the shape, and the set names the shape's points.
std::vector<int> pointsBefore(const std::vector<Node*>& deletions, const MeshData& data, const std::vector<int>& members) {
    const std::vector<int> map = vertexMapThrough(deletions, data);
    std::vector<int> out;
    for (size_t v = 0; v < map.size(); ++v)
        if (map[v] >= 0 && std::binary_search(members.begin(), members.end(), map[v])) out.push_back(static_cast<int>(v));
    return out;
}

// Tags the output with the points the deformer's set names for the shape it reaches, so
// the iterator of that group visits only them.
void tagMembers(Node& deformer, unsigned int index, int group, MeshData& data) {
    Node* set = deformerSetOf(deformer);
    std::vector<Node*> deletions;
    Node* shape = outputShapeAt(deformer, index, &deletions);
    if (!set || !shape) return;
    bool all = false;
    std::vector<int> points;
    if (!memberPoints(*set, *shape, all, points))
        data.setGroup(group, {});
    else if (!all)
        data.setGroup(group, deletions.empty() ? std::move(points) : pointsBefore(deletions, data, points));
}

MStatus deformOutput(MPxGeometryFilter& filter, MDataBlock& block, unsigned int index) {
    MPlug outPlug(filter.thisMObject(), MPxGeometryFilter::outputGeom);
    MDataHandle out = block.outputValue(outPlug.elementByLogicalIndex(index));
    MStatus status;
    MArrayDataHandle inputs = block.inputArrayValue(MPxGeometryFilter::input, &status);
    if (!status || !inputs.jumpToElement(index)) {
        out.set(MObject());  // nothing arrives: nothing to pass on
        return MS::kSuccess;
    }
    MDataHandle element = inputs.inputValue();
    const int group = element.child(MPxGeometryFilter::groupId).asInt();
    out.copy(element.child(MPxGeometryFilter::inputGeom));
    MMatrix localToWorld;
    {
        // Held only here, so that the iterator finds the output's data unshared and edits it
        // in place.
        auto data = sharedAs<MeshData>(out.data());
        if (!data) return MS::kSuccess;
        tagMembers(*filter.hostNode(), index, group, *data);
        localToWorld = data->matrix();
    }
    if (block.inputValue(MPxNode::state).asShort() == 1) return MS::kSuccess;  // HasNoEffect
    MItGeometry points(out, static_cast<unsigned int>(group), false, &status);
    if (!status) return status;
    // The weights are looked up once per deform and forgotten after it, so no handle outlives
    // the data it points into.
    auto* deformer = dynamic_cast<MPxDeformerNode*>(&filter);
    if (deformer) deformer->hostResetWeightCache();
    status = filter.deform(block, points, localToWorld, index);
    if (deformer) deformer->hostResetWeightCache();
    return status;
}

}  // namespace

MStatus MPxGeometryFilter::compute(const MPlug& plug, MDataBlock& dataBlock) {
    if (plug.attribute() != outputGeom) return MS::kUnknownParameter;
    MStatus status = MS::kSuccess;
    if (plug.isElement()) {
        status = deformOutput(*this, dataBlock, plug.logicalIndex());
    } else {
        MArrayDataHandle inputs = dataBlock.inputArrayValue(input);
        std::vector<unsigned int> indices;
        for (unsigned int i = 0, n = inputs.elementCount(); i < n; ++i, inputs.next())
            indices.push_back(inputs.elementIndex());
        for (unsigned int index : indices) {
            MStatus s = deformOutput(*this, dataBlock, index);
            if (!s) status = s;
        }
    }
    // The output holds the geometry as far as it got; it is computed again when its inputs
    // change.
    dataBlock.setClean(plug);
    return status;
}

MPxDeformerNode::MPxDeformerNode() = default;
MPxDeformerNode::~MPxDeformerNode() = default;

float MPxDeformerNode::weightValue(MDataBlock& mblock, unsigned int multiIndex,
                                   unsigned int wtIndex) {
    if (!m_weightsCached || m_weightsIndex != multiIndex) {
        MStatus status;
        MArrayDataHandle lists = mblock.inputArrayValue(weightList, &status);
        m_weightsPresent = status && lists.jumpToElement(multiIndex);
        if (m_weightsPresent) m_weights = MArrayDataHandle(lists.inputValue().child(weights), &status);
        m_weightsPresent = m_weightsPresent && status;
        m_weightsIndex = multiIndex;
        m_weightsCached = true;
    }
    if (!m_weightsPresent || !m_weights.jumpToElement(wtIndex)) return 1.0f;
    return m_weights.inputValue().asFloat();
}

namespace kthost {

namespace {

MStatus initializeGeometryFilter() {
    MFnTypedAttribute typed;
    MFnNumericAttribute numeric;
    MFnCompoundAttribute compound;

    // input[i]
    //   inputGeometry  the geometry to deform
    //   groupId        the component group of the points the set names
    MPxGeometryFilter::inputGeom = typed.create("inputGeometry", "ig", MFnData::kMesh);
    typed.setHidden(true);
    typed.setStorable(false);
    MPxGeometryFilter::groupId = numeric.create("groupId", "gi", MFnNumericData::kLong, 0);
    numeric.setHidden(true);
    MPxGeometryFilter::input = compound.create("input", "ip");
    compound.addChild(MPxGeometryFilter::inputGeom);
    compound.addChild(MPxGeometryFilter::groupId);
    compound.setArray(true);
    compound.setUsesArrayDataBuilder(true);
    compound.setHidden(true);

    MPxGeometryFilter::outputGeom = typed.create("outputGeometry", "og", MFnData::kMesh);
    typed.setArray(true);
    typed.setUsesArrayDataBuilder(true);
    typed.setWritable(false);
    typed.setStorable(false);
    typed.setHidden(true);

    MPxGeometryFilter::envelope = numeric.create("envelope", "en", MFnNumericData::kFloat, 1.0);
    numeric.setKeyable(true);
    numeric.setSoftMin(0.0);
    numeric.setSoftMax(1.0);

    for (const MObject& a :
         {MPxGeometryFilter::input, MPxGeometryFilter::outputGeom, MPxGeometryFilter::envelope}) {
        MStatus status = MPxNode::addAttribute(a);
        if (!status) return status;
    }
    for (const MObject& a : {MPxGeometryFilter::input, MPxGeometryFilter::inputGeom,
                             MPxGeometryFilter::groupId, MPxGeometryFilter::envelope})
        MPxNode::attributeAffects(a, MPxGeometryFilter::outputGeom);
    return MS::kSuccess;
}

MStatus initializeWeightGeometryFilter() {
    MFnNumericAttribute numeric;
    MFnCompoundAttribute compound;
    // weightList[i]
    //   weights[j]  the weight of point j of geometry i
    MPxDeformerNode::weights = numeric.create("weights", "w", MFnNumericData::kFloat, 1.0);
    numeric.setArray(true);
    numeric.setUsesArrayDataBuilder(true);
    numeric.setHidden(true);
    MPxDeformerNode::weightList = compound.create("weightList", "wl");
    compound.addChild(MPxDeformerNode::weights);
    compound.setArray(true);
    compound.setUsesArrayDataBuilder(true);
    compound.setHidden(true);
    MStatus status = MPxNode::addAttribute(MPxDeformerNode::weightList);
    if (!status) return status;
    MPxNode::attributeAffects(MPxDeformerNode::weightList, MPxGeometryFilter::outputGeom);
    MPxNode::attributeAffects(MPxDeformerNode::weights, MPxGeometryFilter::outputGeom);
    return MS::kSuccess;
}

MStatus registerAbstract(const char* name, MFn::Type apiType, const char* base,
                         const NodeInitializer& initializer) {
    auto type = std::make_unique<NodeType>();
    type->name = name;
    type->apiType = apiType;
    type->kind = MPxNode::kDeformerNode;
    type->abstract = true;
    return NodeTypeRegistry::instance().registerType(std::move(type), base, initializer);
}

Attribute* attr(const MObject& a) {
    return attributeOf(a);
}

constexpr int kMaxChain = 256;  // stacked deformers followed at most

Node* inputShape(Node& deformer, unsigned int index, int depth) {
    if (depth > kMaxChain) return nullptr;
    for (Connection* c : deformer.incoming) {
        const PlugPath& d = c->destinationPath;
        if (d.attribute.get() != attr(MPxGeometryFilter::inputGeom) ||
            d.indices[0] != static_cast<int>(index))
            continue;
        Node* source = c->source.get();
        const Connection* from = c;
        // Deletes between deformers are passed through to what feeds them.
        for (int steps = 0; isDeleteComponentNode(*source) && steps <= kMaxChain; ++steps) {
            from = Graph::instance().incomingTo(*source, PlugPath(sharedAttribute(attr(DeleteComponentAttributes::inputGeometry))));
            if (!from) return nullptr;
            source = from->source.get();
        }
        if (isMeshShape(*source)) return source;
        if (isGeometryFilter(*source) &&
            from->sourcePath.attribute.get() == attr(MPxGeometryFilter::outputGeom))
            return inputShape(*source, static_cast<unsigned int>(from->sourcePath.leafIndex()),
                              depth + 1);
    }
    return nullptr;
}

}  // namespace

void registerDeformerTypes() {
    if (NodeTypeRegistry::instance().find(kGeometryFilterTypeName)) return;
    registerAbstract(kGeometryFilterTypeName, MFn::kGeometryFilt, kDependNodeTypeName,
                     initializeGeometryFilter);
    registerAbstract(kWeightGeometryFilterTypeName, MFn::kWeightGeometryFilt,
                     kGeometryFilterTypeName, initializeWeightGeometryFilter);
    setPluginBaseType(MPxNode::kDeformerNode, kWeightGeometryFilterTypeName,
                      MFn::kPluginDeformerNode);
}

bool isGeometryFilter(const Node& node) {
    return node.type().isA(kGeometryFilterTypeName);
}

Node* outputShapeAt(Node& deformer, unsigned int index, std::vector<Node*>* deletions) {
    // Each step goes to the next deformer's input or deleteComponent node's input, if the
    // output does not reach the shape itself.
    Node* node = &deformer;
    const Attribute* output = attr(MPxGeometryFilter::outputGeom);
    int element = static_cast<int>(index);
    for (int depth = 0; depth <= kMaxChain; ++depth) {
        Connection* next = nullptr;
        for (Connection* c : node->outgoing) {
            if (c->sourcePath.attribute.get() != output || (element >= 0 && c->sourcePath.leafIndex() != element))
                continue;
            Node& to = *c->destination;
            const Attribute* into = c->destinationPath.attribute.get();
            if (isMeshShape(to)) return &to;
            if ((isGeometryFilter(to) && into == attr(MPxGeometryFilter::inputGeom)) ||
                (isDeleteComponentNode(to) && into == attr(DeleteComponentAttributes::inputGeometry))) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        node = next->destination.get();
        if (isGeometryFilter(*node)) {
            element = next->destinationPath.indices[0];
        } else {
            if (deletions) deletions->push_back(node);
            output = attr(DeleteComponentAttributes::outputGeometry);
            element = -1;  // not an array
        }
    }
    return nullptr;
}

Node* inputShapeAt(Node& deformer, unsigned int index) {
    return inputShape(deformer, index, 0);
}

Node* deformerSetOf(Node& deformer) {
    for (Connection* c : deformer.outgoing)
        if (c->sourcePath.attribute.get() == attr(MPxNode::message) &&
            isObjectSet(*c->destination) &&
            c->destinationPath.attribute.get() == attr(ObjectSetAttributes::usedBy) &&
            c->destination->alive())
            return c->destination.get();
    return nullptr;
}

bool doomDeformersWithoutGeometry(std::set<Node*>& doomed) {
    std::vector<Node*> feeding;  // deformers with an output into what goes
    for (Node* n : doomed)
        for (const Connection* c : n->incoming)
            if (isGeometryFilter(*c->source) && !doomed.count(c->source.get()))
                feeding.push_back(c->source.get());
    bool grew = false;
    for (Node* n : feeding) {
        if (doomed.count(n)) continue;
        Node* set = deformerSetOf(*n);
        const bool onlyDoomed = feedsOnlyDoomed(*n, doomed, [set](const Connection& c) {
            return c.destination.get() == set;
        });
        if (!onlyDoomed) continue;
        doomed.insert(n);
        if (set) doomed.insert(set);
        grew = true;
    }
    return grew;
}

}  // namespace kthost
