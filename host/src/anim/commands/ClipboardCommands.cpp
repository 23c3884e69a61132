// copyKey and pasteKey: the key clipboard. copyKey (and cutKey without -clear) copies the
// chosen keys of each curve; pasteKey pastes them (-option insert by default, replace,
// merge or replaceCompletely) at -time / -float (the current time by default) plus
// -timeOffset (unitless curves: at -float, by default where the keys came from), with -valueOffset
// and -copies. Copied curve i goes to target i, the clipboard repeating when there are more
// targets; an object named without -at takes each copied curve on the attribute it was copied from.
// Plugs without a curve get a new one.
#include "anim/commands/AnimCommands.h"
#include "anim/commands/KeyCommandSupport.h"

#include "anim/CurveUnits.h"
#include "anim/Timeline.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"

#include <maya/MFnAnimCurve.h>

namespace kthost {

namespace {

class CopyKeyCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        addKeySelectionSyntax(s);
        addTargetSyntax(s);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        std::string why;
        std::vector<CurveNode*> curves;
        KeySelection keys;
        if (!keyCurves(args, "copyKey", curves, why) || !keys.parse(args, "copyKey", why))
            return why.empty() ? MStatus(MS::kFailure) : error(why);
        const bool copied = copyToClipboard(curves, keys);
        setResult(copied ? static_cast<int>(keyClipboard().curves.size()) : 0);
        return MS::kSuccess;
    }
};

constexpr const char* kPaste = "pasteKey";

