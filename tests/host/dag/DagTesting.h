// The host with a fresh scene per test, and one-line reads of DAG values: matrices and
// vectors through MEL, nodes by name.
#pragma once

#include "HostFixture.h"
#include "MathTestSupport.h"
#include "TestNodes.h"

#include "dg/Graph.h"

#include <maya/MDagPath.h>
#include <maya/MDoubleArray.h>
#include <maya/MMatrix.h>
#include <maya/MSelectionList.h>
#include <maya/MVector.h>

#include <string>
#include <vector>

namespace kttest {

/// With the graph's test node types (testDoubler, …) for nodes outside the DAG.
class DagTest : public HostTest {
  protected:
    static void SetUpTestSuite() {
        HostTest::SetUpTestSuite();
        registerTestTypes();
    }

    /// A plug's 16 numbers (getAttr) as a matrix.
    MMatrix matrix(const std::string& plug) {
        const std::vector<double> v = numbers("getAttr " + plug);
        MMatrix m;
        if (v.size() == 16)
            for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = v[i];
        else
            ADD_FAILURE() << plug << " gave " << v.size() << " numbers";
        return m;
    }
    MMatrix world(const std::string& node) { return matrix(node + ".worldMatrix[0]"); }
    /// The three numbers a command returns (getAttr of a compound, xform -q …).
    MVector vec(const std::string& melCommand) {
        const std::vector<double> v = numbers(melCommand);
        if (v.size() != 3) {
            ADD_FAILURE() << melCommand << " gave " << v.size() << " numbers";
            return MVector();
        }
        return MVector(v[0], v[1], v[2]);
    }
    std::vector<double> numbers(const std::string& melCommand) {
        MDoubleArray result;
        EXPECT_TRUE(MGlobal::executeCommand(MString(melCommand), result)) << melCommand << "\n"
                                                                          << output();
        return std::vector<double>(result.begin(), result.end());
    }
    /// The world position of a node's origin.
    MVector origin(const std::string& node) {
        const MMatrix m = world(node);
        return MVector(m[3][0], m[3][1], m[3][2]);
    }
    kthost::Node& node(const std::string& name) {
        kthost::Node* n = kthost::Graph::instance().findNode(name);
        EXPECT_NE(n, nullptr) << name;
        return *n;
    }
    MObject object(const std::string& name) { return node(name).asMObject(); }
};

}  // namespace kttest
