#include "anim/commands/KeyCommandSupport.h"

#include "anim/CurveUnits.h"
#include "command/ArgConvert.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"
#include "dg/PlugState.h"

#include <maya/MAnimUtil.h>
#include <maya/MObjectArray.h>
#include <maya/MPlugArray.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kthost {

std::string commandError(const std::string& command, const std::string& text) {
    return command + ": " + text;
}

bool tangentTypeFlag(const MArgDatabase& args, const char* flag, const std::string& command,
                     std::optional<anim::TangentType>& out, std::string& why) {
    MString name;
    if (!args.getFlagArgument(flag, 0, name)) return true;
    out = anim::tangentTypeNamed(name.str());
    if (!out)
        why = commandError(command, "'" + name.str() + "' is not a tangent type; use one of " +
                                        anim::tangentTypeNames());
    return out.has_value();
}

PlugDriver driverOf(const KeyPlug& plug) {
    PlugDriver out;
    Connection* in = Graph::instance().incomingTo(*plug.node, plug.path);
    if (!in || in->destinationPath != plug.path) return out;
    out.connection = in;
    out.curve = curveNodeOf(*in->source);
    return out;
}

Connection* curveInputSource(CurveNode& curve) {
    if (curve.kind().timeInput) return nullptr;
    return Graph::instance().incomingTo(*curve.hostNode(),
                                        PlugPath(sharedAs<Attribute>(curve.kind().input)));
}

std::string plugText(const KeyPlug& plug) {
    return plugName(*plug.node, plug.path);
}

void addTargetSyntax(MSyntax& syntax) {
    syntax.addFlag("-at", "-attribute", MSyntax::kString);
    syntax.makeFlagMultiUse("-at");
    syntax.makeFlagQueryWithFullArgs("-at", false);
    syntax.setObjectType(MSyntax::kSelectionList);
    syntax.useSelectionAsDefault(true);
}

void addKeySelectionSyntax(MSyntax& syntax) {
    for (const auto& [shortName, longName] :
         {std::pair{"-t", "-time"}, std::pair{"-f", "-float"}, std::pair{"-in", "-index"}}) {
        syntax.addFlag(shortName, longName, MSyntax::kString);
        syntax.makeFlagMultiUse(shortName);
        syntax.makeFlagQueryWithFullArgs(shortName, false);
    }
    syntax.addFlag("-sl", "-selected");
}

bool namedItems(const MArgDatabase& args, const std::string& command, MSelectionList& items,
                std::string& error) {
    if (!args.getObjects(items)) return false;  // the parser named the bad object
    if (items.length() == 0) {
        error = commandError(command, "No objects were named or selected.");
        return false;
    }
    return true;
}

namespace {

std::vector<std::string> attributeNames(const MArgDatabase& args) {
    std::vector<std::string> names;
    for (unsigned int i = 0; i < args.numberOfFlagUses("-at"); ++i) {
        MArgList list;
        args.getFlagArgumentList("-at", i, list);
        names.push_back(argToString(list.args().front()));
    }
    return names;
}

void appendOnce(std::vector<KeyPlug>& plugs, const NodePtr& node, const PlugPath& path) {
    for (const KeyPlug& p : plugs)
        if (p.node == node && p.path == path) return;
    plugs.push_back({node, path});
}

// A plug, or the leaf plugs below a compound.
void appendLeaves(std::vector<KeyPlug>& plugs, const NodePtr& node, const PlugPath& path) {
    if (!path.attribute->isCompound()) {
        appendOnce(plugs, node, path);
        return;
    }
    for (const AttributePtr& child : path.attribute->children) {
        PlugPath c(child, path.indices);
        c.indices.push_back(-1);
        if (!child->array) appendLeaves(plugs, node, c);
    }
}

void appendKeyable(std::vector<KeyPlug>& plugs, const NodePtr& node, const AttributePtr& a,
                   std::vector<int> indices) {
    if (a->array) return;
    indices.push_back(-1);
    if (a->isCompound()) {
        for (const AttributePtr& child : a->children) appendKeyable(plugs, node, child, indices);
    } else if (plugFlag(*node, PlugPath(a, indices), PlugFlag::Keyable)) {
        plugs.push_back({node, PlugPath(a, indices)});
    }
}

void appendAnimated(std::vector<KeyPlug>& plugs, const NodePtr& node) {
    MPlugArray animated;
    MAnimUtil::findAnimatedPlugs(node->asMObject(), animated);
    for (const MPlug& p : animated) appendOnce(plugs, node, pathOf(p));
}

}  // namespace

bool keyPlugs(const MArgDatabase& args, const std::string& command, AllPlugs allOf,
              std::vector<KeyPlug>& plugs, std::vector<CurveNode*>& curves, std::string& error) {
    MSelectionList items;
    if (!namedItems(args, command, items, error)) return false;
    const std::vector<std::string> attributes = attributeNames(args);
    for (const MSelectionList::Item& item : items.items()) {
        Node* node = nodeOf(item.node);
        if (!node) continue;
        NodePtr shared = Graph::instance().sharedNode(*node);
        if (!item.plug.isNull()) {
            appendLeaves(plugs, shared, pathOf(item.plug));
        } else if (CurveNode* curve = curveNodeOf(*node)) {
            if (std::find(curves.begin(), curves.end(), curve) == curves.end())
                curves.push_back(curve);
        } else if (!attributes.empty()) {
            for (const std::string& name : attributes) {
                std::string why;
                PlugPath path = parseAttributePath(*node, name, why);
                if (path.isNull()) {
                    error = commandError(command,
                                         "'" + node->name() + "' has no attribute '" + name + "'");
                    return false;
                }
                appendLeaves(plugs, shared, path);
            }
        } else if (allOf == AllPlugs::Keyable) {
            for (const AttributePtr& a : node->attributes()) appendKeyable(plugs, shared, a, {});
        } else {
            appendAnimated(plugs, shared);
        }
    }
    return true;
}

