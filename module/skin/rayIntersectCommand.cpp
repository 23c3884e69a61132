/*
 * Parses the rayIntersect command line and then does one of two jobs: it creates a rayIntersect
 * node connected to the chosen mesh, or it casts the given ray at once and returns the answers as
 * the command result. doIt copies the parsed arguments into members and hands over to redoIt,
 * which checks the object and picks create or query, so a redo runs from the members without
 * parsing again. create leaves the final node name in m_name, and undoIt deletes the node by that
 * name.
 */
#include "skin/rayIntersectCommand.h"

#include "skin/rayIntersectNode.h"

#include <maya/MArgDatabase.h>
#include <maya/MDGModifier.h>
#include <maya/MDagPath.h>
#include <maya/MDistance.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MPlug.h>

#include <cstddef>

namespace {

using kt::skin::RayQuery;

// Ties a flag to the RayQuery value that serves as its slot in m_queries. newSyntax registers the
// flags from the table below and doIt tests them from it, so a row added there is both registered
// and parsed.
struct QueryFlag {
    const char* shortName;
    const char* longName;
    RayQuery query;
};

// In the order their values are appended to an array result.
constexpr QueryFlag kQueryFlags[] = {
    {"-p1", "-entryPosition", RayQuery::entryPosition},
    {"-nr1", "-entryNormal", RayQuery::entryNormal},
    {"-uv1", "-entryUVCoords", RayQuery::entryUVCoords},
    {"-f1", "-entryClosestFaceIndex", RayQuery::entryClosestFaceIndex},
    {"-p2", "-exitPosition", RayQuery::exitPosition},
    {"-nr2", "-exitNormal", RayQuery::exitNormal},
    {"-uv2", "-exitUVCoords", RayQuery::exitUVCoords},
    {"-f2", "-exitClosestFaceIndex", RayQuery::exitClosestFaceIndex},
    {"-ids", "-inDistance", RayQuery::inDistance},
    {"-ods", "-outDistance", RayQuery::outDistance},
    {"-bds", "-betweenDistance", RayQuery::betweenDistance},
    {"-i1", "-entryIntersect", RayQuery::entryIntersect},
    {"-i2", "-exitIntersect", RayQuery::exitIntersect},
};

bool isMeshOrItsTransform(const MDagPath& path) {
    if (path.node().hasFn(MFn::kMesh)) return true;
    if (!path.node().hasFn(MFn::kTransform)) return false;
    // extendToShape fails unless a single shape lies below the transform, so a transform with no
    // shape or with several is refused. It changes the path it is called on, hence the copy.
    MDagPath shape(path);
    return shape.extendToShape() && shape.node().hasFn(MFn::kMesh);
}

// Starts from Maya's internal unit, so the result does not depend on the linear unit chosen in the
// preferences.
double centimetres(double internal) {
    return MDistance(internal, MDistance::internalUnit()).asCentimeters();
}

}  // namespace

void* rayIntersectCommand::creator() {
    return new rayIntersectCommand;
}

