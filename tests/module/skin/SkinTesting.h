// ktTools loaded in the host, with the helpers the skin subsystem's node tests share.
#pragma once

#include "HostFixture.h"

#include <maya/MDagPath.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnMesh.h>
#include <maya/MMatrix.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>

#include <sstream>
#include <string>
#include <vector>

namespace kttest {

class SkinTest : public ModuleTest {
  protected:
    /// The evaluated points of a mesh in object space.
    static std::vector<MPoint> points(const std::string& name) {
        MPointArray out;
        EXPECT_TRUE(MFnMesh(path(name)).getPoints(out)) << name;
        return out.items();
    }
    std::vector<double> numbers(const std::string& source) {
        MDoubleArray result;
        EXPECT_TRUE(MGlobal::executeCommand(MString(source.c_str()), result)) << source << "\n"
                                                                              << output();
        return result.items();
    }
    /// setAttr of a matrix plug.
    void setMatrix(const std::string& plug, const MMatrix& m) {
        std::ostringstream text;
        text.precision(17);
        text << "setAttr -type \"matrix\" " << plug;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) text << ' ' << m(r, c);
        mel(text.str() + ";");
    }
    static MMatrix translation(double x, double y, double z) {
        MMatrix m;
        m(3, 0) = x;
        m(3, 1) = y;
        m(3, 2) = z;
        return m;
    }
};

}  // namespace kttest
