// A small painting tool context for testing the host's tool machinery without the module:
// it logs every call it receives with the event's position, button and modifiers, and
// shows a title, help string and pencil cursor as a painting tool does; and its context
// command, whose -e and -q reach the context it made.
#pragma once

#include <kthost/Contexts.h>

#include <maya/MCursor.h>
#include <maya/MEvent.h>
#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>

#include <memory>
#include <string>
#include <vector>

namespace kttest {

struct TestPaintContext : MPxContext {
    static inline std::vector<std::string> calls;  // "press 10 20 left shift", "toolOnSetup", …
    double brushSize = 3;

    TestPaintContext() {
        setTitleString("Test Paint Tool");
        setCursor(MCursor::pencilCursor);
        setImage("marqueeTool.xpm", kImage1);
    }
    void getClassName(MString& name) const override { name = "testPaint"; }
    void toolOnSetup(MEvent&) override {
        calls.push_back("toolOnSetup");
        setHelpString("Drag to paint");
    }
    void toolOffCleanup() override { calls.push_back("toolOffCleanup"); }
    MStatus doEnterRegion(MEvent& event) override { return log("enter", event); }
    MStatus doPress(MEvent& event) override { return log("press", event); }
    MStatus doDrag(MEvent& event) override { return log("drag", event); }
    MStatus doRelease(MEvent& event) override { return log("release", event); }

    static MStatus log(const char* what, const MEvent& event) {
        short x = 0, y = 0;
        event.getPosition(x, y);
        std::string line = std::string(what) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                           (event.mouseButton() == MEvent::kLeftMouse ? "left" : "middle");
        if (event.isModifierShift()) line += " shift";
        if (event.isModifierControl()) line += " ctrl";
        calls.push_back(line);
        return MS::kSuccess;
    }

    /// Makes a context of this kind named `name`, as its context command would.
    static void make(const std::string& name) {
        kthost::contexts()[name] = {std::make_unique<TestPaintContext>(), "testPaintCtx", nullptr};
    }
};

// Its context command: -bs sets and queries the brush size of the context it made.
struct TestPaintContextCommand : MPxContextCommand {
    TestPaintContext* made = nullptr;
    static void* creator() { return new TestPaintContextCommand; }
    MPxContext* makeObj() override { return made = new TestPaintContext; }
    MStatus appendSyntax() override { return hostSyntax().addFlag("-bs", "-brushSize", MSyntax::kDouble); }
    MStatus doEditFlags() override {
        MArgParser args = parser();
        if (args.isFlagSet("-bs")) return args.getFlagArgument("-bs", 0, made->brushSize);
        return MS::kSuccess;
    }
    MStatus doQueryFlags() override {
        if (parser().isFlagSet("-bs")) setResult(made->brushSize);
        return MS::kSuccess;
    }
};

}  // namespace kttest
