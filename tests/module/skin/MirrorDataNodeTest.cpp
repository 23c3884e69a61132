// mirrorData on meshes in the host: the map on the edge-case point sets, object and world
// space, and a map that stands while the envelope is 0.
#include "SkinTesting.h"

#include <maya/MIntArray.h>

namespace kttest {
namespace {

class MirrorData : public SkinTest {
  protected:
    // A single triangle through the given points, with a mirrorData deformer on it.
    void triangle(const std::vector<MPoint>& corners) {
        MPointArray points;
        for (const MPoint& p : corners) points.append(p);
        MIntArray counts, connects;
        counts.append(3);
        for (int i : {0, 1, 2}) connects.append(i);
        MStatus status;
        MFnMesh().create(3, 1, points, counts, connects, MObject::kNullObj, &status);
        ASSERT_TRUE(status);
        mel("deformer -type mirrorData polySurface1;");
    }
    std::vector<double> map() {
        mel("dgeval mirrorData1;");
        return numbers("getAttr mirrorData1.mirrorIndex");
    }
};

TEST_F(MirrorData, MapsTheEdgeCasePointSets) {
    struct Case {
        const char* what;
        std::vector<MPoint> points;
        int axis;
        double threshold;
        std::vector<double> partners;
    } cases[] = {
        {"x mirror", {{1, 0, 0}, {-1, 0, 0}, {0, 2, 0}}, 0, 0.0001, {1, 0, 2}},
        {"points on the y plane", {{1, 0, 0}, {-1, 0, 0}, {0, 2, 0}}, 1, 0.0001, {0, 1, 2}},
        {"just beyond the threshold", {{1, 0, 0}, {-1.001, 0, 0}, {0, 2, 0}}, 0, 0.0001, {0, 1, 2}},
        {"within a wider threshold", {{1, 0, 0}, {-1.001, 0, 0}, {0, 2, 0}}, 0, 0.01, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        kthost::resetScene();
        triangle(c.points);
        mel("setAttr mirrorData1.mirrorAxis " + std::to_string(c.axis) +
            "; setAttr mirrorData1.threshold " + std::to_string(c.threshold) + ";");
        EXPECT_EQ(map(), c.partners) << c.what;
        EXPECT_EQ(points("polySurface1"), c.points) << c.what << ": the points never move";
    }
}

TEST_F(MirrorData, WorldSpaceMirrorsAcrossTheWorldPlane) {
    mel("polyCube; deformer -type mirrorData pCube1; setAttr pCube1.tx 5;");
    EXPECT_EQ(map(), (std::vector<double>{1, 0, 3, 2, 5, 4, 7, 6}));
    mel("setAttr mirrorData1.mirrorSpace 1;");
    EXPECT_EQ(map(), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7}));
    mel("setAttr pCube1.tx 0;");
    EXPECT_EQ(map(), (std::vector<double>{1, 0, 3, 2, 5, 4, 7, 6}));
}

TEST_F(MirrorData, TheMapStandsWhileTheEnvelopeIsZero) {
    mel("polyCube; deformer -type mirrorData pCube1;");
    const std::vector<double> acrossX = {1, 0, 3, 2, 5, 4, 7, 6};
    EXPECT_EQ(map(), acrossX);
    mel("setAttr mirrorData1.envelope 0; setAttr mirrorData1.mirrorAxis 1;");
    EXPECT_EQ(map(), acrossX);
    mel("setAttr mirrorData1.envelope 1;");
    EXPECT_EQ(map(), (std::vector<double>{2, 3, 0, 1, 6, 7, 4, 5}));
}

}  // namespace
}  // namespace kttest
