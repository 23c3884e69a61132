#include "posedeform/ktPoseDeformerEdit.h"

#include "plugin/TypeIds.h"
#include "posedeform/ktPoseDeformer.h"

#include <maya/MArgDatabase.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnGeometryFilter.h>
#include <maya/MFnMatrixData.h>
#include <maya/MFnSet.h>
#include <maya/MGlobal.h>
#include <maya/MItGeometry.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MVector.h>

namespace {

const char* const kUsage =
    "// ---------------------------------------\n"
    "// ktPoseDeformerEdit USAGE: - Sets up pose targets for a ktPoseDeformer. \n"
    "// ---------------------------------------\n"
    "//     ktPoseDeformerEdit -geom TargetGeom -xform joint1 -xform joint2 -pindex 0 ktPoseDeformer1 ;  \n"
    "//     ktPoseDeformerEdit -geom TargetGeom -xform joint1 -xform joint2 -pindex 0 -merge true ktPoseDeformer1 ;  \n"
    "// \n"
    "//   FLAGS:\n"
    "//       -h     | -help           :  Show Help. \n"
    "//       -geo   | -geom           :  Object that is the geometry of the target shape.\n"
    "//       -x     | -xform          :  What transform(s) were used to generate this target. (Multi-Use)\n"
    "//       -pi    | -pindex         :  The pose index in the main pose array that is being created/edited. \n"
    "//       -mrg   | -merge          :  Whether or not to merge current values with the existing pose index values. true of false.  Defaults to false. \n";

void showUsage() { MGlobal::displayInfo(kUsage); }

MStatus fail(const char* message, MStatus status = MS::kFailure) {
    MGlobal::displayError(message);
    return status ? MStatus(MS::kFailure) : status;
}

// Deformed shape and the component of the points the deformer acts on.
MStatus getDeformerPathComp(const MObject& deformer, MDagPath& path, MObject& component) {
    MStatus status;
    MFnDependencyNode node(deformer, &status);
    if (!status) return fail("getDeformerPathComp, Can't get depNode node from oNode.", status);
    MFnGeometryFilter filter(deformer, &status);
    if (!status) return fail("getDeformerPathComp, Can't get geoFilter from oNode.", status);
    MObject set = filter.deformerSet(&status);
    if (!status) return fail("getDeformerPathComp, Can't get oDeformerSet from geoFilter.", status);
    MFnSet fnSet(set, &status);
    if (!status) return fail("getDeformerPathComp, Can't create MFnSet fnSet from oDeformerSet.", status);
    MSelectionList members;
    status = fnSet.getMembers(members, true);
    if (!status) return fail("getDeformerPathComp, Can't get selList members from fnSet.", status);
    return members.getDagPath(0, path, component);
}

MMatrix matrixOf(const MPlug& plug, MStatus* status) {
    MObject data;
    MStatus s = plug.getValue(data);
    if (status) *status = s;
    return MFnMatrixData(data).matrix();
}

// v × M with the upper 3 × 3 only.
MVector direction(const MVector& v, const MMatrix& m) { return v * m; }

}  // namespace

void* ktPoseDeformerEdit::creator() { return new ktPoseDeformerEdit; }

MSyntax ktPoseDeformerEdit::newSyntax() {
    MSyntax syntax;
    syntax.addFlag("-h", "-help");
    if (!syntax.addFlag("-x", "-xform", MSyntax::kSelectionItem))
        MGlobal::displayError("Can't add kXFormFlag flag.");
    else if (!syntax.makeFlagMultiUse("-x"))
        MGlobal::displayError("Can't make kXFormFlag multiuse.");
    else if (!syntax.makeFlagMultiUse("-xform"))
        MGlobal::displayError("Can't make kXFormFlagLong multiuse.");
    if (!syntax.addFlag("-geo", "-geom", MSyntax::kSelectionItem))
        MGlobal::displayError("Can't add kGeoFlag flag.");
    if (!syntax.addFlag("-pi", "-pindex", MSyntax::kLong))
        MGlobal::displayError("Can't add kPoseIdxFlag flag.");
    if (!syntax.addFlag("-mrg", "-merge", MSyntax::kBoolean))
        MGlobal::displayError("Can't add kMergeFlag flag.");
    syntax.setObjectType(MSyntax::kSelectionList, 1, 1);
    syntax.useSelectionAsDefault(true);
    return syntax;
}

