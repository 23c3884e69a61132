// setAttr, getAttr, removeMultiInstance.
#include "command/builtins/AttributeValues.h"
#include "command/builtins/Builtins.h"

#include "command/ArgConvert.h"
#include "dg/AttributeAccess.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"
#include "dg/PlugState.h"
#include "dg/SelectionHooks.h"

#include <maya/MDGModifier.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MIntArray.h>
#include <maya/MStringArray.h>
#include <maya/MTime.h>

namespace kthost {

namespace {

ParsedPlug resolvePlug(const std::string& text, std::string& error) { return parsePlug(text, error); }

// Values follow the plug as objects, so that negative numbers and words stay values.
class SetAttrCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-typ", "-type", MSyntax::kString);
        s.addFlag("-k", "-keyable", MSyntax::kBoolean);
        s.addFlag("-l", "-lock", MSyntax::kBoolean);
        s.addFlag("-cb", "-channelBox", MSyntax::kBoolean);
        s.addFlag("-s", "-size", MSyntax::kUnsigned);
        s.addFlag("-ca", "-clamp");
        s.addFlag("-av", "-alteredValue");
        s.addFlag("-c", "-caching", MSyntax::kBoolean);
        s.setObjectType(MSyntax::kStringObjects, 1);
        return s;
    }
    bool isUndoable() const override { return true; }

    MStatus run(const MArgDatabase& args) override {
        const std::vector<MArgList::Arg>& objects = args.objectArgs().args();
        std::string why;
        ParsedPlug p = resolvePlug(argToString(objects[0]), why);
        if (!p.node) return error(why);
        m_node = Graph::instance().sharedNode(*p.node);
        m_path = p.path;
        const std::vector<MArgList::Arg> values(objects.begin() + 1, objects.end());
        for (const auto& [flag, which] : kFlags) {
            bool on = false;
            if (args.getFlagArgument(flag, 0, on))
                m_flags.push_back({which, ownPlugFlag(*p.node, p.path, which), on});
        }
        if (values.empty()) {
            if (m_flags.empty() && !args.isFlagSet("-s"))
                return error("setAttr: No data was provided for '" + plugName(*p.node, p.path) +
                             "'");
            applyFlags(true);
            applyFlags(false);
            return MS::kSuccess;
        }
        MString type;
        args.getFlagArgument("-typ", 0, type);
        if (Slot* before = Graph::instance().evaluate(*p.node, p.path)) m_before = before->clone();
        // An unlock comes before the new value, every other change after it.
        applyFlags(true);
        MStatus s = setPlugFromArgs(*p.node, p.path, values, type.str(), why);
        if (!s) {
            restoreFlags();
            return error(why);
        }
        applyFlags(false);
        if (Slot* after = p.node->data().find(p.path)) m_after = after->clone();
        return MS::kSuccess;
    }
    MStatus undoIt() override {
        MStatus s = restore(m_before);
        restoreFlags();
        return s;
    }
    MStatus redoIt() override {
        applyFlags(true);
        MStatus s = restore(m_after);
        applyFlags(false);
        return s;
    }

private:
    struct FlagChange {
        PlugFlag flag;
        std::optional<bool> before;
        bool after;
    };
    static constexpr std::pair<const char*, PlugFlag> kFlags[] = {
        {"-l", PlugFlag::Locked}, {"-k", PlugFlag::Keyable}, {"-cb", PlugFlag::ChannelBox}};

    // The unlock, or every other change.
    void applyFlags(bool unlocks) {
        for (const FlagChange& c : m_flags)
            if (unlocks == (c.flag == PlugFlag::Locked && !c.after))
                setPlugFlag(*m_node, m_path, c.flag, c.after);
    }
    void restoreFlags() {
        for (const FlagChange& c : m_flags) restorePlugFlag(*m_node, m_path, c.flag, c.before);
    }
    MStatus restore(const std::unique_ptr<Slot>& slot) {
        if (!slot || !m_node) return MS::kSuccess;
        return Graph::instance().setSlot(*m_node, m_path, *slot);
    }
    NodePtr m_node;
    PlugPath m_path;
    std::vector<FlagChange> m_flags;
    std::unique_ptr<Slot> m_before, m_after;
};

class GetAttrCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-typ", "-type");
        s.addFlag("-s", "-size");
        s.addFlag("-t", "-time", MSyntax::kTime);
        s.addFlag("-k", "-keyable");
        s.addFlag("-l", "-lock");
        s.addFlag("-cb", "-channelBox");
        s.addFlag("-sl", "-silent");
        s.addFlag("-as", "-asString");
        s.addFlag("-mi", "-multiIndices");
        s.addFlag("-se", "-settable");
        s.addArg(MSyntax::kString);
        return s;
    }
    MStatus run(const MArgDatabase& args) override {
        MString text;
        args.getCommandArgument(0, text);
        std::string why;
        ParsedPlug p = resolvePlug(text.str(), why);
        if (!p.node && args.isFlagSet("-s")) {
            int count = 0;
            if (componentCount(text.str(), count)) {
                setResult(count);
                return MS::kSuccess;
            }
        }
        if (!p.node) return error(why);
        if (args.isFlagSet("-mi")) return multiIndices(*p.node, p.path);
        if (args.isFlagSet("-se")) {
            MPlug plug = makePlug(*p.node, p.path);
            setResult(p.path.attribute->writable && !plug.isLocked() &&
                      !Graph::instance().isDestination(*p.node, p.path));
            return MS::kSuccess;
        }
        if (args.isFlagSet("-typ")) {
            setResult(MString(plugTypeName(p.path)));
            return MS::kSuccess;
        }
        for (const auto& [flag, which] :
             {std::pair{"-k", PlugFlag::Keyable}, std::pair{"-l", PlugFlag::Locked},
              std::pair{"-cb", PlugFlag::ChannelBox}})
            if (args.isFlagSet(flag)) {
                setResult(plugFlag(*p.node, p.path, which));
                return MS::kSuccess;
            }
        if (args.isFlagSet("-s")) {
            MPlug plug = makePlug(*p.node, p.path);
            setResult(static_cast<int>(p.path.isWholeArray() ? plug.evaluateNumElements() : 1));
            return MS::kSuccess;
        }
        MDGContext context;
        if (args.isFlagSet("-t")) {
            MTime when;
            args.getFlagArgument("-t", 0, when);
            context = MDGContext(when);
        }
        CommandResult result;
        if (!plugToResult(*p.node, p.path, result, why, context.evalContext())) return error(why);
        if (args.isFlagSet("-as") && p.path.attribute->kind == AttributeKind::Enum &&
            result.kind == CommandResult::Kind::Int)
            result = enumFieldResult(*p.path.attribute, static_cast<int>(result.numbers.front()));
        currentResult() = result;
        return MS::kSuccess;
    }

  private:
    // The existing logical indices of an array, or nothing when it has no elements.
    MStatus multiIndices(Node& node, const PlugPath& path) {
        if (!path.attribute->array || !path.isWholeArray())
            return error("getAttr: '" + plugName(node, path) + "' is not a multi attribute");
        MIntArray indices;
        makePlug(node, path).getExistingArrayAttributeIndices(indices);
        if (indices.length() > 0) setResult(indices);
        return MS::kSuccess;
    }

    // The field name of an enum value (an empty string for a value with no field).
    static CommandResult enumFieldResult(const Attribute& a, int value) {
        CommandResult r;
        r.kind = CommandResult::Kind::String;
        for (const auto& [name, index] : a.enumFields)
            if (index == value) r.strings.push_back(name);
        if (r.strings.empty()) r.strings.push_back("");
        return r;
    }

    // The number of components a name such as "pCube1.vtx" or "pCube1.f[0:3]" stands for.
    static bool componentCount(const std::string& text, int& count) {
        const std::string name = text.back() == ']' ? text : text + "[*]";
        const auto& size = selectionHooks().componentSize;
        MSelectionList list;
        if (!size || !list.add(MString(name))) return false;
        count = 0;
        for (const MSelectionList::Item& item : list.items()) {
            if (item.component.isNull()) return false;
            count += size(item.component);
        }
        return true;
    }
};

// The modifier breaks the element's connections and puts them back on undo.
class RemoveMultiInstanceCommand : public BuiltinCommand {
public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-b", "-break", MSyntax::kBoolean);
        s.addArg(MSyntax::kString);
        return s;
    }
    bool isUndoable() const override { return true; }
    MStatus run(const MArgDatabase& args) override {
        MString text;
        args.getCommandArgument(0, text);
        bool breakConnections = false;
        if (args.isFlagSet("-b")) args.getFlagArgument("-b", 0, breakConnections);
        std::string why;
        ParsedPlug p = resolvePlug(text.str(), why);
        if (!p.node) return error(why);
        if (!p.path.isElement())
            return error("removeMultiInstance: '" + text.str() + "' is not an element of an array");
        const MPlug plug(MObject(Graph::instance().sharedNode(*p.node)), MObject(p.path.attribute),
                         p.path.indices);
        if (!m_modifier.removeMultiInstance(plug, breakConnections) || !m_modifier.doIt())
            return error("removeMultiInstance: '" + text.str() +
                         "' is connected; use -b true to break its connections");
        return MS::kSuccess;
    }
    MStatus undoIt() override { return m_modifier.undoIt(); }
    MStatus redoIt() override { return m_modifier.doIt(); }

private:
    MDGModifier m_modifier;
};


}  // namespace

void registerAttributeCommands() {
    addBuiltin<SetAttrCommand>("setAttr");
    addBuiltin<GetAttrCommand>("getAttr");
    addBuiltin<RemoveMultiInstanceCommand>("removeMultiInstance");
}

}  // namespace kthost
