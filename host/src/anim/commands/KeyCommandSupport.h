// What the key commands (setKeyframe, keyframe, keyTangent, cutKey, selectKey) share: the
// objects and attributes they name, the keys their -time / -float / -index flags choose, and
// the undo record of what they changed.
#pragma once

#include "anim/CurveNode.h"
#include "anim/logic/KeyPaste.h"
#include "anim/logic/KeyRanges.h"
#include "anim/logic/TangentNames.h"
#include "command/builtins/Builtins.h"

#include <maya/MAnimCurveChange.h>
#include <maya/MDGModifier.h>

#include <optional>
#include <string>
#include <vector>

namespace kthost {

/// A plug a command keys or reads keys from.
struct KeyPlug {
    NodePtr node;
    PlugPath path;
};

/// Adds -attribute (-at, multi-use) and the objects (default: the selection).
void addTargetSyntax(MSyntax& syntax);
/// Adds -time (-t), -float (-f), -index (-in), all multi-use ranges, and -selected (-sl).
void addKeySelectionSyntax(MSyntax& syntax);

/// The objects named on the command line or selected; an error when there are none.
bool namedItems(const MArgDatabase& args, const std::string& command, MSelectionList& items,
                std::string& error);

/// The plugs the objects and -at names stand for: named plugs; -at attributes of named nodes;
/// otherwise every plug `allOf` picks from a node. Compounds stand for their leaf children.
/// Curve nodes among the objects go to `curves` instead.
enum class AllPlugs { Keyable, Animated };
bool keyPlugs(const MArgDatabase& args, const std::string& command, AllPlugs allOf,
              std::vector<KeyPlug>& plugs, std::vector<CurveNode*>& curves, std::string& error);

/// The curves animating what the command names, each once, in the order named; with
/// -selected and no objects named, every curve with selected keys.
bool keyCurves(const MArgDatabase& args, const std::string& command,
               std::vector<CurveNode*>& curves, std::string& error);

/// The keys the -time, -float, -index and -selected flags choose.
struct KeySelection {
    std::vector<anim::InputRange> times;   // seconds
    std::vector<anim::InputRange> floats;  // unitless inputs
    std::vector<anim::IndexRange> indices;
    bool selectedOnly = false;

    /// False when a flag's text is not a range (`error` says which).
    bool parse(const MArgDatabase& args, const std::string& command, std::string& error);
    /// The chosen keys of a curve, ascending: all keys when no range is given, otherwise
    /// those with an index in an index range, a time in a time range (time-input curves) or
    /// an input in a float range (unitless-input curves); with -selected only selected keys.
    std::vector<std::size_t> keysOf(CurveNode& curve) const;
    bool hasRanges() const { return !times.empty() || !floats.empty() || !indices.empty(); }
};

/// The keys copyKey and cutKey leave for pasteKey: one entry per curve copied, in order.
struct KeyClipboard {
    struct Entry {
        anim::CopiedKeys keys;
        bool timeInput = true;
        std::string attribute;  // the attribute the curve drove, if any ("translateX")
    };
    std::vector<Entry> curves;
};
KeyClipboard& keyClipboard();
/// Replaces the clipboard with the chosen keys of each curve (curves with none chosen are
/// left out); every entry shares one span: the -time range when one closed range chose the
/// keys, otherwise that of all keys copied. False when none was chosen.
bool copyToClipboard(const std::vector<CurveNode*>& curves, const KeySelection& keys);

/// What a key command changed, to undo and redo: node creation, deletion and connections
/// through the modifier, curve edits through the change record.
struct KeyEditRecord {
    MDGModifier modifier;
    MAnimCurveChange change;

    /// Puts the curves back, then takes out the nodes and connections the command made.
    void undo();
    /// Makes the nodes and connections again, then replays the curve edits.
    void redo();
};

/// A key command whose undo and redo replay its KeyEditRecord.
class KeyEditingCommand : public BuiltinCommand {
public:
    MStatus undoIt() override {
        m_record.undo();
        return MS::kSuccess;
    }
    MStatus redoIt() override {
        m_record.redo();
        return MS::kSuccess;
    }

protected:
    KeyEditRecord m_record;
};

/// What feeds a plug directly (a connection into an ancestor does not count), and the curve
/// at its source when it comes from one.
struct PlugDriver {
    Connection* connection = nullptr;
    CurveNode* curve = nullptr;
};
PlugDriver driverOf(const KeyPlug& plug);
/// The connection feeding a unitless-input curve's input (a driven key's driver), or null.
Connection* curveInputSource(CurveNode& curve);

/// The command's error text: "command: text".
std::string commandError(const std::string& command, const std::string& text);
/// The tangent type named by `flag`'s argument into `out` (left alone when the flag is not
/// given); false with `why` when the name is no tangent type.
bool tangentTypeFlag(const MArgDatabase& args, const char* flag, const std::string& command,
                     std::optional<anim::TangentType>& out, std::string& why);
/// Plug name for messages.
std::string plugText(const KeyPlug& plug);

}  // namespace kthost
