/*
 * Checks how command words become plug writes, using plain values and no scene. The parsing tests
 * hand word lists to parseSetAttrArgs, and single words to valueFromText and isRotationAttribute,
 * the two readings a pair depends on. The write tests then take one pair together with a default
 * or current value and the size of the UI angle unit, and check both the number to write and the
 * setter it goes through. Most tests walk a local case table, with SCOPED_TRACE naming the row
 * that failed.
 */
#include <manip/logic/SetAttrArgs.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kt::manip {
namespace {

using Args = std::vector<std::string>;

const double kPi = std::acos(-1.0);
// Passed as radiansPerUiUnit when the UI shows degrees; rows for a UI in radians pass 1.0 instead.
// Dividing radians by it gives degrees: (pi / 2) / (pi / 180) = 90.
const double kRadiansPerDegree = kPi / 180.0;

// An odd number of words after the optional flag is refused, and so is an empty list. A lone "-r"
// is not refused: it leaves zero words, which is an even count.
TEST(SetAttrArgs, RejectsArgumentsThatDoNotFormPairs) {
    const struct {
        const char* name;
        Args args;
    } cases[] = {
        {"no arguments", {}},
        {"a lone name", {"pCube1.translateX"}},
        {"flag and a lone name", {"-r", "pCube1.translateX"}},
        // The pairs start at index 1 however many flags lead: three arguments remain.
        {"two flags then a pair", {"-r", "-r", "pCube1.tx", "1"}},
        {"long and short flag then a pair", {"-r", "-relative", "pCube1.tx", "1"}},
        {"odd after several pairs", {"a.tx", "1", "b.ty", "2", "c.tz"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SetAttrParse parse = parseSetAttrArgs(c.args);
        // Failure shows as an empty request plus a message in error, so callers must test request
        // before they read it.
        EXPECT_FALSE(parse.request);
        EXPECT_EQ(parse.error, "Usage: ktSetAttr [-r relative] <Node.attr val> pairs\n");
    }
}

TEST(SetAttrArgs, ReadsLeadingRelativeFlagsThenPairsInOrder) {
    const struct {
        const char* name;
        Args args;
        bool relative;
        std::vector<std::string> names;
        std::vector<double> values;
    } cases[] = {
        {"absolute", {"pCube1.translateX", "2"}, false, {"pCube1.translateX"}, {2.0}},
        {"short flag", {"-r", "pCube1.tx", "2"}, true, {"pCube1.tx"}, {2.0}},
        {"long flag", {"-relative", "pCube1.tx", "2"}, true, {"pCube1.tx"}, {2.0}},
        {"three flags: the second and third form a pair that names nothing",
         {"-r", "-r", "-r", "pCube1.tx", "1"},
         true,
         {"-r", "pCube1.tx"},
         {0.0, 1.0}},
        {"several pairs keep their order",
         {"b.ty", "3", "a.tx", "-1", "c.sz", "0.5"},
         false,
         {"b.ty", "a.tx", "c.sz"},
         {3.0, -1.0, 0.5}},
        {"a flag after the start is a value", {"a.tx", "-r"}, false, {"a.tx"}, {0.0}},
        {"an unknown flag is a name", {"-R", "a.tx"}, false, {"-R"}, {0.0}},
        {"flags alone set nothing", {"-r"}, true, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SetAttrParse parse = parseSetAttrArgs(c.args);
        // ASSERT rather than EXPECT, because the lines below dereference request and must not run
        // when it is empty.
        ASSERT_TRUE(parse.request);
        EXPECT_EQ(parse.request->relative, c.relative);
        // The size must match before the loop, or pairs[i] could be read past its end.
        ASSERT_EQ(parse.request->pairs.size(), c.names.size());
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(parse.request->pairs[i].plugName, c.names[i]);
            // Exact comparison holds because 2, -1, 0.5 and the other table values have exact
            // float and double forms.
            EXPECT_EQ(parse.request->pairs[i].value, c.values[i]);
        }
    }
}

// The flag is set while parsing, from the name alone. "ry" does not start with "rotate", so its 90
// will later be written without any angle handling.
TEST(SetAttrArgs, MarksRotationsByTheirAttributeName) {
    const SetAttrParse parse = parseSetAttrArgs({"pCube1.rotateY", "90", "pCube1.ry", "90"});
    ASSERT_TRUE(parse.request);
    EXPECT_TRUE(parse.request->pairs[0].isRotation);
    EXPECT_FALSE(parse.request->pairs[1].isRotation);
}

// One bad value discards the whole request, even though the pair "a.tx 1" before it is valid.
// "1e39" is finite as a double but exceeds the largest float, about 3.4e38, so it becomes infinite
// when read in single precision.
TEST(SetAttrArgs, RejectsNonFiniteValuesBeforeAnythingIsSet) {
    for (const char* text : {"nan", "inf", "-Infinity", "1e39"}) {
        SCOPED_TRACE(text);
        const SetAttrParse parse = parseSetAttrArgs({"a.tx", "1", "pCube1.tx", text});
        EXPECT_FALSE(parse.request);
        EXPECT_EQ(parse.error, std::string("ktSetAttr: the value \"") + text +
                                   "\" for pCube1.tx is not a finite number; nothing was set.");
    }
}

// The longest numeric prefix counts and the rest is ignored: "12abc" gives 12 and "1,5" stops at
// the comma. Text without a leading number gives 0 instead of an error.
TEST(SetAttrArgs, ValueTextReadsItsLeadingNumberAsAFloat) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"2", 2.0},     {"-4", -4.0},
        {"  3.5", 3.5}, {"+.5", 0.5},
        {"1e2", 100.0}, {"12abc", 12.0},
        {"1,5", 1.0},   {"0x10", 16.0},
        {"abc", 0.0},   {"", 0.0},
        {".e1", 0.0},   {"0.1", static_cast<double>(0.1f)},  // single precision, then widened
        {"1e-50", 0.0},                                      // below the float range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Compared exactly on purpose: 0.1f widened to double is about 0.1000000015, so a reading
        // done in double precision would fail the "0.1" row.
        EXPECT_EQ(valueFromText(c.text), c.expected);
    }
}

