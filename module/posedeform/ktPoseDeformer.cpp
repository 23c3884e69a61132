/*
 * Implements a deformer that moves points by sculpted per-pose deltas, weighted by how the driver
 * matrices relate to the recorded poses. On each deform the settings, drivers and poses are read
 * from the data block into plain structures, a PoseEvaluation is built from them, and the points
 * are gathered, deformed in one batch and written back. Because deltas are numerous, they are
 * cached between deforms: setDependentsDirty records which ones were touched, and currentPoses
 * then reuses the cache, patches single elements or reads everything again. That cache is correct
 * only while each route that can change a delta passes through setDependentsDirty.
 */
#include "posedeform/ktPoseDeformer.h"

#include "posedeform/logic/PoseWeighting.h"

#include <maya/MArrayDataHandle.h>
#include "plugin/AttributeBuilders.h"

#include <maya/MDataBlock.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MItGeometry.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>

#include <algorithm>

using namespace kt::posedeform;

// These handles are empty until initialize fills them, once for the node type; all instances share
// them, and the reading functions below use them to find children in data handles.
MObject ktPoseDeformer::inputSettings;
MObject ktPoseDeformer::avgPoseSepRBF;
MObject ktPoseDeformer::blendMode;
MObject ktPoseDeformer::deformSpace;
MObject ktPoseDeformer::isolate;
MObject ktPoseDeformer::userScale;
MObject ktPoseDeformer::userScaleX;
MObject ktPoseDeformer::userScaleY;
MObject ktPoseDeformer::userScaleZ;
MObject ktPoseDeformer::inputData;
MObject ktPoseDeformer::worldMatrix;
MObject ktPoseDeformer::pose;
MObject ktPoseDeformer::poseName;
MObject ktPoseDeformer::poseWeight;
MObject ktPoseDeformer::poseXForm;
MObject ktPoseDeformer::poseXFormStr;
MObject ktPoseDeformer::poseXFormIdx;
MObject ktPoseDeformer::poseXFormWorldMatrix;
MObject ktPoseDeformer::poseXFormReadAxis;
MObject ktPoseDeformer::poseXFormNumPts;
MObject ktPoseDeformer::poseDelta;
MObject ktPoseDeformer::poseDeltaX;
MObject ktPoseDeformer::poseDeltaY;
MObject ktPoseDeformer::poseDeltaZ;
MObject ktPoseDeformer::poseActive;

void* ktPoseDeformer::creator() { return new ktPoseDeformer; }

namespace {

// The default is passed as a double whatever the attribute's type, so -1 serves an integer index
// and 1.0 a boolean that starts out true.
MObject number(const char* longName, const char* shortName, MFnNumericData::Type type,
               double value, bool keyable = false) {
    MFnNumericAttribute fn;
    MObject attr = fn.create(longName, shortName, type, value);
    fn.setKeyable(keyable);
    return attr;
}



MObject matrix(const char* longName, const char* shortName, bool array = false) {
    MFnMatrixAttribute fn;
    MObject attr = fn.create(longName, shortName, MFnMatrixAttribute::kDouble);
    if (array) {
        fn.setArray(true);
        fn.setUsesArrayDataBuilder(true);
    }
    return attr;
}


}  // namespace