MStatus ktPoseDeformerEdit::parseArguments(const MArgList& argList) {
    m_helpOnly = false;
    m_poseIndex = -1;
    m_driverCount = 0;
    m_merge = false;
    MStatus status;
    MArgDatabase args(syntax(), argList, &status);
    if (!status) return status;
    if (args.isFlagSet("-h")) {
        showUsage();
        m_helpOnly = true;
        return MS::kSuccess;
    }
    if (!args.isFlagSet("-geo")) {
        showUsage();
        return fail("ktPoseDeformerEdit: You must provide the -geo flag.");
    }
    MString geometry;
    args.getFlagArgument("-geo", 0, geometry);
    m_target.clear();
    m_target.add(geometry);
    m_driverCount = args.numberOfFlagUses("-x");
    if (m_driverCount == 0) {
        showUsage();
        return fail("ktPoseDeformerEdit: You must provide the -xform flag at least once and provide a "
                    "valid transform for it.");
    }
    m_drivers.clear();
    for (unsigned int i = 0; i < m_driverCount; ++i) {
        MArgList use;
        if (!args.getFlagArgumentList("-x", i, use))
            return fail("ktPoseDeformerEdit: Can't getFlagArgumentList for multi flag.");
        m_drivers.add(use.asString(0));
    }
    if (!args.isFlagSet("-pi")) {
        showUsage();
        return fail("ktPoseDeformerEdit: You must provide the -pindex flag.");
    }
    args.getFlagArgument("-pi", 0, m_poseIndex);
    if (args.isFlagSet("-mrg")) args.getFlagArgument("-mrg", 0, m_merge);
    return args.getObjects(m_deformer);
}

MStatus ktPoseDeformerEdit::doIt(const MArgList& args) {
    MStatus status = parseArguments(args);
    if (!status) return status;
    return redoIt();
}

MStatus ktPoseDeformerEdit::findDriverIndices(const MObject& deformer) {
    m_driverIndices.setLength(m_driverCount);
    MFnDependencyNode fn(deformer);
    for (unsigned int i = 0; i < m_driverCount; ++i) {
        m_driverIndices[i] = -1;
        MObject driver;
        m_drivers.getDependNode(i, driver);
        MStatus status;
        MPlug matrices = fn.findPlug("worldMatrix", &status);
        if (!status) return fail("ktPoseDeformerEdit: Can't find worldMatrix plug on deformer.", status);
        const unsigned int n = matrices.numElements(&status);
        if (!status)
            return fail("ktPoseDeformerEdit: Can't determine number of elements on worldMatrix plug.", status);
        for (unsigned int e = 0; e < n; ++e) {
            MPlug element = matrices.elementByPhysicalIndex(e);
            MPlugArray sources;
            element.connectedTo(sources, true, false, &status);
            if (!status)
                return fail("ktPoseDeformerEdit: Can't get connectedTo for worldMatrix element.", status);
            if (sources.length() > 0 && sources[0].node() == driver) {
                m_driverIndices[i] = static_cast<int>(element.logicalIndex());
                break;
            }
        }
        if (m_driverIndices[i] < 0) {
            const MString name = driver.isNull() ? MString() : MFnDependencyNode(driver).name();
            MGlobal::displayError("ktPoseDeformerEdit: The provided transform \"" + name +
                                  "\" does not appear to be connected to the ktPoseDeformer node.");
            return MS::kFailure;
        }
    }
    return MS::kSuccess;
}