class PasteKeyCommand : public KeyEditingCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-t", "-time", MSyntax::kTime);
        s.addFlag("-f", "-float", MSyntax::kDouble);
        s.addFlag("-o", "-option", MSyntax::kString);
        s.addFlag("-to", "-timeOffset", MSyntax::kDouble);
        s.addFlag("-fo", "-floatOffset", MSyntax::kDouble);
        s.addFlag("-vo", "-valueOffset", MSyntax::kDouble);
        s.addFlag("-c", "-copies", MSyntax::kLong);
        addTargetSyntax(s);
        return s;
    }
    bool isUndoable() const override { return true; }

    MStatus run(const MArgDatabase& args) override {
        const KeyClipboard& clip = keyClipboard();
        if (clip.curves.empty())
            return error(commandError(
                kPaste, "the clipboard is empty; copy keys with copyKey or cutKey first"));
        anim::PasteOption option = anim::PasteOption::Insert;
        MString name;
        if (args.getFlagArgument("-o", 0, name)) {
            const auto named = anim::pasteOptionNamed(name.str());
            if (!named)
                return error(commandError(kPaste, "-option '" + name.str() +
                                                      "' is not supported; use insert, replace, "
                                                      "merge or replaceCompletely"));
            option = *named;
        }
        int copies = 1;
        if (args.getFlagArgument("-c", 0, copies) && copies < 1)
            return error(commandError(kPaste, "-copies must be 1 or more"));
        std::string why;
        std::vector<Paste> pastes;
        if (!targets(args, clip, pastes, why))
            return why.empty() ? MStatus(MS::kFailure) : error(why);
        CurveEditBatch batch;
        for (const Paste& p : pastes) {
            CurveNode* curve = p.curve ? p.curve : createCurve(p.plug, why);
            if (!curve) {
                m_record.undo();
                return error(why);
            }
            const anim::PastePlacement placement = placementFor(args, *curve, *p.entry, copies);
            curve->edit(CurveEdit::Keys, &m_record.change, [&](anim::Curve& c) {
                c = anim::pasteKeys(c, p.entry->keys, placement, option);
                return anim::CurveStatus();
            });
        }
        setResult(static_cast<int>(pastes.size()));
        return MS::kSuccess;
    }

  private:
    struct Paste {
        const KeyClipboard::Entry* entry;
        CurveNode* curve;  // the curve to paste into, or null: make one for `plug`
        KeyPlug plug;
    };

    static bool targets(const MArgDatabase& args, const KeyClipboard& clip, std::vector<Paste>& out,
                        std::string& why) {
        MSelectionList items;
        if (!namedItems(args, kPaste, items, why)) return false;
        std::vector<KeyPlug> plugs;
        std::vector<CurveNode*> curves;
        if (args.isFlagSet("-at") || std::any_of(items.items().begin(), items.items().end(),
                                                 [](const auto& i) { return !i.plug.isNull(); })) {
            if (!keyPlugs(args, kPaste, AllPlugs::Keyable, plugs, curves, why)) return false;
        } else {
            for (const MSelectionList::Item& item : items.items()) {
                Node* node = nodeOf(item.node);
                if (!node) continue;
                if (CurveNode* c = curveNodeOf(*node)) {
                    curves.push_back(c);
                    continue;
                }
                for (const KeyClipboard::Entry& e : clip.curves) {
                    std::string ignored;
                    const PlugPath path = parseAttributePath(*node, e.attribute, ignored);
                    if (!e.attribute.empty() && !path.isNull())
                        out.push_back({&e, nullptr, {Graph::instance().sharedNode(*node), path}});
                }
            }
        }
        size_t next = 0;
        for (CurveNode* c : curves)
            out.push_back({&clip.curves[next++ % clip.curves.size()], c, {}});
        for (const KeyPlug& p : plugs)
            out.push_back({&clip.curves[next++ % clip.curves.size()], nullptr, p});
        for (Paste& p : out) {
            if (p.curve || !p.plug.node) continue;
            if (Graph::instance().incomingTo(*p.plug.node, p.plug.path)) {
                p.curve = driverOf(p.plug).curve;
                if (!p.curve) {
                    why = commandError(
                        kPaste, "'" + plugText(p.plug) +
                                    "' is driven by another connection and cannot take keys");
                    return false;
                }
            }
        }
        for (const Paste& p : out)
            if (p.curve && p.curve->kind().timeInput != p.entry->timeInput) {
                why = commandError(kPaste,
                                   "'" + p.curve->name().str() +
                                       "' and the copied keys differ in input (time or unitless)");
                return false;
            }
        if (out.empty()) why = commandError(kPaste, "nothing to paste onto");
        return !out.empty();
    }

    CurveNode* createCurve(const KeyPlug& plug, std::string& why) {
        MFnAnimCurve fn;
        MStatus status;
        MPlug p = makePlug(*plug.node, plug.path);
        const auto type = fn.timedAnimCurveTypeForPlug(p);
        if (type != MFnAnimCurve::kAnimCurveUnknown)
            fn.create(p, type, &m_record.modifier, &status);
        if (type == MFnAnimCurve::kAnimCurveUnknown || !status || !m_record.modifier.doIt()) {
            why = commandError(kPaste, "could not create a curve for '" + plugText(plug) + "'");
            return nullptr;
        }
        return curveNodeOf(fn.object());
    }

    static anim::PastePlacement placementFor(const MArgDatabase& args, CurveNode& curve,
                                             const KeyClipboard::Entry& entry, int copies) {
        anim::PastePlacement placement;
        placement.copies = copies;
        const CurveUnits units = CurveUnits::of(curve.kind());
        double offset = 0;
        if (curve.kind().timeInput) {
            MTime at = Timeline::instance().current();
            args.getFlagArgument("-t", 0, at);
            args.getFlagArgument("-to", 0, offset);
            placement.at = inputOfTime(at + MTime(offset, MTime::uiUnit()));
        } else {
            double at = entry.keys.start;  // unitless keys paste where they came from
            args.getFlagArgument("-f", 0, at);
            args.getFlagArgument("-fo", 0, offset);
            placement.at = at + offset;
        }
        double valueOffset = 0;
        if (args.getFlagArgument("-vo", 0, valueOffset))
            placement.valueOffset = valueOffset / units.value;
        return placement;
    }
};

}  // namespace

void registerClipboardCommands() {
    addBuiltin<CopyKeyCommand>("copyKey");
    addBuiltin<PasteKeyCommand>(kPaste);
}

}  // namespace kthost