// Children are created before the compound that holds them, since compoundAttribute is given
// pointers to handles that must already be filled. Only the three top-level compounds are added to
// the node; their children come with them.
MStatus ktPoseDeformer::initialize() {
    // inputSettings: avgPoseSepRBF, blendMode, deformSpace, isolate, userScale (X, Y, Z)
    {
        MFnNumericAttribute fn;
        avgPoseSepRBF = fn.create("avgPoseSepRBF", "rbfw", MFnNumericData::kDouble, 45.0);
        fn.setKeyable(true);
        // The function set acts on the attribute it created last, so the setters must directly
        // follow their own create call. The lower limit keeps the separation above zero.
        fn.setMin(0.001);
        fn.setMax(180.0);
        isolate = fn.create("isolate", "iso", MFnNumericData::kInt, 0);
        fn.setKeyable(true);
        fn.setMin(0);
    }
    // Scenes store the enum's number and not its label, so reordering the labels would change the
    // meaning of saved values.
    blendMode = kt::enumAttribute("blendMode", "bmod", kRbfLuFactorize,
                            {"Additive", "Normalize", "RBF-LUFactorize"}, true);
    deformSpace = kt::enumAttribute("deformSpace", "dspc", kJointSpace, {"joint-space", "pose-space"}, true);
    userScaleX = number("userScaleX", "usx", MFnNumericData::kDouble, 1.0, true);
    userScaleY = number("userScaleY", "usy", MFnNumericData::kDouble, 1.0, true);
    userScaleZ = number("userScaleZ", "usz", MFnNumericData::kDouble, 1.0, true);
    userScale = kt::compoundAttribute("userScale", "uscl", {&userScaleX, &userScaleY, &userScaleZ});
    inputSettings = kt::compoundAttribute("inputSettings", "inset",
                             {&avgPoseSepRBF, &blendMode, &deformSpace, &isolate, &userScale});

    // inputData: worldMatrix[] of the drivers
    worldMatrix = matrix("worldMatrix", "wm", true);
    inputData = kt::compoundAttribute("inputData", "indat", {&worldMatrix});

    // pose[]: poseName, poseWeight, poseXForm[] (Str, Idx, WorldMatrix, ReadAxis, NumPts,
    //         poseDelta[] (X, Y, Z)), poseActive
    {
        MFnTypedAttribute fn;
        poseName = fn.create("poseName", "pnm", MFnData::kString);
    }
    poseWeight = number("poseWeight", "pwt", MFnNumericData::kDouble, 0.0);
    poseXFormStr = number("poseXFormStr", "pxstr", MFnNumericData::kDouble, 0.0);
    // No array element has the logical index -1, so a new share refers to no driver until one is
    // assigned.
    poseXFormIdx = number("poseXFormIdx", "pxidx", MFnNumericData::kInt, -1);
    poseXFormWorldMatrix = matrix("poseXFormWorldMatrix", "pxmat");
    poseXFormReadAxis = kt::enumAttribute("poseXFormReadAxis", "pxaxi", 1, {"X-Axis", "Y-Axis", "Z-Axis"}, false);
    poseXFormNumPts = number("poseXFormNumPts", "pxnpt", MFnNumericData::kInt, 0);
    poseDeltaX = number("poseDeltaX", "pdx", MFnNumericData::kDouble, 0.0);
    poseDeltaY = number("poseDeltaY", "pdy", MFnNumericData::kDouble, 0.0);
    poseDeltaZ = number("poseDeltaZ", "pdz", MFnNumericData::kDouble, 0.0);
    // An array indexed by point number. It is sparse: only points with a stored displacement need
    // an element.
    poseDelta = kt::compoundAttribute("poseDelta", "pdlt", {&poseDeltaX, &poseDeltaY, &poseDeltaZ}, true);
    poseXForm = kt::compoundAttribute("poseXForm", "pxfm",
                         {&poseXFormStr, &poseXFormIdx, &poseXFormWorldMatrix, &poseXFormReadAxis,
                          &poseXFormNumPts, &poseDelta},
                         true);
    poseActive = number("poseActive", "pact", MFnNumericData::kBoolean, 1.0);
    pose = kt::compoundAttribute("pose", "pos", {&poseName, &poseWeight, &poseXForm, &poseActive}, true);

    const struct {
        const MObject* attribute;
        const char* error;
    } adds[] = {{&inputSettings, "Cannot add attribute aInputSettings."},
                {&inputData, "Cannot add attribute aInputData."},
                {&pose, "Cannot add attribute aPose."}};
    for (const auto& add : adds) {
        // Stops at the first failure and returns its status, before any dependency is declared on
        // an attribute that was not added.
        MStatus status = addAttribute(*add.attribute);
        if (!status) {
            MGlobal::displayError(add.error);
            return status;
        }
    }
    // Must follow the adds, because Maya accepts a dependency only between attributes the node
    // type already has.
    attributeAffects(inputSettings, outputGeom);
    attributeAffects(inputData, outputGeom);
    attributeAffects(pose, outputGeom);
    return MS::kSuccess;
}