bool keyCurves(const MArgDatabase& args, const std::string& command,
               std::vector<CurveNode*>& curves, std::string& error) {
    MStringArray named;
    args.getObjects(named);
    if (args.isFlagSet("-sl") && named.length() == 0) {
        // The key selection stands for the objects: every curve with selected keys.
        for (const NodePtr& n : Graph::instance().nodes())
            if (CurveNode* c = curveNodeOf(*n); c && !c->selectedInputs().empty())
                curves.push_back(c);
        return true;
    }
    std::vector<KeyPlug> plugs;
    if (!keyPlugs(args, command, AllPlugs::Animated, plugs, curves, error)) return false;
    for (const KeyPlug& p : plugs) {
        MObjectArray found;
        MAnimUtil::findAnimation(makePlug(*p.node, p.path), found);
        for (const MObject& c : found) {
            CurveNode* curve = curveNodeOf(c);
            if (curve && std::find(curves.begin(), curves.end(), curve) == curves.end())
                curves.push_back(curve);
        }
    }
    return true;
}

namespace {

template <typename Range, typename Parse>
bool parseRanges(const MArgDatabase& args, const std::string& command, const char* flag,
                 Parse parse, std::vector<Range>& out, std::string& error) {
    for (unsigned int i = 0; i < args.numberOfFlagUses(flag); ++i) {
        MArgList list;
        args.getFlagArgumentList(flag, i, list);
        std::string why;
        auto range = parse(argToString(list.args().front()), why);
        if (!range) {
            error = commandError(command, std::string(flag) + ": " + why);
            return false;
        }
        out.push_back(*range);
    }
    return true;
}

}  // namespace

bool KeySelection::parse(const MArgDatabase& args, const std::string& command, std::string& error) {
    std::vector<anim::InputRange> uiTimes;
    if (!parseRanges(args, command, "-t", anim::parseInputRange, uiTimes, error) ||
        !parseRanges(args, command, "-f", anim::parseInputRange, floats, error) ||
        !parseRanges(args, command, "-in", anim::parseIndexRange, indices, error))
        return false;
    for (const anim::InputRange& r : uiTimes)
        times.push_back(anim::mapRange(
            r, [](double frames) { return MTime(frames, MTime::uiUnit()).as(MTime::kSeconds); }));
    selectedOnly = args.isFlagSet("-sl");
    return true;
}

std::vector<std::size_t> KeySelection::keysOf(CurveNode& curve) const {
    const std::vector<anim::Key>& keys = curve.curve().keys();
    const std::vector<anim::InputRange>& inputRanges = curve.kind().timeInput ? times : floats;
    std::vector<std::size_t> chosen;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const bool inRange = !hasRanges() ||
                             std::any_of(indices.begin(), indices.end(),
                                         [&](const auto& r) { return r.contains(k); }) ||
                             std::any_of(inputRanges.begin(), inputRanges.end(),
                                         [&](const auto& r) { return r.contains(keys[k].input); });
        if (inRange && (!selectedOnly || curve.isKeySelected(keys[k].input))) chosen.push_back(k);
    }
    return chosen;
}

KeyClipboard& keyClipboard() {
    static KeyClipboard clipboard;
    return clipboard;
}

bool copyToClipboard(const std::vector<CurveNode*>& curves, const KeySelection& keys) {
    KeyClipboard copied;
    double start = std::numeric_limits<double>::infinity(), end = -start;
    for (CurveNode* c : curves) {
        KeyClipboard::Entry entry;
        entry.timeInput = c->kind().timeInput;
        for (const Connection* out : c->hostNode()->outgoing)
            if (entry.attribute.empty())
                entry.attribute = attributePathName(out->destinationPath, true);
        for (std::size_t k : keys.keysOf(*c)) entry.keys.keys.push_back(c->curve().keys()[k]);
        if (entry.keys.keys.empty()) continue;
        start = std::min(start, entry.keys.keys.front().input);
        end = std::max(end, entry.keys.keys.back().input);
        copied.curves.push_back(std::move(entry));
    }
    if (copied.curves.empty()) return false;
    // One closed -time range is the span copied, keys or not at its ends.
    if (keys.times.size() == 1 && keys.floats.empty() && keys.indices.empty() &&
        std::isfinite(keys.times[0].low) && std::isfinite(keys.times[0].high)) {
        start = keys.times[0].low;
        end = keys.times[0].high;
    }
    for (KeyClipboard::Entry& e : copied.curves) {
        e.keys.start = start;
        e.keys.end = end;
    }
    keyClipboard() = std::move(copied);
    return true;
}

void KeyEditRecord::undo() {
    CurveEditBatch batch;
    change.undoIt();
    modifier.undoIt();
}

void KeyEditRecord::redo() {
    CurveEditBatch batch;
    modifier.doIt();
    change.redoIt();
}

}  // namespace kthost
