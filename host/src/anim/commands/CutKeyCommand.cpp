// cutKey: removes the chosen keys (all keys without -time, -float or -index) and deletes
// curves left without keys; the driven plugs keep the value they had. The keys go to the
// key clipboard (pasteKey) unless -clear is given.
#include "anim/commands/AnimCommands.h"
#include "anim/commands/KeyCommandSupport.h"
#include "dg/PlugAccess.h"

#include <maya/MFnAnimCurve.h>

namespace kthost {

namespace {

constexpr const char* kName = "cutKey";

class CutKeyCommand : public KeyEditingCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-cl", "-clear");
        addKeySelectionSyntax(s);
        addTargetSyntax(s);
        return s;
    }
    bool isUndoable() const override { return true; }

    MStatus run(const MArgDatabase& args) override {
        std::string why;
        std::vector<CurveNode*> curves;
        KeySelection keys;
        if (!keyCurves(args, kName, curves, why) || !keys.parse(args, kName, why))
            return why.empty() ? MStatus(MS::kFailure) : error(why);
        if (!args.isFlagSet("-cl")) copyToClipboard(curves, keys);
        CurveEditBatch batch;
        int cut = 0;
        for (CurveNode* c : curves) {
            const std::vector<std::size_t> chosen = keys.keysOf(*c);
            if (chosen.empty()) continue;
            MFnAnimCurve fn(c->thisMObject());
            // A curve losing every key goes first, once the plugs it drives hold its value:
            // breaking a connection keeps what the destination holds.
            // The values are also set after the deletion, so that a redo, which finds the
            // plugs in whatever state undo left them, gives them the same values again.
            if (chosen.size() == fn.numKeys()) {
                std::vector<std::pair<MPlug, double>> held;
                if (Node* curve = nodeOf(c->thisMObject()))
                    for (const Connection* out : std::vector<Connection*>(curve->outgoing)) {
                        Graph::instance().evaluate(*out->destination, out->destinationPath);
                        const MPlug plug = makePlug(*out->destination, out->destinationPath);
                        double value = 0.0;
                        if (plug.getValue(value)) held.emplace_back(plug, value);
                    }
                m_record.modifier.deleteNode(c->thisMObject());
                for (const auto& [plug, value] : held) m_record.modifier.newPlugValueDouble(plug, value);
                m_record.modifier.doIt();
            }
            for (auto k = chosen.rbegin(); k != chosen.rend(); ++k)
                fn.remove(static_cast<unsigned int>(*k), &m_record.change);
            ++cut;
        }
        setResult(cut);
        return MS::kSuccess;
    }
};

}  // namespace

void registerCutKeyCommand() {
    addBuiltin<CutKeyCommand>(kName);
}

}  // namespace kthost