namespace {

PoseSettings readSettings(MDataBlock& block) {
    // Fetching the parent compound once gives access to its children without a separate data block
    // request for each.
    MDataHandle settings = block.inputValue(ktPoseDeformer::inputSettings);
    PoseSettings out;
    out.blendMode = settings.child(ktPoseDeformer::blendMode).asShort();
    out.deformSpace = settings.child(ktPoseDeformer::deformSpace).asShort();
    out.isolate = settings.child(ktPoseDeformer::isolate).asInt();
    out.avgPoseSepRBF = settings.child(ktPoseDeformer::avgPoseSepRBF).asDouble();
    MDataHandle scale = settings.child(ktPoseDeformer::userScale);
    out.userScale = {scale.child(ktPoseDeformer::userScaleX).asDouble(),
                     scale.child(ktPoseDeformer::userScaleY).asDouble(),
                     scale.child(ktPoseDeformer::userScaleZ).asDouble()};
    return out;
}

// Walks the elements that exist and stores each under its logical index, the point number. With
// elements 3 and 120 present, n is 2 and the entries are set at 3 and 120. An unreadable element
// is skipped, and the loop header still advances the handle past it.
void readDeltas(MArrayDataHandle deltas, SparseDeltas& out) {
    const unsigned int n = deltas.elementCount();
    for (unsigned int i = 0; i < n; ++i, deltas.next()) {
        MStatus status;
        MDataHandle element = deltas.inputValue(&status);
        if (!status) continue;
        out.set(deltas.elementIndex(),
                {element.child(ktPoseDeformer::poseDeltaX).asDouble(),
                 element.child(ktPoseDeformer::poseDeltaY).asDouble(),
                 element.child(ktPoseDeformer::poseDeltaZ).asDouble()});
    }
}

PoseShare readShare(MDataHandle share, bool withDeltas) {
    PoseShare out;
    out.strength = share.child(ktPoseDeformer::poseXFormStr).asDouble();
    out.driverIndex = share.child(ktPoseDeformer::poseXFormIdx).asInt();
    out.recordedMatrix = kt::rowMajor(share.child(ktPoseDeformer::poseXFormWorldMatrix).asMatrix());
    out.readAxis = share.child(ktPoseDeformer::poseXFormReadAxis).asShort();
    // Without deltas the share comes back with an empty set, which currentPoses fills from its
    // cache. The values above are cheap and are read either way.
    if (!withDeltas) return out;
    MStatus status;
    MArrayDataHandle deltas(share.child(ktPoseDeformer::poseDelta), &status);
    if (status) readDeltas(deltas, out.deltas);
    return out;
}

// Every pose in storage order; elements that cannot be read are skipped.
std::vector<PoseTarget> readPoses(MDataBlock& block, bool withDeltas) {
    std::vector<PoseTarget> out;
    MStatus status;
    MArrayDataHandle poses = block.inputArrayValue(ktPoseDeformer::pose, &status);
    if (!status) return out;
    const unsigned int n = poses.elementCount();
    out.reserve(n);
    for (unsigned int i = 0; i < n; ++i, poses.next()) {
        MDataHandle element = poses.inputValue(&status);
        if (!status) continue;
        PoseTarget target;
        target.index = poses.elementIndex();
        // Inactive poses and those of zero weight are kept too, so the layout does not change when
        // a weight or the active flag is animated.
        target.weight = element.child(ktPoseDeformer::poseWeight).asDouble();
        target.active = element.child(ktPoseDeformer::poseActive).asBool();
        MArrayDataHandle shares(element.child(ktPoseDeformer::poseXForm), &status);
        if (status) {
            const unsigned int count = shares.elementCount();
            for (unsigned int s = 0; s < count; ++s, shares.next()) {
                MDataHandle share = shares.inputValue(&status);
                // A share that cannot be read is left out, which makes the share count differ from
                // a cached layout that had it and so leads to a full read.
                if (status) target.shares.push_back(readShare(share, withDeltas));
            }
        }
        out.push_back(std::move(target));
    }
    return out;
}

// Decides whether deltas can be carried over by position. The logical indices of shares are not
// compared, nor are the deltas themselves; changes at the level of pose or poseXForm are caught in
// setDependentsDirty, which marks the cache stale.
bool sameLayout(const std::vector<PoseTarget>& a, const std::vector<PoseTarget>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t p = 0; p < a.size(); ++p)
        if (a[p].index != b[p].index || a[p].shares.size() != b[p].shares.size()) return false;
    return true;
}

