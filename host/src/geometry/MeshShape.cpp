/*
 * Evaluates mesh shape nodes and gives the rest of the program functions to read and change their
 * geometry. A read goes through shapeMesh, which evaluates outMesh: compute picks the source mesh,
 * clones it and adds the tweaks, and worldMesh is then cloned from that result once per instance.
 * The setters choose where a change is stored by asking whether inMesh has an incoming connection:
 * cachedInMesh if not, pnts if so. All of them build plug paths from the shared attribute objects,
 * so registerMeshType has to run before any shape is used.
 */
#include "geometry/MeshShape.h"

#include "dag/DagTypes.h"
#include "dag/Hierarchy.h"
#include "dg/AttributeAccess.h"
#include "dg/PlugAccess.h"

#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>

namespace kthost {

MObject MeshShapeAttributes::inMesh, MeshShapeAttributes::outMesh,
    MeshShapeAttributes::cachedInMesh, MeshShapeAttributes::worldMesh;
MObject MeshShapeAttributes::pnts, MeshShapeAttributes::pntx, MeshShapeAttributes::pnty,
    MeshShapeAttributes::pntz;

namespace {

using A = MeshShapeAttributes;

PlugPath pathOf(const MObject& attribute) {
    return PlugPath(sharedAs<Attribute>(attribute));
}

std::shared_ptr<MeshData> meshIn(const MDataHandle& handle) {
    return sharedAs<MeshData>(handle.data());
}

class MeshShapeNode : public MPxNode {
  public:
    // outMesh is matched as a whole plug, but worldMesh by its attribute, so that the array plug
    // and an element such as worldMesh[2] both reach computeWorldMesh.
    MStatus compute(const MPlug& plug, MDataBlock& block) override {
        if (plug == A::outMesh) return computeOutMesh(plug, block);
        if (plug.attribute() == A::worldMesh) return computeWorldMesh(plug, block);
        return MS::kUnknownParameter;
    }

  private:
    // The geometry that arrives: inMesh while something feeds it, else the shape's own.
    std::shared_ptr<MeshData> source(MDataBlock& block) {
        // A connected inMesh wins even when it delivers nothing, and the shape is then empty.
        // Without a connection, a null cachedInMesh falls through to whatever value inMesh itself
        // holds.
        Node& node = *hostNode();
        if (!Graph::instance().isDestination(node, pathOf(A::inMesh)))
            if (auto own = meshIn(block.inputValue(A::cachedInMesh))) return own;
        return meshIn(block.inputValue(A::inMesh));
    }

    MStatus computeOutMesh(const MPlug& plug, MDataBlock& block) {
        MDataHandle out = block.outputValue(A::outMesh);
        std::shared_ptr<MeshData> in = source(block);
        // Having no geometry is a valid result, not a failure: the output becomes a null object
        // and the plug is clean, which shapeMesh then reports as a null pointer.
        if (!in) {
            out.set(MObject());
            block.setClean(plug);
            return MS::kSuccess;
        }
        // The clone keeps the matrix and the tweaks off the source mesh, which its owner still
        // uses. The matrix is reset because outMesh is in object space, and computeWorldMesh puts
        // a matrix on its own copies.
        auto mesh = std::static_pointer_cast<MeshData>(in->clone());
        mesh->setMatrix(MMatrix());
        addTweaks(block.inputArrayValue(A::pnts), *mesh);
        out.set(MObject(mesh));
        block.setClean(plug);
        return MS::kSuccess;
    }

    // Without tweaks the output goes on sharing the points of what arrives.
    static void addTweaks(MArrayDataHandle tweaks, MeshData& mesh) {
        const unsigned int n = tweaks.elementCount();
        if (n == 0) return;
        std::vector<MPoint>& points = mesh.editPoints();
        for (unsigned int i = 0; i < n; ++i, tweaks.next()) {
            // The array is sparse, so the point number is the element's logical index and not i:
            // with tweaks stored for points 2 and 7, i runs over 0 and 1.
            const unsigned int index = tweaks.elementIndex();
            // Tweaks can outlast the points they were made for, as when the incoming mesh gets
            // smaller. Those are passed over, and the loop header still moves on to the next
            // element.
            if (index >= points.size()) continue;
            MDataHandle tweak = tweaks.inputValue();
            const float3& t = tweak.asFloat3();
            points[index] += MVector(t[0], t[1], t[2]);
        }
    }