MStatus ktPoseDeformerEdit::redoIt() {
    if (m_helpOnly) return MS::kSuccess;
    MObject deformer;
    m_deformer.getDependNode(0, deformer);
    MStatus status = findDriverIndices(deformer);
    if (!status) return status;

    MDagPath target;
    MObject targetComponent;
    m_target.getDagPath(0, target, targetComponent);
    const MString targetName = MFnDependencyNode(target.transform()).name();
    MFnDependencyNode fn(deformer);
    if (fn.typeId() != kt::kPoseDeformerId) {
        showUsage();
        return fail("ktPoseDeformerEdit: You must specify a ktPoseDeformer deformer node.");
    }
    MItGeometry targetPoints(target, &status);
    if (!status) return fail("ktPoseDeformerEdit: Can't create geometry iter from target.", status);
    const unsigned int targetCount = static_cast<unsigned int>(targetPoints.count());

    MDagPath deformed;
    MObject members;
    status = getDeformerPathComp(deformer, deformed, members);
    if (!status) return status;
    MItGeometry allPoints(deformed, &status);
    if (!status) return fail("ktPoseDeformerEdit: Can't create geometry iter from deforming geometry.", status);
    const unsigned int pointCount = static_cast<unsigned int>(allPoints.count());
    MItGeometry memberPoints(deformed, members, &status);
    const unsigned int memberCount = status ? static_cast<unsigned int>(memberPoints.count()) : 0;

    MPlug geometryWorld = MFnDependencyNode(deformed.transform()).findPlug("worldMatrix", &status);
    if (!status) return fail("ktPoseDeformerEdit: Can't find worldMatrix on geometry transform.", status);
    const MMatrix G = matrixOf(geometryWorld.elementByLogicalIndex(0), &status);
    if (!status) return fail("ktPoseDeformerEdit: Can't find worldMatrix on geometry transform.", status);

    MString info = "ktPoseDeformerEdit: Generating pose at index ";
    info += m_poseIndex;
    info += " with ";
    info += m_driverCount;
    info += " transforms from " + targetName + " onto " + MFnDependencyNode(deformed.transform()).name() +
            " with ";
    info += pointCount;
    info += " points.";
    MGlobal::displayInfo(info);
    if (targetCount != pointCount)
        MGlobal::displayWarning("ktPoseDeformerEdit: !!! Target and Deforming point counts do not match! !!!");

    m_undo.assign(m_driverCount, UndoRecord());
    MPlug poses = fn.findPlug("pose", &status);
    if (!status) return fail("ktPoseDeformerEdit: Can't find pose plug on deformer.", status);
    MPlug poseElement = poses.elementByLogicalIndex(static_cast<unsigned int>(m_poseIndex), &status);
    if (!status) return fail("ktPoseDeformerEdit: Can't get to pose index on deformer.", status);
    MPlug matrices = fn.findPlug("worldMatrix", &status);
    if (!status) return fail("ktPoseDeformerEdit: Can't find worldMatrix plug on deformer.", status);

    // Points pair up in iteration order until the shorter side runs out; the others are
    // left alone. Every share stores the same world difference, so the pose's deltas of
    // the paired points are cleared in every share that will be written before the shapes
    // are read; a share whose driver matrix cannot be read is never touched.
    Pairing pairing;
    for (MItGeometry d(deformed, members), t(target, members); !d.isDone() && !t.isDone();
         d.next(), t.next())
        pairing.points.push_back(static_cast<unsigned int>(d.index()));
    std::vector<MMatrix> toDriver;
    MStatus matrixStatus;
    while (toDriver.size() < m_driverCount) {
        const MMatrix world = matrixOf(matrices.elementByLogicalIndex(static_cast<unsigned int>(
                                           m_driverIndices[toDriver.size()])),
                                       &matrixStatus);
        if (!matrixStatus) break;
        toDriver.push_back(world.inverse());
    }
    for (unsigned int j = 0; j < toDriver.size(); ++j) {
        status = clearShareDeltas(j, poseElement, pairing.points, pointCount);
        if (!status) return status;
    }
    // Iterators made now, so that they see the geometry with those deltas cleared.
    MItGeometry deformedMembers(deformed, members);
    MItGeometry targetMembers(target, members);
    for (std::size_t k = 0; k < pairing.points.size();
         ++k, deformedMembers.next(), targetMembers.next()) {
        const MVector d = targetMembers.position() - deformedMembers.position();
        const bool moved = !(d.x == 0.0) || !(d.y == 0.0) || !(d.z == 0.0);
        pairing.world.push_back(moved ? direction(d, G) : d);
    }

    unsigned int progress = 0;
    const unsigned int progressTotal = memberCount * m_driverCount;
    for (unsigned int j = 0; j < m_driverCount; ++j) {
        if (j == toDriver.size())
            return fail("ktPoseDeformerEdit: Can't get to worldMatrix index on deformer.", matrixStatus);
        MPlug deltas;
        status = setShareValues(j, poseElement, pointCount, deltas);
        if (!status) return status;
        status = writeShare(j, toDriver[j], deltas, pairing, pointCount, progress, progressTotal);
        if (!status) return status;
    }
    clearResult();
    return MS::kSuccess;
}