// Call only after sameLayout has returned true, as `from` is indexed with the bounds of `to`. The
// deltas are moved, not copied, so `from` is used up and has to be replaced afterwards, as
// currentPoses does.
void takeDeltas(std::vector<PoseTarget>& to, std::vector<PoseTarget>& from) {
    for (std::size_t p = 0; p < to.size(); ++p)
        for (std::size_t s = 0; s < to[p].shares.size(); ++s)
            to[p].shares[s].deltas = std::move(from[p].shares[s].deltas);
}

// Weight, active flag, strength, driver index, recorded matrix and read axis are absent on purpose
// of the cache: readPoses fetches them on every deform, so animating them does not discard the
// deltas.
bool isPoseLayoutOrDelta(const MObject& attribute) {
    for (const MObject* a : {&ktPoseDeformer::pose, &ktPoseDeformer::poseXForm,
                             &ktPoseDeformer::poseDelta, &ktPoseDeformer::poseDeltaX,
                             &ktPoseDeformer::poseDeltaY, &ktPoseDeformer::poseDeltaZ})
        if (attribute == *a) return true;
    return false;
}

// The deformed points in iteration order, with their indices and per-point weights, into
// `batch` (whose storage is reused).
MStatus gatherPoints(ktPoseDeformer& node, MDataBlock& block, MItGeometry& iter,
                     unsigned int multiIndex, MPointArray& points, PointBatch& batch) {
    MStatus status = iter.allPositions(points);
    if (!status) return status;
    // The const reference selects the reading form of operator[], so looking at the points does
    // not count as writing to storage shared with the geometry.
    const MPointArray& read = points;
    // Clearing keeps the capacity, so repeated deforms of the same geometry need no new
    // allocation.
    batch.indices.clear();
    batch.weights.clear();
    batch.positions.resize(read.length());
    for (unsigned int i = 0; i < read.length(); ++i)
        batch.positions[i] = {read[i].x, read[i].y, read[i].z};
    // A second pass is needed because allPositions gives no indices. Both follow iteration order,
    // so entry i of the three arrays describes one point: if only points 5 and 9 are deformed, the
    // indices are {5, 9} and positions[0] belongs to point 5.
    for (iter.reset(); !iter.isDone(); iter.next()) {
        const auto index = static_cast<std::uint32_t>(iter.index());
        batch.indices.push_back(index);
        batch.weights.push_back(node.weightValue(block, multiIndex, index));
    }
    return MS::kSuccess;
}

MStatus writePoints(MItGeometry& iter, const PointBatch& batch, MPointArray& points) {
    // The array must match the iterator's point count and order, which holds because the batch was
    // filled from the same iterator.
    points.setLength(static_cast<unsigned int>(batch.positions.size()));
    for (unsigned int i = 0; i < points.length(); ++i) {
        const Vector3& p = batch.positions[i];
        points[i] = MPoint(p[0], p[1], p[2]);
    }
    return iter.setAllPositions(points);
}

}  // namespace

