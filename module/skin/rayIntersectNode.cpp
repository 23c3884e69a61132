/*
 * Computes where a ray enters and leaves a mesh and publishes the result on the node's outputs.
 * initialize first has createAttributes build the attribute objects, then adds them and makes the
 * outputs depend on the inputs. compute reads the mesh, origin and direction, passes them to
 * castOnMeshData and writes the whole report in one go, whichever output was asked for. castAtMesh
 * and sampleMesh make the Maya queries; castRay reaches them through lambdas, so the reasoning
 * about hits stays apart from the mesh API.
 */
#include "skin/rayIntersectNode.h"

#include <maya/MDataBlock.h>
#include <maya/MDistance.h>
#include <maya/MFnMesh.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>

#include <cstdio>
#include <functional>
#include <vector>

// These handles describe the node type and are null until createAttributes fills them; the values
// of a particular node live in its data block.
MObject rayIntersect::inMesh;
MObject rayIntersect::inPosition, rayIntersect::inPositionX, rayIntersect::inPositionY,
    rayIntersect::inPositionZ;
MObject rayIntersect::direction, rayIntersect::directionX, rayIntersect::directionY,
    rayIntersect::directionZ;
MObject rayIntersect::entryPosition, rayIntersect::entryPositionX, rayIntersect::entryPositionY,
    rayIntersect::entryPositionZ;
MObject rayIntersect::entryNormal, rayIntersect::entryNormalX, rayIntersect::entryNormalY,
    rayIntersect::entryNormalZ;
MObject rayIntersect::entryClosestFaceIndex;
MObject rayIntersect::entryUVCoords, rayIntersect::entryUVCoordsU, rayIntersect::entryUVCoordsV;
MObject rayIntersect::exitPosition, rayIntersect::exitPositionX, rayIntersect::exitPositionY,
    rayIntersect::exitPositionZ;
MObject rayIntersect::exitNormal, rayIntersect::exitNormalX, rayIntersect::exitNormalY,
    rayIntersect::exitNormalZ;
MObject rayIntersect::exitClosestFaceIndex;
MObject rayIntersect::exitUVCoords, rayIntersect::exitUVCoordsU, rayIntersect::exitUVCoordsV;
MObject rayIntersect::inDistance, rayIntersect::outDistance, rayIntersect::betweenDistance;
MObject rayIntersect::entryIntersect, rayIntersect::exitIntersect;

namespace kt::skin {

RayHits castAtMesh(const MFnMesh& mesh, const Vec3& origin, const Vec3& unitDirection) {
    MStatus status;
    MPointArray points;
    MIntArray polygons;
    RayHits hits;
    // intersected keeps the call's own yes or no, apart from the list of points copied below.
    hits.intersected = mesh.intersect(MPoint(origin.x, origin.y, origin.z),
                                      MVector(unitDirection.x, unitDirection.y, unitDirection.z),
                                      points, 1e-10, MSpace::kWorld, &polygons, &status);
    // The empty result drops whatever the failed call left in hits, so the caller sees a ray that
    // met nothing.
    if (!status) {
        status.perror("ERROR calling intersect method");
        return {};
    }
    for (unsigned int i = 0; i < points.length(); ++i)
        hits.points.push_back({points[i].x, points[i].y, points[i].z});
    return hits;
}

SurfaceSample sampleMesh(const MFnMesh& mesh, MItMeshPolygon& polygons, const Vec3& point) {
    SurfaceSample sample;
    MPoint closest;
    MVector normal;
    int face = 0;
    // On failure the sample goes back with its initial values, before face and closest are used.
    if (!mesh.getClosestPointAndNormal(MPoint(point.x, point.y, point.z), closest, normal,
                                       MSpace::kWorld, &face))
        return sample;
    sample.normal = {normal.x, normal.y, normal.z};
    sample.face = face;
    int previous = 0;
    // The face number found through mesh is used in polygons, so both must be open on the same
    // mesh. setIndex insists on a place for the former index, which is not needed here.
    polygons.setIndex(face, previous);
    float2 uv = {0.0f, 0.0f};
    const MString uvSet = mesh.currentUVSetName();
    // The UV is looked up at closest, which lies on the surface, because point itself may be
    // slightly off it. Where the face has no UVs, u and v keep their initial values.
    if (polygons.getUVAtPoint(closest, uv, MSpace::kWorld, &uvSet)) {
        sample.u = uv[0];
        sample.v = uv[1];
    }
    return sample;
}

}  // namespace kt::skin

