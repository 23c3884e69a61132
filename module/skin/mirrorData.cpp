/*
 * A Maya deformer node that computes a mirror partner for each point and sets no point positions.
 * On evaluation, deform collects the iterated points into a table keyed by point index, has
 * mirrorMap find the partners, and writes them to the mirrorIndex array on the node itself.
 * initialize must have created the attributes before deform can read them.
 */
#include "skin/mirrorData.h"

#include "skin/logic/MirrorMap.h"

#include <maya/MDataBlock.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MItGeometry.h>
#include <maya/MPlug.h>

MObject mirrorData::mirrorIndex;
MObject mirrorData::threshold;
MObject mirrorData::mirrorAxis;
MObject mirrorData::mirrorSpace;

void* mirrorData::creator() {
    return new mirrorData;
}

MStatus mirrorData::initialize() {
    MFnNumericAttribute numeric;
    MFnEnumAttribute enumFn;

    mirrorIndex = numeric.create("mirrorIndex", "midx", MFnNumericData::kInt, 0);
    numeric.setArray(true);
    numeric.setUsesArrayDataBuilder(true);
    numeric.setStorable(true);

    threshold = numeric.create("threshold", "thr", MFnNumericData::kDouble, 0.0001);
    numeric.setMin(0.0);
    numeric.setKeyable(true);

    // The field values 0, 1 and 2 must stay in step with mirrorAxisFromValue, which deform passes
    // them to.
    mirrorAxis = enumFn.create("mirrorAxis", "axi", 0);
    enumFn.addField("X-Axis", 0);
    enumFn.addField("Y-Axis", 1);
    enumFn.addField("Z-Axis", 2);
    enumFn.setKeyable(true);

    mirrorSpace = enumFn.create("mirrorSpace", "spc", 0);
    enumFn.addField("Object", 0);
    enumFn.addField("World", 1);
    enumFn.setKeyable(true);

    const struct {
        const MObject* attribute;
        const char* failure;
    } attributes[] = {{&mirrorIndex, "Cannot add attribute aMirrorIndex."},
                      {&threshold, "Cannot add attribute aThreshold."},
                      {&mirrorAxis, "Cannot add attribute aMirrorAxis."},
                      {&mirrorSpace, "Cannot add attribute aMirrorSpace."}};
    for (const auto& a : attributes) {
        MStatus status = addAttribute(*a.attribute);
        if (!status) {
            MGlobal::displayError(a.failure);
            return status;
        }
    }
    // A change to one of these inputs dirties the output geometry, which makes Maya run deform
    // again. mirrorIndex is left out because deform writes it as a result.
    for (const MObject* a : {&threshold, &mirrorAxis, &mirrorSpace})
        attributeAffects(*a, outputGeom);
    return MS::kSuccess;
}

MStatus mirrorData::deform(MDataBlock& block, MItGeometry& iter, const MMatrix& localToWorld,
                           unsigned int) {
    MStatus status;
    const float env = block.inputValue(envelope, &status).asFloat();
    if (!status) return status;
    if (env <= 0.0f) return MS::kSuccess;  // the last map stands
    const double limit = block.inputValue(threshold).asDouble();
    const short axis = block.inputValue(mirrorAxis).asShort();
    const bool world = block.inputValue(mirrorSpace).asShort() == 1;

    // The count is only a starting size. If the deformer covers just points 2 and 5, the count is
    // 2, the table grows to take index 5, and the unset entries map to themselves.
    kt::skin::MirrorPointTable table(static_cast<std::size_t>(iter.count()));
    for (iter.reset(); !iter.isDone(); iter.next()) {
        MPoint p = iter.position(MSpace::kObject);
        // In world space the mirror plane passes through the world origin, and the threshold is
        // measured in world units too.
        if (world) p = p * localToWorld;
        table.set(static_cast<std::size_t>(iter.index()), {p.x, p.y, p.z});
    }
    const std::vector<int> partners =
        kt::skin::mirrorMap(table.points(), kt::skin::mirrorAxisFromValue(axis), limit);

    // The logical index of each element is the point's own index, so element i holds the partner
    // of point i.
    MPlug map(thisMObject(), mirrorIndex);
    for (std::size_t i = 0; i < partners.size(); ++i)
        map.elementByLogicalIndex(static_cast<unsigned int>(i)).setValue(partners[i]);
    return MS::kSuccess;
}
