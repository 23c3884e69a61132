#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MStringArray.h>

#include "HostFixture.h"

namespace kttest {

namespace {

MArgList args(std::initializer_list<MArgList::Arg> list) {
    MArgList out;
    for (const auto& a : list) out.append(a);
    return out;
}
MArgList::Arg s(const char* t) { return {MArgList::Arg::String, 0, t}; }
MArgList::Arg n(double v) { return {MArgList::Arg::Double, v, ""}; }
MArgList::Arg i(int v) { return {MArgList::Arg::Int, double(v), ""}; }

MSyntax syntax() {
    MSyntax sy;
    sy.enableQuery();
    sy.enableEdit();
    sy.addFlag("-n", "-name", MSyntax::kString);
    sy.addFlag("-p", "-position", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
    sy.addFlag("-c", "-count", MSyntax::kLong);
    sy.addFlag("-on", "-enabled", MSyntax::kBoolean);
    sy.addFlag("-m", "-multi", MSyntax::kString);
    sy.makeFlagMultiUse("-m");
    sy.setObjectType(MSyntax::kStringObjects, 0, 2);
    return sy;
}

}  // namespace

class ArgParserTest : public HostTest {};

TEST_F(ArgParserTest, ReadsFlagsObjectsAndModes) {
    MStatus status;
    MArgParser p(syntax(), args({s("-q"), s("-name"), s("x"), s("-p"), s("obj")}), &status);
    ASSERT_TRUE(status);
    EXPECT_TRUE(p.isQuery());
    // In query mode flags take no arguments, so "x" is an object.
    MStringArray objects;
    p.getObjects(objects);
    ASSERT_EQ(objects.length(), 2u);
    EXPECT_EQ(objects[0].str(), "x");

    MArgParser q(syntax(), args({s("-p"), n(1), i(-2), n(3.5), s("-c"), i(4), s("-on"), s("off"),
                                 s("-m"), s("a"), s("-m"), s("b")}),
                 &status);
    ASSERT_TRUE(status);
    double y = 0;
    int count = 0;
    bool on = true;
    q.getFlagArgument("-p", 1, y);
    q.getFlagArgument("-count", 0, count);
    q.getFlagArgument("-on", 0, on);
    EXPECT_EQ(y, -2.0);
    EXPECT_EQ(count, 4);
    EXPECT_FALSE(on);
    EXPECT_EQ(q.numberOfFlagUses("-m"), 2u);
    MArgList second;
    q.getFlagArgumentList("-m", 1, second);
    EXPECT_EQ(second.asString(0).str(), "b");
}

TEST_F(ArgParserTest, RefusesMalformedArguments) {
    expectErrors();
    const std::vector<MArgList> bad = {
        args({s("-nope")}),                    // unknown flag
        args({s("-p"), n(1), n(2)}),           // too few flag arguments
        args({s("-c"), n(1.5)}),               // not an integer
        args({s("-c"), s("many")}),            // not a number
        args({s("-on"), s("maybe")}),          // not a boolean
        args({s("-n"), s("a"), s("-n"), s("b")}),  // single-use flag twice
        args({s("a"), s("b"), s("c")}),        // too many objects
        args({s("-q"), s("-e")}),              // query and edit
    };
    for (const MArgList& a : bad) {
        MStatus status;
        MArgParser p(syntax(), a, &status);
        EXPECT_FALSE(status);
        EXPECT_FALSE(p.isFlagSet("-n"));
    }
    EXPECT_EQ(errors().size(), bad.size());
}

}  // namespace kttest
