// Scene messages fire around each file operation in the package's order, with the 2013
// values; opening creates the nodes (node-added fires) before the after-open message and
// clears the undo queue.
#include "SceneTesting.h"

#include <maya/MDGMessage.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MSceneMessage.h>

using namespace kttest;

namespace {

static_assert(MSceneMessage::kAfterOpen == 6 && MSceneMessage::kAfterSave == 10, "the 2013 message values");

std::vector<std::string> g_events;

class SceneMessages : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        g_events.clear();
        const std::pair<MSceneMessage::Message, const char*> watched[] = {
            {MSceneMessage::kBeforeNew, "beforeNew"},       {MSceneMessage::kAfterNew, "afterNew"},
            {MSceneMessage::kBeforeOpen, "beforeOpen"},     {MSceneMessage::kAfterOpen, "afterOpen"},
            {MSceneMessage::kBeforeSave, "beforeSave"},     {MSceneMessage::kAfterSave, "afterSave"},
            {MSceneMessage::kBeforeImport, "beforeImport"}, {MSceneMessage::kAfterImport, "afterImport"},
            {MSceneMessage::kBeforeExport, "beforeExport"}, {MSceneMessage::kAfterExport, "afterExport"},
            {MSceneMessage::kSceneUpdate, "sceneUpdate"},
            {MSceneMessage::kBeforeReference, "beforeReference"}, {MSceneMessage::kAfterReference, "afterReference"}};
        for (const auto& [message, name] : watched)
            m_ids.push_back(MSceneMessage::addCallback(message, record, const_cast<char*>(name)));
        m_ids.push_back(MDGMessage::addNodeAddedCallback(added, "transform"));
    }
    void TearDown() override {
        for (MCallbackId id : m_ids) MMessage::removeCallback(id);
        SceneTest::TearDown();
    }
    static void record(void* name) { g_events.push_back(static_cast<const char*>(name)); }
    static void added(MObject& node, void*) { g_events.push_back("added " + MFnDependencyNode(node).name().str()); }

    std::vector<MCallbackId> m_ids;
};

TEST_F(SceneMessages, FireAroundEachOperationInOrder) {
    mel("createNode transform -n a;");
    save(file("a.ma"));
    mel("file -ea " + quoted(file("b.ma")) + ";");
    mel("file -f -new;");
    g_events.erase(g_events.begin(), g_events.begin() + 1);  // "added a"
    open(file("a.ma"));
    mel("file -i -ns \"x\" " + quoted(file("b.ma")) + ";");
    mel("file -r -ns \"y\" " + quoted(file("b.ma")) + ";");
    auto without = [](std::vector<std::string> events) {
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [](const std::string& e) { return e.rfind("added", 0) == 0 && e != "added a" &&
                                                                      e != "added x:a" && e != "added y:a"; }),
                     events.end());
        return events;
    };
    EXPECT_EQ(without(g_events),
              (std::vector<std::string>{"beforeSave", "afterSave", "beforeExport", "afterExport", "beforeNew",
                                        "afterNew", "sceneUpdate", "beforeOpen", "added a", "afterOpen", "sceneUpdate",
                                        "beforeImport", "added x:a", "afterImport", "beforeReference", "added y:a",
                                        "afterReference"}));
}

TEST_F(SceneMessages, OpeningClearsTheUndoQueue) {
    mel("createNode transform -n a;");
    save(file("a.ma"));
    mel("createNode transform -n b;");
    open(file("a.ma"));
    expectErrors();  // undo with nothing to undo
    kthost::runMel("undo;");
    EXPECT_EQ(str("ls a"), "a");
    EXPECT_EQ(strings("ls b"), std::vector<std::string>{});
}

}  // namespace