namespace {

MStatus findShare(const MPlug& poseElement, unsigned int j, MPlug& share) {
    MStatus status;
    MPlug shares = poseElement.child(ktPoseDeformer::poseXForm, &status);
    if (!status) return fail("ktPoseDeformerEdit: Can't get poseXForm array in pose.", status);
    share = shares.elementByLogicalIndex(j, &status);
    if (!status) return fail("ktPoseDeformerEdit: Can't get to XForm index in poseXForm.", status);
    return MS::kSuccess;
}

MStatus findDeltas(const MPlug& share, MPlug& deltas) {
    MStatus status;
    deltas = share.child(ktPoseDeformer::poseDelta, &status);
    if (!status) return fail("ktPoseDeformerEdit: Can't get poseDelta array in XForm.", status);
    return MS::kSuccess;
}

void setDelta(MPlug& delta, double x, double y, double z) {
    delta.child(ktPoseDeformer::poseDeltaX).setValue(x);
    delta.child(ktPoseDeformer::poseDeltaY).setValue(y);
    delta.child(ktPoseDeformer::poseDeltaZ).setValue(z);
}

}  // namespace

MStatus ktPoseDeformerEdit::clearShareDeltas(unsigned int j, const MPlug& poseElement,
                                             const std::vector<unsigned int>& points,
                                             unsigned int pointCount) {
    MPlug share, deltas;
    MStatus status = findShare(poseElement, j, share);
    if (status) status = findDeltas(share, deltas);
    if (!status) return status;
    UndoRecord& record = m_undo[j];
    if (!record.deltas.setLength(pointCount))
        return fail("ktPoseDeformerEdit: Can't set points for undo.");
    for (unsigned int i : points) {
        MPlug delta = deltas.elementByLogicalIndex(i, &status);
        if (!status) return fail("ktPoseDeformerEdit: Can't get to delta index in Delta");
        double x = 0, y = 0, z = 0;
        delta.child(ktPoseDeformer::poseDeltaX).getValue(x);
        delta.child(ktPoseDeformer::poseDeltaY).getValue(y);
        delta.child(ktPoseDeformer::poseDeltaZ).getValue(z);
        if (i < pointCount) record.deltas[i] = MPoint(x, y, z);
        record.touched.push_back(i);
        setDelta(delta, 0.0, 0.0, 0.0);
    }
    return MS::kSuccess;
}

MStatus ktPoseDeformerEdit::setShareValues(unsigned int j, const MPlug& poseElement,
                                           unsigned int pointCount, MPlug& deltas) {
    MPlug share;
    MStatus status = findShare(poseElement, j, share);
    if (!status) return status;
    UndoRecord& record = m_undo[j];

    MPlug strength = share.child(ktPoseDeformer::poseXFormStr, &status);
    if (!status) return fail("ktPoseDeformerEdit: Can't get XForm Str in XForm.", status);
    strength.getValue(record.strength);
    strength.setValue(1.0 / m_driverCount);

    MPlug index = share.child(ktPoseDeformer::poseXFormIdx, &status);
    if (!status) return fail("ktPoseDeformerEdit: Can't get XForm Idx in XForm.", status);
    index.getValue(record.driverIndex);
    index.setValue(m_driverIndices[j]);
    if (m_merge && m_driverIndices[j] != record.driverIndex) {
        MString warning = "The transform index ";
        warning += static_cast<int>(j);
        warning += " does not match from the original pose to this edit.  Make sure you pick the "
                   "exact same transforms in the exact same order before merging/editing.";
        MGlobal::displayWarning(warning);
    }

    MPlug numPoints = share.child(ktPoseDeformer::poseXFormNumPts, &status);
    if (!status) return fail("ktPoseDeformerEdit: Can't get XForm NumPts in XForm.", status);
    numPoints.getValue(record.numPoints);
    numPoints.setValue(static_cast<int>(pointCount));
    return findDeltas(share, deltas);
}