// The match is case-sensitive and looks at the text after the first ".". In "a.b.rotateX" that
// text is "b.rotateX", and in "rotateNode.tx" it is "tx", so neither counts.
TEST(SetAttrArgs, RotationIsTheAttributePartStartingWithRotate) {
    const struct {
        const char* plugName;
        bool expected;
    } cases[] = {
        {"pCube1.rotate", true},
        {"pCube1.rotateY", true},
        {"pCube1.rotateAxisX", true},
        {"ns:pCube1.rotateX", true},
        {"|grp|pCube1.rotateZ", true},
        {"pCube1.ry", false},
        {"pCube1.rotat", false},
        {"pCube1.Rotate", false},
        {"rotateNode.tx", false},
        {"pCube1", false},
        {"pCube1.", false},
        {"a.b.rotateX", false},  // only the text after the first "." counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plugName);
        EXPECT_EQ(isRotationAttribute(c.plugName), c.expected);
    }
}

// Derives the rotation flag from the name, so a table row cannot combine a name with a flag that
// contradicts it.
SetAttrPair pair(const std::string& name, double value) {
    return {name, value, isRotationAttribute(name)};
}

// The written value is the given value plus the default. For rotations the default arrives in
// radians and is first converted to the UI unit: 10 + (pi / 2) / (pi / 180) = 100 degrees, sent
// through the Angle setter.
TEST(SetAttrArgs, AbsoluteWritesAddTheDefault) {
    const struct {
        const char* name;
        SetAttrPair pair;
        // Empty when the default could not be read, which then counts as 0.
        std::optional<double> defaultValue;
        double radiansPerUiUnit;
        double expected;
        SetAttrSetter setter;
    } cases[] = {
        {"translate from 0", pair("pCube1.translateX", 2), 0.0, kRadiansPerDegree, 2.0,
         SetAttrSetter::Double},
        {"scale from 1", pair("pCube1.scaleX", 2), 1.0, kRadiansPerDegree, 3.0,
         SetAttrSetter::Double},
        {"unreadable default counts as 0", pair("pCube1.custom", 2), std::nullopt,
         kRadiansPerDegree, 2.0, SetAttrSetter::Double},
        {"rotation in degrees", pair("pCube1.rotateY", 90), 0.0, kRadiansPerDegree, 90.0,
         SetAttrSetter::Angle},
        {"rotation default converted to the UI unit", pair("pCube1.rotateLimit", 10), kPi / 2.0,
         kRadiansPerDegree, 100.0, SetAttrSetter::Angle},
        {"rotation in radians", pair("pCube1.rotateY", 1.5), 0.0, 1.0, 1.5, SetAttrSetter::Angle},
        {"short rotate name is a raw double", pair("pCube1.ry", 90), 0.0, kRadiansPerDegree, 90.0,
         SetAttrSetter::Double},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SetAttrWrite write = absoluteWrite(c.pair, c.defaultValue, c.radiansPerUiUnit);
        // A tolerance is needed because the conversion through pi rounds.
        EXPECT_NEAR(write.value, c.expected, 1e-12);
        EXPECT_EQ(write.setter, c.setter);
    }
}

// Here the sum is made in radians, not in the UI unit: a current 30 degrees plus 10 gives 40 * pi
// / 180. "ry" is not converted, so 1.0 + 10 stays 11.
TEST(SetAttrArgs, RelativeWritesAddTheCurrentValueInInternalUnits) {
    const struct {
        const char* name;
        SetAttrPair pair;
        double current;
        double radiansPerUiUnit;
        double expected;
    } cases[] = {
        {"translate", pair("pCube1.translateX", 2), 5.0, kRadiansPerDegree, 7.0},
        {"rotation in degrees", pair("pCube1.rotateY", 10), 30.0 * kRadiansPerDegree,
         kRadiansPerDegree, 40.0 * kRadiansPerDegree},
        {"rotation in radians", pair("pCube1.rotateY", 0.5), 1.0, 1.0, 1.5},
        {"short rotate name", pair("pCube1.ry", 10), 1.0, kRadiansPerDegree, 11.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SetAttrWrite write = relativeWrite(c.pair, c.current, c.radiansPerUiUnit);
        EXPECT_NEAR(write.value, c.expected, 1e-12);
        // The sum is already in internal units, so even rotations use the Double setter; the Angle
        // setter expects a UI-unit value, as absoluteWrite supplies.
        EXPECT_EQ(write.setter, SetAttrSetter::Double);
    }
}

}  // namespace
}  // namespace kt::manip
