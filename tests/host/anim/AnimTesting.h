// The host with the graph's test node types, and helpers for reading curves by name.
#pragma once

#include "HostFixture.h"
#include "TestNodes.h"

#include <maya/MAnimControl.h>
#include <maya/MFnAnimCurve.h>
#include <maya/MSelectionList.h>

#include <string>

namespace kttest {

class AnimTest : public HostTest {
  protected:
    static void SetUpTestSuite() {
        HostTest::SetUpTestSuite();
        registerTestTypes();
    }

    static MPlug plug(const std::string& name) {
        MSelectionList list;
        MPlug p;
        if (!list.add(MString(name)) || !list.getPlug(0, p)) ADD_FAILURE() << "no plug " << name;
        return p;
    }
    /// The function set on a curve node.
    static MFnAnimCurve curve(const std::string& name) {
        MStatus status;
        MFnAnimCurve fn(node(name), &status);
        EXPECT_TRUE(status) << name << " is no animation curve";
        return fn;
    }
    /// getAttr -time: the plug's value (UI units) at a frame of the UI time unit.
    double at(const std::string& plugName, double frame) {
        return num("getAttr -t " + std::to_string(frame) + " " + plugName);
    }
    /// A node with keyable plain attributes a, b and c, for keying without the DAG.
    void keyableNode(const std::string& name) {
        mel("createNode -n " + name + " testDoubler;" + "addAttr -ln a -at double -k 1 " + name +
            "; addAttr -ln b -at double -k 1 " + name + "; addAttr -ln c -at doubleLinear -k 1 " +
            name + ";");
    }
};

}  // namespace kttest