namespace {

// More single edits than this between deforms are cheaper read all at once.
constexpr std::size_t kMaxEditedDeltas = 4096;

// The logical indices of the delta element `plug` is or lies in, or false for any other plug.
bool deltaElementOf(const MPlug& plug, unsigned int& pose, unsigned int& share,
                    unsigned int& point) {
    const MObject attribute = plug.attribute();
    const bool component = attribute == ktPoseDeformer::poseDeltaX ||
                           attribute == ktPoseDeformer::poseDeltaY ||
                           attribute == ktPoseDeformer::poseDeltaZ;
    // Editing one coordinate dirties a child plug, so step up to the poseDelta element that holds
    // it; all three coordinates are read again together.
    const MPlug element = component ? plug.parent() : plug;
    // A plug for the whole poseDelta array names no single point, so it is refused and the caller
    // falls back to a full read.
    if (!(component || attribute == ktPoseDeformer::poseDelta) || !element.isElement())
        return false;
    // An element's array plug has the enclosing compound element as its parent, so two such steps
    // climb from delta to share to pose. For pose[2].poseXForm[0].poseDelta[57].poseDeltaY the
    // results are pose 2, share 0 and point 57.
    const MPlug shareElement = element.array().parent();
    const MPlug poseElement = shareElement.array().parent();
    if (!shareElement.isElement() || !poseElement.isElement()) return false;
    point = element.logicalIndex();
    share = shareElement.logicalIndex();
    pose = poseElement.logicalIndex();
    return true;
}

// The storage position of logical element `index` in `array`, which is left there.
bool jumpToLogical(MArrayDataHandle& array, unsigned int index, unsigned int& position) {
    // Searches by storage position, because the caller needs that position to index its vectors;
    // jumpToElement would find the element without giving it. With logical elements 0, 2 and 7,
    // asking for 7 yields position 2.
    for (unsigned int i = 0, n = array.elementCount(); i < n; ++i) {
        if (array.jumpToArrayElement(i) && array.elementIndex() == index) {
            position = i;
            return true;
        }
    }
    return false;
}

// Reads the edited delta elements into `poses`, whose layout matches the data block's.
// False when one of them is gone, so that everything must be read again.
template <typename Edits>
bool patchDeltas(MDataBlock& block, std::vector<PoseTarget>& poses, const Edits& edits) {
    MStatus status;
    MArrayDataHandle poseArray = block.inputArrayValue(ktPoseDeformer::pose, &status);
    if (!status) return false;
    // An edit holds indices only, and the value is taken from the data block now. A point listed
    // several times is therefore just read again with the same result.
    for (const auto& edit : edits) {
        unsigned int p = 0, s = 0;
        if (!jumpToLogical(poseArray, edit.pose, p)) return false;
        MArrayDataHandle shares(poseArray.inputValue().child(ktPoseDeformer::poseXForm), &status);
        if (!status || !jumpToLogical(shares, edit.share, s)) return false;
        MArrayDataHandle deltas(shares.inputValue().child(ktPoseDeformer::poseDelta), &status);
        // A delta that has been removed cannot be jumped to. Some edits may already be applied by
        // then, so on false the caller must discard `poses`.
        if (!status || !deltas.jumpToElement(edit.point)) return false;
        MDataHandle element = deltas.inputValue(&status);
        if (!status) return false;
        // Relies on `poses` being in storage order, so that p and s found in the data block
        // address the same pose and share here.
        poses[p].shares[s].deltas.set(edit.point,
                                      {element.child(ktPoseDeformer::poseDeltaX).asDouble(),
                                       element.child(ktPoseDeformer::poseDeltaY).asDouble(),
                                       element.child(ktPoseDeformer::poseDeltaZ).asDouble()});
    }
    return true;
}

}  // namespace

MStatus ktPoseDeformer::setDependentsDirty(const MPlug& plug, MPlugArray& plugArray) {
    if (isPoseLayoutOrDelta(plug.attribute())) {
        EditedDelta edit{};
        // Once the cache is stale a full read is due anyway, so single edits are no longer
        // collected. The list holds at most 4096 entries; the next edit after that switches to a
        // full read.
        if (!m_deltasStale && m_editedDeltas.size() < kMaxEditedDeltas &&
            deltaElementOf(plug, edit.pose, edit.share, edit.point)) {
            m_editedDeltas.push_back(edit);
        } else {
            m_deltasStale = true;
            m_editedDeltas.clear();
        }
    }
    // The base class is still called for each plug, since the work above only does bookkeeping for
    // the cache.
    return MPxDeformerNode::setDependentsDirty(plug, plugArray);
}

