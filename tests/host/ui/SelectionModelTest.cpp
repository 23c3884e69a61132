// The selection as modules read it: MItSelectionList with and without a filter, the
// kActiveListModified message on every change (commands and clicks), and filterExpand
// and ls -fl / -o of vertices on meshes and on a plug-in shape.
#include "UiTesting.h"

#include "TestShape.h"

#include "ui/ToolContexts.h"

#include <maya/MItSelectionList.h>
#include <maya/MModelMessage.h>

namespace kttest {

namespace {

class SelectionModelTest : public ViewportTest {
  protected:
    void SetUp() override {
        ViewportTest::SetUp();
        kthost::resetTools();
        registerTestShape();
    }
};

void countChange(void* data) { ++*static_cast<int*>(data); }

}  // namespace

TEST_F(SelectionModelTest, IteratorWalksTheItemsItsFilterLets) {
    mel("polyCube; spaceLocator; createNode testShape; select -r pCube1 locator1 testShape1.vtx[1] time1");
    MSelectionList list;
    MGlobal::getActiveSelectionList(list);
    std::vector<std::string> all, dag;
    for (MItSelectionList it(list); !it.isDone(); it.next()) {
        MStringArray names;
        it.getStrings(names);
        all.push_back(names[0].str() + (it.hasComponents() ? " c" : "") +
                      (it.itemType() == MItSelectionList::kDagSelectionItem ? " dag" : ""));
    }
    EXPECT_EQ(all, (std::vector<std::string>{"pCube1 dag", "locator1 dag", "transform1.vtx[1] c dag", "time1"}));
    for (MItSelectionList it(list, MFn::kTransform); !it.isDone(); it.next()) {
        MDagPath path;
        MObject component;
        ASSERT_TRUE(it.getDagPath(path, component));
        dag.push_back(path.partialPathName().str());
    }
    EXPECT_EQ(dag, (std::vector<std::string>{"pCube1", "locator1"}));
}

TEST_F(SelectionModelTest, ActiveListModifiedFiresOnEveryChange) {
    mel("spaceLocator; select -cl");
    int changes = 0;
    MStatus status;
    const MCallbackId id = MModelMessage::addCallback(MModelMessage::kActiveListModified, countChange, &changes, &status);
    ASSERT_TRUE(status);
    mel("select -r locator1; select -cl");
    EXPECT_EQ(changes, 2);
    const auto p = project(0, 0, 0);
    const std::string at = std::to_string(int(p[0])) + " " + std::to_string(int(p[1]));
    mel("hostMouse -press " + at + "; hostMouse -release " + at);
    EXPECT_EQ(changes, 3);
    MMessage::removeCallback(id);
    mel("select -cl");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(MModelMessage::addCallback(MModelMessage::kActiveListModified, nullptr, nullptr, &status), 0u);
    EXPECT_EQ(status, MS::kInvalidParameter);
}

TEST_F(SelectionModelTest, FilterExpandSortsBySelectionType) {
    mel("polyCube; createNode testShape; select -r pCube1.vtx[6:7] testShape1.vtx[0:1] pCube1.f[2]");
    EXPECT_EQ(strings("filterExpand -sm 31"),
              (std::vector<std::string>{"pCube1.vtx[6]", "pCube1.vtx[7]", "transform1.vtx[0]", "transform1.vtx[1]"}));
    EXPECT_EQ(strings("filterExpand -sm 34 -sm 31 -ex false"),
              (std::vector<std::string>{"pCube1.vtx[6:7]", "transform1.vtx[0:1]", "pCube1.f[2]"}));
    // ls flattens ranges with -fl, and names the objects of components with -o.
    EXPECT_EQ(strings("ls -sl -fl"), (std::vector<std::string>{"pCube1.vtx[6]", "pCube1.vtx[7]", "transform1.vtx[0]",
                                                               "transform1.vtx[1]", "pCube1.f[2]"}));
    EXPECT_EQ(strings("ls -sl -o"), (std::vector<std::string>{"pCubeShape1", "testShape1"}));
    mel("select -r pCube1 transform1");
    EXPECT_EQ(strings("filterExpand -sm 12"), std::vector<std::string>{"pCube1"});
    EXPECT_TRUE(strings("filterExpand -sm 31").empty());
}

TEST_F(SelectionModelTest, LsNamesEachRunOfOneComponentApart) {
    // A marquee over a plug-in shape's points gives one component with gaps.
    mel("createNode testShape");
    MFnSingleIndexedComponent fn;
    MObject component = fn.create(MFn::kMeshVertComponent);
    for (int i : {0, 2, 3}) fn.addElement(i);
    MSelectionList list;
    list.add(path("testShape1"), component);
    MGlobal::setActiveSelectionList(list);
    EXPECT_EQ(strings("ls -sl"), (std::vector<std::string>{"transform1.vtx[0]", "transform1.vtx[2:3]"}));
    EXPECT_EQ(strings("ls -sl -fl"),
              (std::vector<std::string>{"transform1.vtx[0]", "transform1.vtx[2]", "transform1.vtx[3]"}));
}

}  // namespace kttest
