#include "command/builtins/DeferredCommands.h"

#include "command/MelBinding.h"
#include "command/builtins/Builtins.h"

#include <maya/MStringArray.h>

#include <deque>

namespace kthost {

namespace {

// Scripts waiting to run, in order: -evaluateNext puts one first, -lowestPriority last of all.
struct DeferredQueue {
    std::deque<std::string> normal, lowest;
};

DeferredQueue& queue() {
    static DeferredQueue q;
    return q;
}

class EvalDeferredCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-lp", "-lowestPriority");
        s.addFlag("-low", "-lowPriority");
        s.addFlag("-en", "-evaluateNext");
        s.addFlag("-ls", "-list");
        s.setObjectType(MSyntax::kStringObjects, 0, 1);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        DeferredQueue& q = queue();
        if (args.isFlagSet("-ls")) {
            MStringArray out;
            for (const auto* list : {&q.normal, &q.lowest})
                for (const std::string& s : *list) out.append(MString(s));
            setResult(out);
            return MS::kSuccess;
        }
        MStringArray scripts;
        args.getObjects(scripts);
        if (scripts.length() != 1) return error("evalDeferred: give the MEL to run later as one string");
        const std::string script = scripts[0].str();
        if (args.isFlagSet("-en"))
            q.normal.push_front(script);
        else if (args.isFlagSet("-lp"))
            q.lowest.push_back(script);
        else
            q.normal.push_back(script);
        return MS::kSuccess;
    }
};

}  // namespace

void registerDeferredCommands() {
    addBuiltin<EvalDeferredCommand>("evalDeferred");
}

void deferScript(const std::string& script) { queue().normal.push_back(script); }

bool runDeferredScripts() {
    DeferredQueue& q = queue();
    bool ok = true;
    while (!q.normal.empty() || !q.lowest.empty()) {
        auto& from = q.normal.empty() ? q.lowest : q.normal;
        const std::string script = from.front();
        from.pop_front();
        ok = MelBinding::instance().execute(script).ok && ok;
    }
    return ok;
}

}  // namespace kthost
