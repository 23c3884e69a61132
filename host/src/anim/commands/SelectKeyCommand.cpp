// selectKey: the key selection that -selected flags of the key commands work on. Replaces
// the selection by default; -add, -remove and -toggle change it; -clear empties it.
#include "anim/commands/AnimCommands.h"
#include "anim/commands/KeyCommandSupport.h"

namespace kthost {

namespace {

constexpr const char* kName = "selectKey";

using Selections = std::vector<std::pair<NodePtr, std::vector<double>>>;

// The key selection of every curve in the scene.
Selections sceneSelections() {
    Selections out;
    for (const NodePtr& n : Graph::instance().nodes())
        if (CurveNode* c = curveNodeOf(*n)) out.emplace_back(n, c->selectedInputs());
    return out;
}

void restore(const Selections& selections) {
    for (const auto& [node, inputs] : selections)
        if (CurveNode* c = curveNodeOf(*node)) c->setSelectedInputs(inputs);
}

class SelectKeyCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-add", "-add");
        s.addFlag("-rm", "-remove");
        s.addFlag("-tgl", "-toggle");
        s.addFlag("-cl", "-clear");
        addKeySelectionSyntax(s);
        addTargetSyntax(s);
        return s;
    }
    bool isUndoable() const override { return true; }

    MStatus run(const MArgDatabase& args) override {
        m_before = sceneSelections();
        const bool clear = args.isFlagSet("-cl");
        const bool adjust =
            args.isFlagSet("-add") || args.isFlagSet("-rm") || args.isFlagSet("-tgl");
        if (clear || !adjust)
            for (auto& [node, inputs] : m_before) curveNodeOf(*node)->setSelectedInputs({});
        int count = 0;
        if (!clear && !select(args, count)) {
            restore(m_before);
            return MS::kFailure;
        }
        m_after = sceneSelections();
        setResult(count);
        return MS::kSuccess;
    }
    MStatus undoIt() override {
        restore(m_before);
        return MS::kSuccess;
    }
    MStatus redoIt() override {
        restore(m_after);
        return MS::kSuccess;
    }

  private:
    bool select(const MArgDatabase& args, int& count) {
        std::string why;
        std::vector<CurveNode*> curves;
        KeySelection keys;
        if (!keyCurves(args, kName, curves, why) || !keys.parse(args, kName, why)) {
            if (!why.empty()) error(why);
            return false;
        }
        for (CurveNode* c : curves)
            for (std::size_t k : keys.keysOf(*c)) {
                const double input = c->curve().keys()[k].input;
                const bool on = args.isFlagSet("-rm")    ? false
                                : args.isFlagSet("-tgl") ? !c->isKeySelected(input)
                                                         : true;
                c->setKeySelected(input, on);
                ++count;
            }
        return true;
    }

    Selections m_before, m_after;
};

}  // namespace

void registerSelectKeyCommand() {
    addBuiltin<SelectKeyCommand>(kName);
}

}  // namespace kthost
