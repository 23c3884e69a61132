// setToolTo, currentCtx, contextInfo and hostMouse: choosing the current tool context and
// sending it the viewport's mouse events.
#include "ui/commands/UiCommands.h"

#include "ui/ToolContexts.h"

#include <kthost/Contexts.h>

#include <maya/MEvent.h>
#include <maya/MPxContext.h>
#include <maya/MStringArray.h>

#include <limits>

namespace kthost {

namespace {

class SetToolToCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.setObjectType(MSyntax::kStringObjects, 1, 1);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        std::string why;
        return setTool(firstObject(args).str(), why) ? MStatus(MS::kSuccess) : error(why);
    }
};

class CurrentCtxCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() { return MSyntax(); }

  protected:
    MStatus run(const MArgDatabase&) override {
        setResult(MString(currentTool().c_str()));
        return MS::kSuccess;
    }
};

// contextInfo -exists NAME | -class NAME | -title NAME
class ContextInfoCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-ex", "-exists");
        s.addFlag("-c", "-class");
        s.addFlag("-t", "-title");
        s.setObjectType(MSyntax::kStringObjects, 1, 1);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        const std::string name = firstObject(args).str();
        MPxContext* context = findContext(name);
        if (args.isFlagSet("-ex")) {
            setResult(context != nullptr);
            return MS::kSuccess;
        }
        if (!context) return error("contextInfo: Object '" + name + "' not found.");
        MString text;
        if (args.isFlagSet("-c"))
            context->getClassName(text);
        else if (args.isFlagSet("-t"))
            text = context->titleString();
        else
            return error("contextInfo: name what to ask (-exists, -class, -title)");
        setResult(text);
        return MS::kSuccess;
    }
};

// hostMouse -press X Y | -drag X Y | -release X Y [-panel P] [-button N] [-shift] [-ctrl]
class HostMouseCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-p", "-press", MSyntax::kLong, MSyntax::kLong);
        s.addFlag("-d", "-drag", MSyntax::kLong, MSyntax::kLong);
        s.addFlag("-r", "-release", MSyntax::kLong, MSyntax::kLong);
        s.addFlag("-pnl", "-panel", MSyntax::kString);
        s.addFlag("-b", "-button", MSyntax::kLong);
        s.addFlag("-sh", "-shift");
        s.addFlag("-ct", "-ctrl");
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        const char* flags[] = {"-p", "-d", "-r"};
        const MouseAction actions[] = {MouseAction::Press, MouseAction::Drag, MouseAction::Release};
        int chosen = -1, given = 0;
        for (int i = 0; i < 3; ++i)
            if (args.isFlagSet(flags[i])) chosen = i, ++given;
        if (given != 1) return error("hostMouse: give one of -press, -drag and -release");
        const int button = args.isFlagSet("-b") ? args.flagArgumentInt("-b", 0) : 1;
        if (button != 1 && button != 2) return error("hostMouse: -button is 1 (left) or 2 (middle)");
        const int x = args.flagArgumentInt(flags[chosen], 0), y = args.flagArgumentInt(flags[chosen], 1);
        constexpr int lo = std::numeric_limits<short>::min(), hi = std::numeric_limits<short>::max();
        if (x < lo || x > hi || y < lo || y > hi) return error("hostMouse: the position is out of range");
        MString name;
        if (args.isFlagSet("-pnl")) name = args.flagArgumentString("-pnl", 0);
        Panel* panel = commandPanel("hostMouse", name);
        if (!panel) return MS::kFailure;
        MEvent event;
        event.setPosition(static_cast<short>(x), static_cast<short>(y));
        event.hostSetButton(button == 1 ? MEvent::kLeftMouse : MEvent::kMiddleMouse);
        int modifiers = 0;
        if (args.isFlagSet("-sh")) modifiers |= MEvent::shiftKey;
        if (args.isFlagSet("-ct")) modifiers |= MEvent::controlKey;
        event.setModifiers(static_cast<MEvent::ModifierType>(modifiers));
        std::string why;
        if (!sendMouse(*panel, actions[chosen], event, why)) return error(why);
        return MS::kSuccess;
    }
};

}  // namespace

void registerToolCommands() {
    addBuiltin<SetToolToCommand>("setToolTo");
    addBuiltin<CurrentCtxCommand>("currentCtx");
    addBuiltin<ContextInfoCommand>("contextInfo");
    addBuiltin<HostMouseCommand>("hostMouse");
}

}  // namespace kthost