MSyntax rayIntersectCommand::newSyntax() {
    MSyntax syntax;
    syntax.addFlag("-na", "-name", MSyntax::kString);
    syntax.addFlag("-ip", "-inPosition", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
    syntax.addFlag("-di", "-direction", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
    // The ray is given in query mode too.
    syntax.makeFlagQueryWithFullArgs("-ip", false);
    syntax.makeFlagQueryWithFullArgs("-di", false);
    for (const QueryFlag& flag : kQueryFlags) syntax.addFlag(flag.shortName, flag.longName);
    // Exactly one object is accepted; the selection stands in when the command line names none.
    syntax.setObjectType(MSyntax::kSelectionList, 1, 1);
    syntax.useSelectionAsDefault(true);
    syntax.enableQuery(true);
    syntax.enableEdit(false);
    return syntax;
}

MStatus rayIntersectCommand::doIt(const MArgList& args) {
    MStatus status;
    MArgDatabase db(syntax(), args, &status);
    if (!status) return status;
    m_query = db.isQuery();
    // m_origin and m_direction stay at zero when their flag is absent; these two booleans let
    // create tell that apart from a zero typed by the user.
    m_originGiven = db.isFlagSet("-ip");
    m_directionGiven = db.isFlagSet("-di");
    for (const QueryFlag& flag : kQueryFlags)
        m_queries[static_cast<std::size_t>(flag.query)] = db.isFlagSet(flag.shortName);
    if (db.isFlagSet("-na")) db.getFlagArgument("-na", 0, m_name);
    if (m_originGiven)
        for (unsigned int i = 0; i < 3; ++i) db.getFlagArgument("-ip", i, m_origin[i]);
    if (m_directionGiven)
        for (unsigned int i = 0; i < 3; ++i) db.getFlagArgument("-di", i, m_direction[i]);
    status = db.getObjects(m_objects);
    if (!status) return status;
    return redoIt();
}

MStatus rayIntersectCommand::redoIt() {
    if (m_objects.length() == 0) {
        displayError(
            "A mesh or its transform node must be specified as a command argument, or using "
            "your current selection.");
        return MS::kFailure;
    }
    MDagPath path;
    // getDagPath fails for a node outside the DAG, so that case ends in the same message as a DAG
    // node of the wrong type.
    if (!m_objects.getDagPath(0, path) || !isMeshOrItsTransform(path)) {
        displayError("Invalid type!  Only a mesh or its transform can be specified!");
        return MS::kFailure;
    }
    return m_query ? query(path) : create(path);
}

MStatus rayIntersectCommand::create(const MDagPath& path) {
    MFnDependencyNode node;
    if (m_name.length() == 0)
        node.create("rayIntersect");
    else
        node.create("rayIntersect", m_name);
    // Maya may alter a requested name that is already taken. The actual name is the one to return,
    // to delete in undoIt and to ask for again on redo.
    m_name = node.name();
    // Without the flag the plugs keep the node's own defaults, a direction of (0, 1, 0) for
    // example, instead of the zeros held in the members.
    if (m_originGiven) {
        node.findPlug("inPositionX").setValue(m_origin.x);
        node.findPlug("inPositionY").setValue(m_origin.y);
        node.findPlug("inPositionZ").setValue(m_origin.z);
    }
    if (m_directionGiven) {
        node.findPlug("directionX").setValue(m_direction.x);
        node.findPlug("directionY").setValue(m_direction.y);
        node.findPlug("directionZ").setValue(m_direction.z);
    }
    MDagPath shape(path);
    unsigned int instance = 0;
    if (path.node().hasFn(MFn::kTransform)) {
        // worldMesh has one element per instance of the shape. The path extended from the given
        // transform tells which one, so the node receives the mesh as placed under that transform.
        shape.extendToShape();
        instance = shape.instanceNumber();
    }
    MFnDependencyNode mesh(shape.node());
    // The modifier need not outlive this method: undoIt deletes the node, and the connection goes
    // with it.
    MDGModifier modifier;
    modifier.connect(mesh.findPlug("worldMesh").elementByLogicalIndex(instance),
                     node.findPlug("inMesh"));
    modifier.doIt();
    setResult(m_name);
    return MS::kSuccess;
}

MStatus rayIntersectCommand::query(const MDagPath& path) {
    using namespace kt::skin;
    const Vec3 origin{m_origin.x, m_origin.y, m_origin.z};
    const Vec3 dir{m_direction.x, m_direction.y, m_direction.z};
    RayReport report;
    // If the ray cannot be cast or the mesh cannot be opened, report keeps its initial values and
    // the flags are still answered from it.
    if (isCastable(dir)) {
        MStatus status;
        // Opened on the DAG path and not on the node, because world-space queries need the
        // transforms along the path.
        MFnMesh mesh(path, &status);
        if (!status) {
            status.perror("ERROR creating mesh function set");
        } else {
            MItMeshPolygon polygons(path);
            report = castRay(
                origin, dir, [&](const Vec3& o, const Vec3& d) { return castAtMesh(mesh, o, d); },
                [&](const Vec3& p) { return sampleMesh(mesh, polygons, p); });
        }
    }
    report.inDistance = centimetres(report.inDistance);
    report.outDistance = centimetres(report.outDistance);
    report.betweenDistance = centimetres(report.betweenDistance);

    const RayQueryResult result = queryResult(report, m_queries);
    // setResult has an overload per type, so a lone boolean or integer reaches the script as such;
    // values gathered in an array become doubles.
    switch (result.kind) {
        case RayQueryResult::Kind::none:
            displayError(
                "You must specify AT LEAST ONE queryable flag in query mode.  Use the `help` "
                "command to list all available flags.");
            return MS::kFailure;
        case RayQueryResult::Kind::integer:
            setResult(result.integer);
            break;
        case RayQueryResult::Kind::real:
            setResult(result.real);
            break;
        case RayQueryResult::Kind::boolean:
            setResult(result.boolean);
            break;
        case RayQueryResult::Kind::array: {
            MDoubleArray values;
            for (double v : result.array) values.append(v);
            setResult(values);
            break;
        }
    }
    return MS::kSuccess;
}

MStatus rayIntersectCommand::undoIt() {
    // The last argument keeps the deletion itself off the undo queue, since it runs while Maya is
    // already undoing. A query made no node, so it has nothing to remove.
    if (!m_query) MGlobal::executeCommand(MString("delete ") + m_name, false, false);
    return MS::kSuccess;
}

bool rayIntersectCommand::isUndoable() const {
    return true;
}
