// A trail attached to an animated object, for the trail's host tests: the wiring every trail
// gets, and its component points read back through controlPoints.
#pragma once

#include "HostFixture.h"

#include <maya/MDoubleArray.h>

#include <array>
#include <string>

namespace kttest {

class TrailTest : public ModuleTest {
protected:
    /// Creates the trail shape `trail` under its own transform and wires it to `object`.
    void attachTrail(const std::string& object, const std::string& trail = "trail") {
        mel("createNode KinetrailShape -n " + trail + ";");
        const std::string o = object + ".", t = trail + ".";
        mel("connectAttr " + o + "worldMatrix[0] " + t + "inputMatrix;"
            "connectAttr " + o + "parentInverseMatrix[0] " + t + "inputPIMatrix;"
            "connectAttr " + o + "parentMatrix[0] " + t + "inputPMatrix;"
            "connectAttr " + o + "translateX " + t + "inputCurveX;"
            "connectAttr " + o + "translateY " + t + "inputCurveY;"
            "connectAttr " + o + "translateZ " + t + "inputCurveZ;"
            "connectAttr " + o + "rotateX " + t + "inputCurveRX;"
            "connectAttr " + o + "rotateY " + t + "inputCurveRY;"
            "connectAttr " + o + "rotateZ " + t + "inputCurveRZ;"
            "connectAttr " + o + "rotateOrder " + t + "rotateOrder;");
    }
    /// Component point i of the trail (a key, in-handle or out-handle).
    std::array<double, 3> point(int i, const std::string& trail = "trail") {
        MDoubleArray v;
        const std::string cmd = "getAttr " + trail + ".controlPoints[" + std::to_string(i) + "]";
        EXPECT_TRUE(MGlobal::executeCommand(MString(cmd.c_str()), v)) << cmd << "\n" << output();
        if (v.length() != 3) return {0, 0, 0};
        return {v[0], v[1], v[2]};
    }
    /// Key values and key times of a channel, in time order.
    std::vector<double> values(const std::string& channel) { return keyQuery("-vc", channel); }
    std::vector<double> times(const std::string& channel) { return keyQuery("-tc", channel); }
    std::vector<double> keyQuery(const std::string& flag, const std::string& channel) {
        MDoubleArray v;
        MGlobal::executeCommand(MString(("keyframe -q " + flag + " " + channel).c_str()), v);
        std::vector<double> out;
        for (unsigned int i = 0; i < v.length(); ++i) out.push_back(v[i]);
        return out;
    }
    /// Whether "trail.vtx[lower:upper]" names components.
    bool matches(int lower, int upper, const std::string& trail = "trail") {
        const std::string name = trail + ".vtx[" + std::to_string(lower) + ":" + std::to_string(upper) + "]";
        MSelectionList list;
        return list.add(MString(name.c_str())) == MS::kSuccess && list.length() == 1;
    }
};

}  // namespace kttest