namespace {

using kt::skin::RayReport;
using kt::skin::Vec3;

// Creation that reports "cannot create rayIntersect <name> attribute" when it fails.
bool created(const MStatus& status, const char* name) {
    if (!status) std::fprintf(stderr, "cannot create rayIntersect %s attribute\n", name);
    return status;
}

// Inputs are saved with the scene. With keyable false the keyable setting is left as it was, not
// switched off.
void inputFlags(MFnAttribute& fn, bool keyable) {
    fn.setStorable(true);
    fn.setReadable(true);
    fn.setWritable(true);
    if (keyable) fn.setKeyable(true);
}

// Not writable, so nothing can be connected into a result, and not stored, because compute can
// produce it again from the inputs.
void outputFlags(MFnAttribute& fn) {
    fn.setWritable(false);
    fn.setStorable(false);
    fn.setReadable(true);
}

// A distance child; `input` chooses the flags of an input or an output.
MStatus distance(MObject& attribute, const char* longName, const char* shortName, bool input) {
    // The distance type makes Maya show the value in the user's linear unit while the node works
    // in the internal one.
    MFnUnitAttribute fn;
    MStatus status;
    attribute = fn.create(longName, shortName, MFnUnitAttribute::kDistance, 0.0, &status);
    if (!created(status, longName)) return status;
    if (input)
        inputFlags(fn, true);
    else
        outputFlags(fn);
    return MS::kSuccess;
}

// The initial value is a double for every type, and the attribute takes it in its own type: 0
// becomes false for kBoolean.
MStatus number(MObject& attribute, const char* longName, const char* shortName,
               MFnNumericData::Type type, double value, bool input,
               const char* reportedName = nullptr) {
    MFnNumericAttribute fn;
    MStatus status;
    attribute = fn.create(longName, shortName, type, value, &status);
    if (!created(status, reportedName ? reportedName : longName)) return status;
    if (input)
        inputFlags(fn, true);
    else
        outputFlags(fn);
    return MS::kSuccess;
}

// The children must exist already, since the compound is built from their MObjects. The two UV
// pairs pass a null c and checked = false: for them the creation status is neither printed nor
// returned, and the schema goes on to the next step.
MStatus compound(MObject& attribute, const char* longName, const char* shortName, const MObject& a,
                 const MObject& b, const MObject& c, bool input, bool checked = true) {
    MFnNumericAttribute fn;
    MStatus status;
    attribute = fn.create(longName, shortName, a, b, c, &status);
    if (checked && !created(status, longName)) return status;
    if (input)
        inputFlags(fn, true);
    else
        outputFlags(fn);
    return checked ? status : MStatus(MS::kSuccess);
}

using R = rayIntersect;

MStatus createAttributes() {
    MFnTypedAttribute typed;
    MStatus status;
    R::inMesh = typed.create("inMesh", "im", MFnData::kMesh, &status);
    if (!created(status, "inMesh")) return status;
    inputFlags(typed, false);
    // inputFlags did not touch the keyable setting, so it is turned off here. With caching off,
    // the mesh is not kept in the data block between evaluations.
    typed.setKeyable(false);
    typed.setCached(false);

    // Created in schema order; the first failure stops the schema.
    const std::function<MStatus()> steps[] = {
        [] { return distance(R::inPositionX, "inPositionX", "ipx", true); },
        [] { return distance(R::inPositionY, "inPositionY", "ipy", true); },
        [] { return distance(R::inPositionZ, "inPositionZ", "ipz", true); },
        [] {
            // The compound comes after its children in the list because the handles it reads are
            // null until their own steps have run. The compounds below depend on the same order.
            return compound(R::inPosition, "inPosition", "ip", R::inPositionX, R::inPositionY,
                            R::inPositionZ, true);
        },
        [] {
            return number(R::directionX, "directionX", "dix", MFnNumericData::kDouble, 0.0, true);
        },
        [] {
            // With X and Z at 0, this default makes a new node cast straight along +Y with a
            // direction of length 1.
            return number(R::directionY, "directionY", "diy", MFnNumericData::kDouble, 1.0, true);
        },
        [] {
            return number(R::directionZ, "directionZ", "diz", MFnNumericData::kDouble, 0.0, true);
        },
        [] {
            return compound(R::direction, "direction", "di", R::directionX, R::directionY,
                            R::directionZ, true);
        },
        [] { return distance(R::entryPositionX, "entryPositionX", "enpx", false); },
        [] { return distance(R::entryPositionY, "entryPositionY", "enpy", false); },
        [] { return distance(R::entryPositionZ, "entryPositionZ", "enpz", false); },
        [] {
            return compound(R::entryPosition, "entryPosition", "enp", R::entryPositionX,
                            R::entryPositionY, R::entryPositionZ, false);
        },
        [] {
            return number(R::entryNormalX, "entryNormalX", "ennx", MFnNumericData::kDouble, 0.0,
                          false);
        },
        [] {
            return number(R::entryNormalY, "entryNormalY", "enny", MFnNumericData::kDouble, 0.0,
                          false);
        },
        [] {
            return number(R::entryNormalZ, "entryNormalZ", "ennz", MFnNumericData::kDouble, 0.0,
                          false);
        },
        [] {
            return compound(R::entryNormal, "entryNormal", "enn", R::entryNormalX, R::entryNormalY,
                            R::entryNormalZ, false);
        },
        [] {
            return number(R::entryClosestFaceIndex, "entryClosestFaceIndex", "enf",
                          MFnNumericData::kInt, 0, false);
        },
        [] {
            return number(R::entryUVCoordsU, "entryUVCoordsU", "enuv", MFnNumericData::kDouble, 0.0,
                          false);
        },
        [] {
            return number(R::entryUVCoordsV, "entryUVCoordsV", "enu", MFnNumericData::kDouble, 0.0,
                          false);
        },
        [] {
            return compound(R::entryUVCoords, "entryUVCoords", "env", R::entryUVCoordsU,
                            R::entryUVCoordsV, MObject::kNullObj, false, false);
        },
        [] { return distance(R::exitPositionX, "exitPositionX", "expx", false); },
        [] { return distance(R::exitPositionY, "exitPositionY", "expy", false); },
        [] { return distance(R::exitPositionZ, "exitPositionZ", "expz", false); },
        [] {
            return compound(R::exitPosition, "exitPosition", "exp", R::exitPositionX,
                            R::exitPositionY, R::exitPositionZ, false);
        },
        [] {
            return number(R::exitNormalX, "exitNormalX", "exnx", MFnNumericData::kDouble, 0.0,
                          false);
        },
        [] {
            return number(R::exitNormalY, "exitNormalY", "exny", MFnNumericData::kDouble, 0.0,
                          false);
        },
        [] {
            return number(R::exitNormalZ, "exitNormalZ", "exnz", MFnNumericData::kDouble, 0.0,
                          false);
        },
        [] {
            return compound(R::exitNormal, "exitNormal", "exn", R::exitNormalX, R::exitNormalY,
                            R::exitNormalZ, false);
        },
        [] {
            return number(R::exitClosestFaceIndex, "exitClosestFaceIndex", "exf",
                          MFnNumericData::kInt, 0, false);
        },
        [] {
            return number(R::exitUVCoordsU, "exitUVCoordsU", "exuv", MFnNumericData::kDouble, 0.0,
                          false);
        },
        [] {
            return number(R::exitUVCoordsV, "exitUVCoordsV", "exu", MFnNumericData::kDouble, 0.0,
                          false);
        },
        [] {
            return compound(R::exitUVCoords, "exitUVCoords", "exv", R::exitUVCoordsU,
                            R::exitUVCoordsV, MObject::kNullObj, false, false);
        },
    };
    // The lambdas run here and not where the table is written, so each one reads the handles that
    // earlier steps have set. After a failure the remaining attributes are not created and
    // initialize returns the status.
    for (const auto& step : steps) {
        status = step();
        if (!status) return status;
    }

    // Built here and not through distance() because the error text uses a spaced name, such as "in
    // distance", in place of the attribute's long name.
    const struct {
        MObject* attribute;
        const char* longName;
        const char* shortName;
        const char* reported;
    } distances[] = {{&R::inDistance, "inDistance", "id", "in distance"},
                     {&R::outDistance, "outDistance", "od", "out distance"},
                     {&R::betweenDistance, "betweenDistance", "bd", "between distance"}};
    for (const auto& d : distances) {
        MFnUnitAttribute fn;
        *d.attribute =
            fn.create(d.longName, d.shortName, MFnUnitAttribute::kDistance, 0.0, &status);
        if (!created(status, d.reported)) return status;
        outputFlags(fn);
    }
    for (MObject* flag : {&R::entryIntersect, &R::exitIntersect}) {
        // One loop body serves both booleans; the pointer tells which pair of names to use.
        const bool entry = flag == &R::entryIntersect;
        status = number(*flag, entry ? "entryIntersect" : "exitIntersect", entry ? "eni" : "exi",
                        MFnNumericData::kBoolean, 0, false);
        if (!status) return status;
        // The function set used inside number() is gone by now, so a new one is opened on the
        // finished attribute for this extra setting.
        MFnNumericAttribute(*flag).setCached(true);
    }
    return MS::kSuccess;
}

// The inputs that initialize ties to the outputs. One left out of this list could change without
// the outputs being computed again.
const MObject* const kInputs[] = {&R::inMesh,      &R::inPosition,  &R::inPositionX,
                                  &R::inPositionY, &R::inPositionZ, &R::direction,
                                  &R::directionX,  &R::directionY,  &R::directionZ};

// Used twice: initialize declares these as affected by the inputs, and isOutput lets compute
// answer for them. A new output has to be listed here, children included, since a plug such as
// entryPositionX can be requested by itself.
const MObject* const kOutputs[] = {
    &R::entryPosition,  &R::entryPositionX, &R::entryPositionY,
    &R::entryPositionZ, &R::entryNormal,    &R::entryNormalX,
    &R::entryNormalY,   &R::entryNormalZ,   &R::entryClosestFaceIndex,
    &R::entryUVCoords,  &R::entryUVCoordsU, &R::entryUVCoordsV,
    &R::exitPosition,   &R::exitPositionX,  &R::exitPositionY,
    &R::exitPositionZ,  &R::exitNormal,     &R::exitNormalX,
    &R::exitNormalY,    &R::exitNormalZ,    &R::exitClosestFaceIndex,
    &R::exitUVCoords,   &R::exitUVCoordsU,  &R::exitUVCoordsV,
    &R::inDistance,     &R::outDistance,    &R::betweenDistance,
    &R::entryIntersect, &R::exitIntersect};

// A plug compares equal to an MObject when it is a plug of that attribute, so the test does not
// depend on the node instance.
bool isOutput(const MPlug& plug) {
    for (const MObject* o : kOutputs)
        if (plug == *o) return true;
    return false;
}

// Writes one end of the ray: position, normal, face and UV.
void writeEnd(MDataBlock& data, const kt::skin::RayEnd& end, const MObject& position,
              const MObject& normal, const MObject& face, const MObject& uv) {
    // Setting a compound fills its children in one call, so X, Y and Z are not written separately.
    data.outputValue(position).set(end.position.x, end.position.y, end.position.z);
    data.outputValue(normal).set(end.surface.normal.x, end.surface.normal.y, end.surface.normal.z);
    data.outputValue(face).set(end.surface.face);
    data.outputValue(uv).set(end.surface.u, end.surface.v);
}

// The value is already in internal units; MDistance only labels it, and no scaling takes place.
// The command differs here, as it converts its distances to centimetres.
void writeDistance(MDataBlock& data, const MObject& attribute, double value) {
    data.outputValue(attribute).set(MDistance(value, MDistance::internalUnit()));
}

// The ray's report on the mesh data, or the all-zero report when it cannot be cast.
RayReport castOnMeshData(MObject mesh, const Vec3& origin, const Vec3& dir) {
    // An inMesh without a connection gives a null object, which is caught before MFnMesh is
    // attached to it.
    if (!kt::skin::isCastable(dir) || mesh.isNull()) return {};
    MFnMesh fnMesh;
    MStatus status = fnMesh.setObject(mesh);
    if (!status) {
        status.perror("ERROR creating mesh function set");
        return {};
    }
    // Iterator and function set are opened on the same mesh object, as sampleMesh requires.
    MItMeshPolygon polygons(mesh);
    polygons.reset(mesh);
    // The lambdas hold the function set and the iterator by reference; both live on this stack
    // frame until castRay has returned.
    return kt::skin::castRay(
        origin, dir,
        [&](const Vec3& o, const Vec3& d) { return kt::skin::castAtMesh(fnMesh, o, d); },
        [&](const Vec3& p) { return kt::skin::sampleMesh(fnMesh, polygons, p); });
}

}  // namespace

