// The rayIntersect node and command on the unit cube and on a mesh the ray crosses four
// times: hits, normals, faces, UVs and distances, single and array query results, misses,
// zero directions, refused objects and undo.
#include "SkinTesting.h"
#include "MeshFixtures.h"

#include "command/CommandTable.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MIntArray.h>
#include <maya/MPxNode.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace kttest {
namespace {

class RayIntersect : public SkinTest {
  protected:
    void SetUp() override {
        SkinTest::SetUp();
        mel("polyCube;");
    }
    std::vector<double> get(const std::string& plug) { return numbers("getAttr " + plug); }
    // Runs the command on words as MEL would pass them; the outcome keeps the result's kind.
    static kthost::CommandOutcome run(const std::string& words) {
        MArgList args;
        std::istringstream in(words);
        for (std::string w; in >> w;) {
            char* end = nullptr;
            const double number = std::strtod(w.c_str(), &end);
            const bool flag =
                w.size() > 1 && w[0] == '-' && std::isalpha(static_cast<unsigned char>(w[1]));
            if (!flag && *end == '\0')
                args.addArg(number);
            else
                args.addArg(MString(w.c_str()));
        }
        return kthost::CommandTable::instance().run("rayIntersect", args, "rayIntersect " + words);
    }
};

TEST_F(RayIntersect, TheNodeReportsEntryAndExitOfTheUnitCube) {
    const std::string node = str("rayIntersect -ip 0 -5 0 -di 0 1 0 pCube1");
    for (const char* direction : {"0 1 0", "0 2 0"}) {
        mel("setAttr " + node + ".direction " + direction + ";");
        EXPECT_EQ(get(node + ".entryPosition"), (std::vector<double>{0, -0.5, 0})) << direction;
        EXPECT_EQ(get(node + ".entryNormal"), (std::vector<double>{0, -1, 0}));
        EXPECT_EQ(get(node + ".exitPosition"), (std::vector<double>{0, 0.5, 0}));
        EXPECT_EQ(get(node + ".exitNormal"), (std::vector<double>{0, 1, 0}));
        EXPECT_EQ(num("getAttr " + node + ".entryClosestFaceIndex"), 3);
        EXPECT_EQ(num("getAttr " + node + ".exitClosestFaceIndex"), 1);
        EXPECT_EQ(get(node + ".entryUVCoords"), (std::vector<double>{0.5, 0.875}));
        EXPECT_EQ(get(node + ".exitUVCoords"), (std::vector<double>{0.5, 0.375}));
        EXPECT_DOUBLE_EQ(num("getAttr " + node + ".inDistance"), 4.5);
        EXPECT_DOUBLE_EQ(num("getAttr " + node + ".outDistance"), 5.5);
        EXPECT_DOUBLE_EQ(num("getAttr " + node + ".betweenDistance"), 1.0);
        EXPECT_EQ(num("getAttr " + node + ".entryIntersect"), 1);
        EXPECT_EQ(num("getAttr " + node + ".exitIntersect"), 1);
    }
    // One child alone, by its short name.
    mel("setAttr " + node + ".direction 0 1 0;");
    EXPECT_EQ(num("getAttr " + node + ".enuv"), 0.5);
    EXPECT_EQ(num("getAttr " + node + ".enu"), 0.875);
    EXPECT_EQ(num("getAttr " + node + ".exu"), 0.375);
    // The mesh arrives in world space.
    mel("setAttr pCube1.tx 3; setAttr " + node + ".inPositionX 3;");
    EXPECT_EQ(get(node + ".entryPosition"), (std::vector<double>{3, -0.5, 0}));
    MFnDependencyNode fn(SkinTest::node(node));
    EXPECT_FALSE(fn.userNode()->hostMPSafe());
}

TEST_F(RayIntersect, OneHitMissesZeroDirectionsAndNoMeshGiveTheirReports) {
    const std::string inside = str("rayIntersect -ip 0 0 0 -di 0 1 0 pCube1");
    EXPECT_EQ(get(inside + ".entryPosition"), (std::vector<double>{0, 0.5, 0}));
    EXPECT_EQ(num("getAttr " + inside + ".entryIntersect"), 1);
    EXPECT_EQ(num("getAttr " + inside + ".exitIntersect"), 0);
    EXPECT_EQ(get(inside + ".exitPosition"), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(num("getAttr " + inside + ".outDistance"), 0);
    EXPECT_EQ(num("getAttr " + inside + ".betweenDistance"), 0);

    const std::string miss = str("rayIntersect -ip 2 -5 0 -di 0 1 0 pCube1");
    const std::string still = str("rayIntersect -ip 0 -5 0 -di 0 0 0 pCube1");
    mel("createNode -n alone rayIntersect; setAttr alone.inPositionY -5;");
    for (const std::string& n : {miss, still, std::string("alone")}) {
        for (const char* plug : {".entryPosition", ".entryNormal", ".exitPosition", ".exitNormal",
                                 ".entryUVCoords", ".exitUVCoords"})
            for (double v : get(n + plug)) EXPECT_EQ(v, 0.0) << n << plug;
        for (const char* plug :
             {".entryClosestFaceIndex", ".exitClosestFaceIndex", ".inDistance", ".outDistance",
              ".betweenDistance", ".entryIntersect", ".exitIntersect"})
            EXPECT_EQ(num("getAttr " + n + plug), 0.0) << n << plug;
    }
}

TEST_F(RayIntersect, TheFirstAndLastOfFourCrossingsAreEntryAndExit) {
    createTwoCubes();
    const std::string node = str("rayIntersect -ip 0 -5 0 -di 0 1 0 polySurface1");
    EXPECT_EQ(get(node + ".entryPosition"), (std::vector<double>{0, -0.5, 0}));
    EXPECT_EQ(get(node + ".exitPosition"), (std::vector<double>{0, 3.5, 0}));
    EXPECT_EQ(num("getAttr " + node + ".exitClosestFaceIndex"), 7);
    EXPECT_DOUBLE_EQ(num("getAttr " + node + ".betweenDistance"), 4.0);
    EXPECT_EQ(numbers("rayIntersect -q -ip 0 -5 0 -di 0 1 0 -p2 -ods polySurface1"),
              (std::vector<double>{0, 3.5, 0, 8.5}));
}

TEST_F(RayIntersect, CreateModeWiresANodeAndUndoDeletesIt) {
    mel("createNode transform -n taken;");
    for (const char* name : {"", "-na mine", "-na taken"}) {
        const std::string made =
            str(std::string("rayIntersect ") + name + " -ip 0 -5 0 -di 0 1 0 pCube1");
        EXPECT_EQ(strings("listConnections -p true -s true -d false " + made),
                  std::vector<std::string>{"pCubeShape1.worldMesh[0]"})
            << name;
        EXPECT_EQ(get(made + ".inPosition"), (std::vector<double>{0, -5, 0}));
        EXPECT_EQ(get(made + ".direction"), (std::vector<double>{0, 1, 0}));
        mel("undo;");
        EXPECT_EQ(num("objExists " + made), 0) << made;
        mel("redo;");
        EXPECT_EQ(num("objExists " + made), 1) << made;
        EXPECT_EQ(strings("listConnections -s true -d false " + made),
                  std::vector<std::string>{"pCubeShape1"});
    }
    EXPECT_EQ(strings("ls -type rayIntersect"),
              (std::vector<std::string>{"rayIntersect1", "mine", "taken1"}));
    // The shape itself, and the selection when no object is named.
    EXPECT_EQ(str("rayIntersect pCubeShape1"), "rayIntersect2");
    mel("select -r pCube1;");
    EXPECT_EQ(str("rayIntersect"), "rayIntersect3");
}

TEST_F(RayIntersect, QueriesAnswerWithOneValueOrAnArrayInAFixedOrder) {
    const std::string ray = " -ip 0 -5 0 -di 0 1 0 pCube1";
    using Kind = kthost::CommandResult::Kind;
    struct Case {
        const char* flags;
        Kind kind;
        std::vector<double> values;
    } cases[] = {
        {"-ids", Kind::Float, {4.5}},
        {"-p1 -ids", Kind::FloatArray, {0, -0.5, 0, 4.5}},
        {"-ids -p1", Kind::FloatArray, {0, -0.5, 0, 4.5}},
        {"-f1", Kind::Int, {3}},
        {"-i2", Kind::Int, {1}},
        {"-p1", Kind::FloatArray, {0, -0.5, 0}},
        {"-bds -i1 -uv2 -nr1", Kind::FloatArray, {0, -1, 0, 0.5, 0.375, 1, 1}},
    };
    for (const Case& c : cases) {
        const kthost::CommandOutcome outcome = run(std::string("-q ") + c.flags + ray);
        ASSERT_TRUE(outcome.ok) << c.flags << "\n" << output();
        EXPECT_EQ(outcome.result.kind, c.kind) << c.flags;
        EXPECT_EQ(outcome.result.numbers, c.values) << c.flags;
    }
    // A zero direction, or none, and a miss answer with zeros.
    for (const char* noHit :
         {"-q -p1 -i1 -ids -ip 0 -5 0 -di 0 0 0 pCube1", "-q -p1 -i1 -ids -ip 0 -5 0 pCube1",
          "-q -p1 -i1 -ids -ip 2 -5 0 -di 0 1 0 pCube1"})
        EXPECT_EQ(numbers(std::string("rayIntersect ") + noHit),
                  (std::vector<double>{0, 0, 0, 0, 0}))
            << noHit;
}

TEST_F(RayIntersect, TheCommandRefusesWhatIsNoMesh) {
    mel("spaceLocator -n loc; select -cl;");
    struct Case {
        const char* mel;
        const char* error;
    } cases[] = {
        {"rayIntersect -q -ip 0 -5 0 -di 0 1 0 pCube1",
         "You must specify AT LEAST ONE queryable flag in query mode.  Use the `help` command to "
         "list all "
         "available flags."},
        {"rayIntersect loc", "Invalid type!  Only a mesh or its transform can be specified!"},
        {"rayIntersect -q -ids locShape",
         "Invalid type!  Only a mesh or its transform can be specified!"},
        {"rayIntersect",
         "A mesh or its transform node must be specified as a command argument, or using your "
         "current selection."},
    };
    for (const Case& c : cases) {
        clearOutput();
        melFails(c.mel);
        EXPECT_NE(output().find(c.error), std::string::npos) << c.mel << "\n" << output();
    }
    EXPECT_TRUE(strings("ls -type rayIntersect").empty());
}

}  // namespace
}  // namespace kttest