    MStatus computeWorldMesh(const MPlug& plug, MDataBlock& block) {
        // Reading outMesh through the block means the instances start from the tweaked points, so
        // the tweaks are not added again here.
        auto mesh = meshIn(block.inputValue(A::outMesh));
        MPlug worlds(thisMObject(), DagAttributes::worldMatrix);
        auto world = [&](unsigned int instance) {
            return block.inputValue(worlds.elementByLogicalIndex(instance)).asMatrix();
        };
        // Each instance gets a clone of its own because the matrix is stored in the mesh data.
        // worldMesh[1] carries worldMatrix[1], and with no mesh each instance gets a null object.
        auto meshFor = [&](unsigned int instance) {
            if (!mesh) return MObject();
            auto copy = std::static_pointer_cast<MeshData>(mesh->clone());
            copy->setMatrix(world(instance));
            return MObject(copy);
        };
        // A request for one element computes that instance alone. A request for the array fills
        // one element per DAG path of the shape, so three paths give elements 0, 1 and 2.
        if (plug.isElement()) {
            block.outputValue(plug).set(meshFor(plug.logicalIndex()));
        } else {
            MArrayDataHandle elements = block.outputArrayValue(A::worldMesh);
            MArrayDataBuilder builder = elements.builder();
            const auto instances = static_cast<unsigned int>(dagPathCount(*hostNode()));
            for (unsigned int i = 0; i < instances; ++i) builder.addElement(i).set(meshFor(i));
            elements.set(builder);
        }
        block.setClean(plug);
        return MS::kSuccess;
    }
};

// The function sets act on the attribute created last, so each group of set calls must stay
// directly after its create. Of the mesh attributes only cachedInMesh stays storable: it holds the
// shape's own geometry, while the others are fed or computed.
MStatus initializeMesh() {
    MFnTypedAttribute typed;
    A::inMesh = typed.create("inMesh", "i", MFnData::kMesh);
    typed.setHidden(true);
    typed.setStorable(false);
    A::cachedInMesh = typed.create("cachedInMesh", "ci", MFnData::kMesh);
    typed.setHidden(true);
    A::outMesh = typed.create("outMesh", "o", MFnData::kMesh);
    typed.setWritable(false);
    typed.setStorable(false);
    typed.setHidden(true);
    A::worldMesh = typed.create("worldMesh", "w", MFnData::kMesh);
    typed.setArray(true);
    typed.setUsesArrayDataBuilder(true);
    typed.setWritable(false);
    typed.setStorable(false);
    typed.setHidden(true);

    // pnts[i]: the tweak of point i
    MFnNumericAttribute numeric;
    A::pntx = numeric.create("pntx", "px", MFnNumericData::kFloat, 0.0);
    A::pnty = numeric.create("pnty", "py", MFnNumericData::kFloat, 0.0);
    A::pntz = numeric.create("pntz", "pz", MFnNumericData::kFloat, 0.0);
    // The three children must exist before the compound is made from them. From here on the
    // numeric function set refers to pnts, so the array flags go to the compound and not to pntz.
    A::pnts = numeric.create("pnts", "pt", A::pntx, A::pnty, A::pntz);
    numeric.setArray(true);
    numeric.setUsesArrayDataBuilder(true);
    numeric.setKeyable(true);

    for (const MObject& a : {A::inMesh, A::cachedInMesh, A::outMesh, A::worldMesh, A::pnts}) {
        MStatus status = MPxNode::addAttribute(a);
        if (!status) return status;
    }
    // These relations decide what turns dirty. Moving a transform changes worldMatrix and so
    // dirties worldMesh alone, and outMesh with its tweaked points need not be computed again.
    for (const MObject& a : {A::inMesh, A::cachedInMesh, A::pnts}) {
        MPxNode::attributeAffects(a, A::outMesh);
        MPxNode::attributeAffects(a, A::worldMesh);
    }
    MPxNode::attributeAffects(A::outMesh, A::worldMesh);
    MPxNode::attributeAffects(DagAttributes::worldMatrix, A::worldMesh);
    return MS::kSuccess;
}

}  // namespace

void registerMeshType() {
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    if (registry.find(kMeshTypeName)) return;
    // Comes before the registration below because the type is registered under "shape" and
    // initializeMesh refers to DagAttributes::worldMatrix.
    registerDagTypes();
    auto type = std::make_unique<NodeType>();
    type->name = kMeshTypeName;
    type->id = MTypeId(0x444D5348);  // 'DMSH'
    type->apiType = MFn::kMesh;
    type->dag = true;
    type->shape = true;
    type->creator = [] { return new MeshShapeNode; };
    registry.registerType(std::move(type), "shape", initializeMesh);
}

bool isMeshShape(const Node& node) {
    return node.type().isA(kMeshTypeName);
}

std::shared_ptr<MeshData> shapeMesh(Node& shape) {
    if (!isMeshShape(shape)) return nullptr;
    Slot* slot = Graph::instance().evaluate(shape, pathOf(A::outMesh));
    return slot ? std::dynamic_pointer_cast<MeshData>(slot->value.asData()) : nullptr;
}

namespace {

// Builds a complete pnts array and stores it in one call, so the list given is the full set of
// tweaks and not an addition to the old ones. An empty list is how setShapeGeometry clears them.
MStatus setTweaks(Node& shape, const std::vector<std::pair<unsigned int, MVector>>& tweaks) {
    const PlugPath pnts = pathOf(A::pnts);
    auto slot = makeSlot(*pnts.attribute, true);
    for (const auto& [index, t] : tweaks) {
        Slot& element = slot->elements->getOrCreate(index, *pnts.attribute, false);
        for (int c = 0; c < 3; ++c) element.children[c]->value.setDouble(t[c]);
    }
    return Graph::instance().setSlot(shape, pnts, *slot);
}

}  // namespace

MStatus setShapeGeometry(Node& shape, std::shared_ptr<MeshData> mesh) {
    if (!isMeshShape(shape) || !mesh) return MS::kInvalidParameter;
    Value value(ValueType::Data);
    value.setData(std::move(mesh));
    MStatus status = Graph::instance().setValue(shape, pathOf(A::cachedInMesh), value);
    // The old tweaks belong to the replaced points and would shift the new ones. They are cleared
    // only once the mesh has been stored, so a failure there leaves them in place.
    if (status) status = setTweaks(shape, {});
    return status;
}

MStatus setShapePoints(Node& shape, std::vector<MPoint> points) {
    auto current = shapeMesh(shape);
    if (!current || current->points().size() != points.size()) return MS::kInvalidParameter;
    Graph& graph = Graph::instance();
    if (!graph.isDestination(shape, pathOf(A::inMesh))) {
        // The clone is taken from outMesh for its topology, and all its points are replaced. Any
        // tweaks are already part of the requested positions, so it is right that setShapeGeometry
        // clears them.
        auto own = std::static_pointer_cast<MeshData>(current->clone());
        own->replacePoints(std::move(points));
        return setShapeGeometry(shape, own);
    }
    // With history, what arrives stays as it is and the difference becomes the tweaks.
    Slot* in = graph.evaluate(shape, pathOf(A::inMesh));
    auto incoming = in ? std::dynamic_pointer_cast<MeshData>(in->value.asData()) : nullptr;
    if (!incoming || incoming->points().size() != points.size()) return MS::kFailure;
    std::vector<std::pair<unsigned int, MVector>> tweaks;
    for (size_t i = 0; i < points.size(); ++i) {
        // The difference is taken from the untweaked incoming point: if that is (1,0,0) and
        // (1,2,0) is wanted, the tweak is (0,2,0). Points that match exactly get no element, which
        // keeps the array sparse. pnts holds floats, so the result is exact only to float
        // precision.
        const MVector d = points[i] - incoming->points()[i];
        if (d.x != 0.0 || d.y != 0.0 || d.z != 0.0)
            tweaks.emplace_back(static_cast<unsigned int>(i), d);
    }
    return setTweaks(shape, tweaks);
}

// All the refusals come before the first change, so the early returns leave the shape as it was.
// Later steps drop the cached outputs, edit the point and store the mesh, in that order.
bool setOwnPoint(Node& shape, unsigned int index, const MPoint& point) {
    Graph& graph = Graph::instance();
    if (!isMeshShape(shape) || graph.isDestination(shape, pathOf(A::inMesh))) return false;
    Slot* tweaks = graph.storedSlot(shape, pathOf(A::pnts));
    if (!tweaks || (tweaks->elements && !tweaks->elements->empty())) return false;
    Slot* cached = graph.storedSlot(shape, pathOf(A::cachedInMesh));
    auto own = cached ? std::dynamic_pointer_cast<MeshData>(cached->value.asData()) : nullptr;
    if (!own || index >= static_cast<unsigned int>(own->vertexCount())) return false;
    // The outputs are made again from these points: their copies go, so that the points
    // are shared only with other nodes, which keep theirs (copy on write).
    if (Slot* out = graph.storedSlot(shape, pathOf(A::outMesh))) out->value.setData(nullptr);
    if (Slot* worlds = graph.storedSlot(shape, pathOf(A::worldMesh)); worlds && worlds->elements)
        for (size_t i = 0; i < worlds->elements->size(); ++i)
            worlds->elements->slotAt(i).value.setData(nullptr);
    // Two owners are expected here, `own` and the cachedInMesh slot. A third means something else
    // holds this same mesh object, so a clone is edited and that holder keeps its points.
    if (own.use_count() > 2) own = std::static_pointer_cast<MeshData>(own->clone());
    own->editPoints()[index] = point;
    // The mesh is stored again even when it was edited in place, because setting the value is the
    // step that tells the graph cachedInMesh has changed.
    Value value(ValueType::Data);
    value.setData(std::move(own));
    return graph.setValue(shape, pathOf(A::cachedInMesh), value);
}

}  // namespace kthost
