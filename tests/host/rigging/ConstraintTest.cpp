// The constraint commands through the host: what each node computes, checked against
// matrices built by hand, with several targets and weights, kept offsets, edits, removal,
// undo and redo, and bad input that gets a clear error and changes nothing.
#include "DagTesting.h"

#include <cmath>
#include <sstream>

using namespace mathtest;

namespace kttest {

namespace {

class ConstraintTest : public DagTest {
  protected:
    /// The world rotation part of a node, its translation removed.
    MMatrix worldRotation(const std::string& node) {
        MMatrix m = world(node);
        m[3][0] = m[3][1] = m[3][2] = 0.0;
        return m;
    }
    /// Every plug a constraint command touches on a small scene, as text.
    std::string snapshot() {
        std::ostringstream out;
        for (const std::string& n : strings("ls -type transform")) {
            out << n;
            for (double v : numbers("getAttr " + n + ".worldMatrix[0]")) out << ' ' << v;
            out << '\n';
        }
        for (const std::string& c : strings("ls -type constraint")) out << "constraint " << c << '\n';
        return out.str();
    }
};

// a (t 2 0 0, rz 90) and b (t 0 4 0) are targets; c hangs under p (t 1 1 0, rz 90).
const char* kScene =
    "spaceLocator -n a; setAttr a.t 2 0 0; setAttr a.rz 90;"
    "spaceLocator -n b; setAttr b.t 0 4 0;"
    "createNode transform -n p; setAttr p.t 1 1 0; setAttr p.rz 90;"
    "spaceLocator -n c; parent -r c p; select -cl;";

}  // namespace

TEST_F(ConstraintTest, EachTypeDrivesItsChannelsFromTheWeightedTargets) {
    mel(kScene);
    const MMatrix parent = rotZ(radians(90)) * translate(1, 1, 0);
    struct Case {
        const char* command;
        MPoint position;  // world, of c's origin
        MMatrix rotation;
    } cases[] = {
        // weights 1 and 3: (2,0,0)·¼ + (0,4,0)·¾; c keeps its own world rotation.
        {"pointConstraint -w 1 a c; pointConstraint -w 3 b c;", MPoint(0.5, 3, 0),
         rotZ(radians(90))},
        // rotations 90° and 0° at ¼ and ¾: 22.5°; c keeps its place under p.
        {"orientConstraint -w 1 a c; orientConstraint -w 3 b c;", MPoint(1, 1, 0),
         rotZ(radians(22.5))},
        {"parentConstraint -w 1 a b c; parentConstraint -e -w 3 b c;", MPoint(0.5, 3, 0),
         rotZ(radians(22.5))},
        // From p's origin (1,1,0) to b (0,4,0): x along (-1,3,0)/√10, y as near the world's
        // +y as that allows, z = x × y.
        {"aimConstraint b c;", MPoint(1, 1, 0),
         rows({{-1 / std::sqrt(10.0), 3 / std::sqrt(10.0), 0, 0},
               {3 / std::sqrt(10.0), 1 / std::sqrt(10.0), 0, 0},
               {0, 0, -1, 0},
               {0, 0, 0, 1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        mel("file -f -new;");
        mel(kScene);
        mel(c.command);
        EXPECT_TRUE(pointsNear(MPoint(origin("c")), c.position, kTrig));
        EXPECT_TRUE(matricesNear(worldRotation("c"), c.rotation, kTrig));
        // The local values are what the parent turns into that world placement.
        EXPECT_TRUE(matricesNear(world("c"), matrix("c.matrix") * parent, kTrig));
    }
}

TEST_F(ConstraintTest, NodesHaveThePackagesNamesConnectionsAndWeightAttributes) {
    mel(kScene);
    EXPECT_EQ(strings("parentConstraint a b c"), std::vector<std::string>{"c_parentConstraint1"});
    EXPECT_EQ(str("nodeType c_parentConstraint1"), "parentConstraint");
    EXPECT_EQ(strings("ls -type constraint"), std::vector<std::string>{"c_parentConstraint1"});
    EXPECT_EQ(strings("listRelatives -p c_parentConstraint1"), std::vector<std::string>{"c"});
    EXPECT_EQ(strings("parentConstraint -q -tl c"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(strings("parentConstraint -q -wal c_parentConstraint1"),
              (std::vector<std::string>{"aW0", "bW1"}));
    struct Link {
        const char* source;
        const char* destination;
    } links[] = {
        {"a.translate", "c_parentConstraint1.target[0].targetTranslate"},
        {"a.parentMatrix[0]", "c_parentConstraint1.target[0].targetParentMatrix"},
        {"b.rotateOrder", "c_parentConstraint1.target[1].targetRotateOrder"},
        {"c_parentConstraint1.bW1", "c_parentConstraint1.target[1].targetWeight"},
        {"c.parentInverseMatrix[0]", "c_parentConstraint1.constraintParentInverseMatrix"},
        {"c.rotatePivot", "c_parentConstraint1.constraintRotatePivot"},
        {"c_parentConstraint1.constraintTranslateX", "c.translateX"},
        {"c_parentConstraint1.constraintRotateZ", "c.rotateZ"},
    };
    for (const Link& l : links)
        EXPECT_EQ(num(std::string("isConnected ") + l.source + " " + l.destination), 1.0)
            << l.source << " -> " << l.destination;
    // A second command adds to the constraint the object has.
    mel("spaceLocator;");
    EXPECT_EQ(strings("parentConstraint -w 0.5 locator1 c"),
              std::vector<std::string>{"c_parentConstraint1"});
    EXPECT_EQ(numbers("parentConstraint -q -w c"), (std::vector<double>{1.0, 1.0, 0.5}));
    EXPECT_EQ(str("pointConstraint -n myPoint a locator1"), "myPoint");
}

TEST_F(ConstraintTest, TargetsMovedByTheGraphMoveTheConstrainedObject) {
    mel(kScene);
    mel("pointConstraint a c; setKeyframe -t 1 -v 2 a.tx; setKeyframe -t 11 -v 12 a.tx;");
    mel("currentTime 6;");
    EXPECT_TRUE(pointsNear(MPoint(origin("c")), MPoint(7, 0, 0), kTrig));
    // A target moved by its own parent: the constraint reads its parent matrix.
    mel("orientConstraint b c; createNode transform -n g; parent b g; setAttr g.rx 90;");
    EXPECT_TRUE(matricesNear(worldRotation("c"), rotX(radians(90)), kTrig));
    mel("undo; undo;");
    EXPECT_TRUE(matricesNear(worldRotation("c"), MMatrix(), kTrig));
}

TEST_F(ConstraintTest, MaintainOffsetKeepsTheObjectWhereItWasAndThenFollows) {
    enum Follows { Position, Rotation, Both, Aim };
    struct Case {
        const char* command;
        Follows follows;
    } cases[] = {
        {"pointConstraint -mo a c", Position},
        {"orientConstraint -mo a c", Rotation},
        {"parentConstraint -mo a c", Both},
        {"aimConstraint -mo a c", Aim},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        mel("file -f -new;");
        mel(kScene + std::string("setAttr c.t 3 0 0; setAttr c.r 0 30 0;"));
        const MMatrix before = world("c"), aBefore = world("a");
        mel(c.command);
        EXPECT_TRUE(matricesNear(world("c"), before, 1e-12));
        mel("setAttr a.t 5 -1 2; setAttr a.rz 0;");
        // Carried as a child of a would be.
        const MMatrix carried = before * aBefore.inverse() * world("a");
        MMatrix rotationCarried = carried, rotationBefore = before;
        for (int i = 0; i < 3; ++i) rotationCarried[3][i] = rotationBefore[3][i] = 0.0;
        const MPoint moved = MPoint(before[3][0], before[3][1], before[3][2]) +
                             (origin("a") - MVector(aBefore[3][0], aBefore[3][1], aBefore[3][2]));
        switch (c.follows) {
            case Position:
                EXPECT_TRUE(pointsNear(MPoint(origin("c")), moved, 1e-12));
                EXPECT_TRUE(matricesNear(worldRotation("c"), rotationBefore, 1e-12));
                break;
            case Rotation:
                EXPECT_TRUE(matricesNear(worldRotation("c"), rotationCarried, 1e-12));
                break;
            case Both: EXPECT_TRUE(matricesNear(world("c"), carried, 1e-12)); break;
            case Aim: {
                // The axis that pointed at a before still does.
                const MVector toBefore = (MVector(aBefore[3][0], aBefore[3][1], aBefore[3][2]) -
                                          MVector(before[3][0], before[3][1], before[3][2]))
                                             .normal();
                const MVector local = toBefore * rotationBefore.inverse();
                const MVector toNow = (origin("a") - origin("c")).normal();
                EXPECT_TRUE(vectorsNear(local * worldRotation("c"), toNow, 1e-12));
                break;
            }
        }
    }
}

TEST_F(ConstraintTest, EditsChangeWeightsOffsetsAndAimSettings) {
    mel(kScene);
    mel("pointConstraint a b c; pointConstraint -e -w 0 a c;");
    EXPECT_TRUE(pointsNear(MPoint(origin("c")), MPoint(0, 4, 0), kTrig));
    EXPECT_EQ(num("pointConstraint -q -w a c"), 0.0);
    mel("pointConstraint -e -o 0 0 2 c;");  // in c's parent space: p's z is the world's
    EXPECT_TRUE(pointsNear(MPoint(origin("c")), MPoint(0, 4, 2), kTrig));
    EXPECT_EQ(numbers("pointConstraint -q -o c"), (std::vector<double>{0, 0, 2}));
    // Weights are keyable attributes of the node: setAttr reaches them too.
    mel("setAttr c_pointConstraint1.aW0 1; setAttr c_pointConstraint1.bW1 0;");
    EXPECT_TRUE(pointsNear(MPoint(origin("c")), MPoint(2, 0, 2), kTrig));

    mel("spaceLocator -n up; setAttr up.t 0 0 10; spaceLocator -n aimer;");
    mel("aimConstraint -aim 0 0 1 -u 0 1 0 -wut object -wuo up b aimer;");
    // z at b (0,4,0); y towards up (0,0,10): x = y × z.
    EXPECT_TRUE(matricesNear(worldRotation("aimer"),
                             rows({{-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}), kTrig));
    mel("aimConstraint -e -wut none aimer;");  // the shortest turn of z onto +y
    EXPECT_TRUE(matricesNear(worldRotation("aimer"), rotX(radians(-90)), kTrig));
    EXPECT_EQ(numbers("aimConstraint -q -aim aimer"), (std::vector<double>{0, 0, 1}));
}

TEST_F(ConstraintTest, RemovingTargetsAndUndoingEveryStepRestoreTheScene) {
    mel(kScene);
    const std::string empty = snapshot();
    mel("parentConstraint -mo a b c; parentConstraint -e -w 3 b c;");
    const std::string constrained = snapshot();
    mel("parentConstraint -e -rm a c;");
    EXPECT_EQ(strings("parentConstraint -q -tl c"), std::vector<std::string>{"b"});
    EXPECT_EQ(strings("parentConstraint -q -wal c"), std::vector<std::string>{"bW1"});
    EXPECT_EQ(num("objExists c_parentConstraint1.aW0"), 0.0);
    const MMatrix withB = world("c");
    mel("parentConstraint -e -rm b c;");  // the last target takes the node with it
    EXPECT_EQ(num("objExists c_parentConstraint1"), 0.0);
    EXPECT_TRUE(matricesNear(world("c"), withB, 1e-12));
    mel("setAttr c.tx 9;");  // free again
    mel("undo; undo;");
    EXPECT_EQ(strings("parentConstraint -q -tl c"), std::vector<std::string>{"b"});
    mel("undo;");
    EXPECT_EQ(snapshot(), constrained);
    EXPECT_EQ(strings("parentConstraint -q -wal c"), (std::vector<std::string>{"aW0", "bW1"}));
    EXPECT_EQ(numbers("parentConstraint -q -w c"), (std::vector<double>{1, 3}));
    mel("undo; undo;");
    EXPECT_EQ(snapshot(), empty);
    mel("redo; redo; redo;");
    EXPECT_EQ(strings("parentConstraint -q -tl c"), std::vector<std::string>{"b"});
    EXPECT_EQ(numbers("parentConstraint -q -w c"), std::vector<double>{3});
}

TEST_F(ConstraintTest, DeletedTargetsLeaveTheConstraintAndTheLastTakesItAlong) {
    mel(kScene);
    mel("pointConstraint a b c;");
    mel("delete a;");  // b alone drives c now
    EXPECT_TRUE(pointsNear(MPoint(origin("c")), MPoint(0, 4, 0), kTrig));
    mel("delete b;");
    EXPECT_EQ(num("objExists c_pointConstraint1"), 0.0);
    mel("undo; undo;");
    EXPECT_EQ(strings("pointConstraint -q -tl c"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(pointsNear(MPoint(origin("c")), MPoint(1, 2, 0), kTrig));
}

TEST_F(ConstraintTest, BadInputGetsAClearErrorAndChangesNothing) {
    mel(kScene + std::string("setKeyframe c.rx; polyCube -n box; select -cl;"));
    const std::string before = snapshot();
    struct Case {
        const char* command;
        const char* error;
    } cases[] = {
        {"pointConstraint c", "pointConstraint: Target list was empty or contained no valid targets."},
        {"pointConstraint", "pointConstraint: Target list was empty or contained no valid targets."},
        {"pointConstraint a boxShape", "pointConstraint: 'boxShape' is not a transform that can be constrained"},
        {"pointConstraint c c", "pointConstraint: Target list was empty or contained no valid targets."},
        {"orientConstraint a c", "orientConstraint: 'c.rotateX' is already connected"},
        {"pointConstraint -w -1 a c", "pointConstraint: a weight cannot be negative"},
        {"aimConstraint -wut sideways a b", "aimConstraint: 'sideways' is not a world up type (scene, object, objectrotation, vector, none)"},
        {"pointConstraint -e -w 1 a c", "pointConstraint: no pointConstraint found on the objects given"},
        {"pointConstraint -q -tl b", "pointConstraint: no pointConstraint found on the objects given"},
        {"pointConstraint a nothing", "No object matches name: nothing"},
    };
    for (const Case& c : cases) {
        clearOutput();
        melFails(std::string(c.command) + ";");
        ASSERT_FALSE(errors().empty()) << c.command;
        EXPECT_EQ(errors().front(), c.error) << c.command;
        EXPECT_EQ(snapshot(), before) << c.command;
    }
}

}  // namespace kttest