void* rayIntersect::creator() {
    return new rayIntersect;
}

MStatus rayIntersect::initialize() {
    MStatus status = createAttributes();
    if (!status) return status;
    // Top-level attributes are enough, because adding a compound brings in its children. The names
    // serve the error text, so "rayDirection" does not rename the direction attribute.
    const struct {
        const MObject* attribute;
        const char* name;
    } added[] = {{&inMesh, "inMesh"},
                 {&inPosition, "inPosition"},
                 {&direction, "rayDirection"},
                 {&entryPosition, "entryPosition"},
                 {&entryNormal, "entryNormal"},
                 {&entryClosestFaceIndex, "entryClosestFaceIndex"},
                 {&entryUVCoords, "entryUVCoords"},
                 {&exitPosition, "exitPosition"},
                 {&exitNormal, "exitNormal"},
                 {&exitClosestFaceIndex, "exitClosestFaceIndex"},
                 {&exitUVCoords, "exitUVCoords"},
                 {&inDistance, "in distance"},
                 {&outDistance, "out distance"},
                 {&betweenDistance, "between distance"},
                 {&entryIntersect, "entryIntersect"},
                 {&exitIntersect, "exitIntersect"}};
    for (const auto& a : added) {
        status = addAttribute(*a.attribute);
        if (!status) {
            std::fprintf(stderr, "addAttribute for %s failed\n", a.name);
            return status;
        }
    }
    // Runs after the additions because attributeAffects needs both attributes to be on the node
    // type. Nine inputs by 29 outputs make 261 links, so a change to one input dirties the full
    // set of outputs.
    for (const MObject* in : kInputs)
        for (const MObject* out : kOutputs) attributeAffects(*in, *out);
    return MS::kSuccess;
}

