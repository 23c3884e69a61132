#include "TestNodes.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MIntArray.h>

namespace kttest {

TEST_F(GraphTest, PlugNamesRoundTrip) {
    create("testSummer", "s");
    create("testDoubler", "d");
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {
        {"s.values[3]", "s.values[3]"},
        {"s.v[3]", "s.values[3]"},
        {"s.t", "s.total"},
        {"d.in", "d.input"},
        {"|d.input", "d.input"},
    };
    for (const Case& c : cases) EXPECT_EQ(mplug(c.text).name().str(), c.name) << c.text;
}

TEST_F(GraphTest, BadPlugNamesAreRefusedWithAReason) {
    create("testSummer", "s");
    const char* bad[] = {"s.values[-1]", "s.values[99999999999]", "s.values[x]", "s.values[3",
                         "s.total[2]", "s.nothing", "nobody.total", "s.", "s"};
    for (const char* text : bad) {
        std::string error;
        kthost::ParsedPlug p = kthost::parsePlug(text, error);
        EXPECT_EQ(p.node, nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST_F(GraphTest, ArrayPlugsReportTheirElements) {
    create("testSummer", "s");
    set("s.values[7]", 1.0);
    set("s.values[2]", 1.0);
    MPlug values = mplug("s.values");
    MIntArray indices;
    EXPECT_EQ(values.getExistingArrayAttributeIndices(indices), 2u);
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(indices[1], 7);
    EXPECT_EQ(values.elementByPhysicalIndex(1).logicalIndex(), 7u);
    MStatus status;
    values.elementByPhysicalIndex(5, &status);
    EXPECT_FALSE(status);
    EXPECT_TRUE(values.isArray());
    EXPECT_TRUE(values.elementByLogicalIndex(7).isElement());
}

TEST_F(GraphTest, FindPlugByNameAndByAttribute) {
    kthost::Node& d = create("testDoubler", "d");
    MFnDependencyNode fn(d.asMObject());
    MStatus status;
    MPlug byName = fn.findPlug("input", &status);
    ASSERT_TRUE(status);
    EXPECT_TRUE(byName == Doubler::in);
    EXPECT_TRUE(fn.findPlug(Doubler::out) == Doubler::out);
    fn.findPlug("nope", &status);
    EXPECT_EQ(status, MS::kInvalidParameter);
    EXPECT_EQ(fn.typeName().str(), "testDoubler");
}

}  // namespace kttest