MStatus ktPoseDeformerEdit::writeShare(unsigned int j, const MMatrix& toDriver, MPlug& deltas,
                                       const Pairing& pairing, unsigned int pointCount,
                                       unsigned int& progress, unsigned int progressTotal) {
    MStatus status;
    const UndoRecord& record = m_undo[j];
    for (std::size_t k = 0; k < pairing.points.size(); ++k) {
        const unsigned int i = pairing.points[k];
        if (progress % 25 == 0) {
            MString line;
            line += static_cast<int>(static_cast<unsigned long long>(progress) * 100 / progressTotal);
            line += "% XForm: ";
            line += j + 1;
            line += "/";
            line += m_driverCount;
            line += " Point: ";
            line += i;
            line += "/";
            line += pointCount;
            MGlobal::displayInfo(line);
        }
        ++progress;
        // NaN compares unequal, so it counts as a difference.
        const MVector& world = pairing.world[k];
        const bool moved = !(world.x == 0.0) || !(world.y == 0.0) || !(world.z == 0.0);
        MVector d = moved ? direction(world, toDriver) : world;
        if (m_merge && i < pointCount) d += MVector(record.deltas[i]);
        MPlug delta = deltas.elementByLogicalIndex(i, &status);
        if (!status) return fail("ktPoseDeformerEdit: Can't get to delta index in Delta");
        setDelta(delta, d.x, d.y, d.z);
    }
    return MS::kSuccess;
}

MStatus ktPoseDeformerEdit::undoIt() {
    if (m_helpOnly) return MS::kSuccess;
    MObject deformer;
    m_deformer.getDependNode(0, deformer);
    MDagPath deformed;
    MObject members;
    MStatus status = getDeformerPathComp(deformer, deformed, members);
    if (!status) return status;
    MItGeometry memberPoints(deformed, members, &status);
    if (!status) return fail("ktPoseDeformerEdit: Can't create geometry iter from deforming geometry.", status);
    MFnDependencyNode fn(deformer);
    MPlug poses = fn.findPlug("pose", &status);
    if (!status) return fail("ktPoseDeformerEdit: Can't find pose plug on deformer.", status);
    MPlug poseElement = poses.elementByLogicalIndex(static_cast<unsigned int>(m_poseIndex), &status);
    if (!status) return fail("ktPoseDeformerEdit: Can't get to pose index on deformer.", status);
    for (unsigned int j = 0; j < m_undo.size(); ++j) {
        const UndoRecord& record = m_undo[j];
        MPlug share, deltas;
        status = findShare(poseElement, j, share);
        if (!status) return status;
        share.child(ktPoseDeformer::poseXFormStr).setValue(record.strength);
        share.child(ktPoseDeformer::poseXFormIdx).setValue(record.driverIndex);
        share.child(ktPoseDeformer::poseXFormNumPts).setValue(record.numPoints);
        status = findDeltas(share, deltas);
        if (!status) return status;
        // Only the points redo overwrote: the others were never touched.
        for (unsigned int i : record.touched) {
            if (i >= record.deltas.length()) continue;
            MPlug delta = deltas.elementByLogicalIndex(i, &status);
            if (!status) return fail("ktPoseDeformerEdit: Can't get to delta index in Delta");
            setDelta(delta, record.deltas[i].x, record.deltas[i].y, record.deltas[i].z);
        }
    }
    return MS::kSuccess;
}