void rayIntersect::postConstructor() {
    // Tells Maya not to run compute on several nodes of this type at the same time. This belongs
    // in postConstructor because the node's MObject does not exist yet in the constructor.
    setMPSafe(false);
}

MStatus rayIntersect::compute(const MPlug& plug, MDataBlock& data) {
    // For a plug that is not a result, this status hands the request back to Maya.
    if (!isOutput(plug)) return MS::kUnknownParameter;
    MStatus status;
    // A failure to read one of the three inputs returns before an output is touched, so no
    // half-written report is left behind.
    MDataHandle mesh = data.inputValue(inMesh, &status);
    if (!status) {
        std::fprintf(stderr, "ERROR: cannot get inMesh\n");
        return status;
    }
    MDataHandle origin = data.inputValue(inPosition, &status);
    if (!status) {
        std::fprintf(stderr, "ERROR: cannot get inPosition\n");
        return status;
    }
    MDataHandle dir = data.inputValue(direction, &status);
    if (!status) {
        std::fprintf(stderr, "ERROR: cannot get direction\n");
        return status;
    }
    // Reads the three children at once. The distances of inPosition arrive in internal units, like
    // the mesh points they are compared with.
    const double3& o = origin.asDouble3();
    const Vec3 rayOrigin{o[0], o[1], o[2]};
    const double3& d = dir.asDouble3();
    const Vec3 rayDirection{d[0], d[1], d[2]};
    // When the ray cannot be cast the report is zero and is still written below, so the outputs do
    // not keep hits from an earlier evaluation.
    const RayReport report = castOnMeshData(mesh.asMesh(), rayOrigin, rayDirection);

    writeEnd(data, report.entry, entryPosition, entryNormal, entryClosestFaceIndex, entryUVCoords);
    writeEnd(data, report.exit, exitPosition, exitNormal, exitClosestFaceIndex, exitUVCoords);
    writeDistance(data, inDistance, report.inDistance);
    writeDistance(data, outDistance, report.outDistance);
    writeDistance(data, betweenDistance, report.betweenDistance);
    data.outputValue(entryIntersect).set(report.entryIntersect);
    data.outputValue(exitIntersect).set(report.exitIntersect);
    data.setClean(plug);
    return MS::kSuccess;
}