const std::vector<PoseTarget>& ktPoseDeformer::currentPoses(MDataBlock& block) {
    // Another context may see other (animated) deltas: it reads them all and keeps none.
    const bool normal = block.context().isNormal();
    const bool reuse = normal && !m_deltasStale;
    // When the cache can be reused only the light per-pose values are read here; otherwise the
    // deltas come along in the same pass.
    std::vector<PoseTarget> fresh = readPoses(block, !reuse);
    if (reuse && sameLayout(fresh, m_poses)) {
        // Cached deltas move into the fresh poses first and the edited ones are then overwritten.
        // If patching fails, the whole result is replaced by a complete read.
        takeDeltas(fresh, m_poses);
        if (!patchDeltas(block, fresh, m_editedDeltas)) fresh = readPoses(block, true);
    } else if (reuse) {
        fresh = readPoses(block, true);
    }
    m_poses = std::move(fresh);
    // Data from another context is stored only so that a reference can be returned; marking it
    // stale makes the next deform in the normal context read everything again.
    m_deltasStale = !normal;
    m_editedDeltas.clear();
    // The reference points into the node and holds until the next call, which replaces the
    // contents.
    return m_poses;
}

MStatus ktPoseDeformer::deform(MDataBlock& block, MItGeometry& iter, const MMatrix& localToWorld,
                               unsigned int multiIndex) {
    const MMatrix worldToLocal = localToWorld.inverse();
    const MString nodeName = name();
    // State 1 is Maya's "HasNoEffect". Returning success without touching the iterator passes the
    // input through, as the output geometry already starts as a copy of it.
    if (block.inputValue(state).asShort() == 1) return MS::kSuccess;

    MStatus status;
    MDataHandle envelopeHandle = block.inputValue(envelope, &status);
    if (!status) return status;
    const float env = envelopeHandle.asFloat();
    // Negative envelopes count as off as well, while values above 1 go through unchanged.
    if (env <= 0.0f) return MS::kSuccess;

    const PoseSettings settings = readSettings(block);
    MArrayDataHandle matrices = block.inputArrayValue(worldMatrix, &status);
    if (!status) {
        MGlobal::displayError(nodeName + ": Cannot obtain worldMatrix array data handle.");
        return MS::kSuccess;
    }
    DriverTable drivers;
    for (unsigned int i = 0; i < matrices.elementCount(); ++i, matrices.next())
        drivers.set(matrices.elementIndex(), kt::rowMajor(matrices.inputValue().asMatrix()));

    // The evaluation is a local object and the poses it is given live in the node, so it must not
    // be kept beyond this call.
    PoseEvaluation evaluation(currentPoses(block), std::move(drivers), settings, env,
                              kt::rowMajor(worldToLocal));
    // A failed factorization is only a warning, and the deform carries on with whatever the
    // evaluation provides.
    if (evaluation.factorizeFailed())
        MGlobal::displayWarning(rbfFactorizeWarning(nodeName.asChar()).c_str());
    // Asked before the points are gathered, so an idle node avoids reading positions and per-point
    // weights.
    if (evaluation.leavesGeometryUnchanged()) return MS::kSuccess;

    // Only an unreadable envelope fails the deform; a geometry that cannot be read or
    // written is reported and left as it was.
    if (!gatherPoints(*this, block, iter, multiIndex, m_points, m_batch)) {
        MGlobal::displayError(nodeName + ": Cannot read the points of the geometry.");
        return MS::kSuccess;
    }
    evaluation.deformPoints(m_batch);
    // Written through m_deformed and not m_points, which may still share the geometry's storage.
    if (!writePoints(iter, m_batch, m_deformed))
        MGlobal::displayError(nodeName + ": Cannot write the points of the geometry.");
    return MS::kSuccess;
}
