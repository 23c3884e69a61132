// One MEL command per widget kind (window, the layouts, the controls, menus and menu items),
// all built from a table: the flags each kind stores, the flags with behaviour beyond
// storing, and where the kind goes in the tree. Create, -edit and -query follow the
// package: create returns the full path, -e changes stored flags, -q returns them.
#pragma once

#include "command/builtins/Builtins.h"
#include "ui/widgets/WidgetTree.h"

#include <functional>
#include <string>
#include <vector>

namespace kthost::ui {

struct FlagSpec {
    enum Use : unsigned {
        Stored = 0,
        Multi = 1,   ///< each use adds to what is stored (-columnWidth 1 200 -columnWidth 2 300)
        Action = 2,  ///< does something instead of being stored (-removeAll, -append)
        QueryOnly = 4,
    };
    const char* shortName;  ///< without the dash
    const char* longName;
    std::vector<MSyntax::MArgType> args;
    unsigned use = Stored;
};

struct WidgetKind {
    std::string command;
    Role role = Role::Control;
    std::vector<FlagSpec> flags;
    /// An Action flag, or a stored flag with side effects, on create or edit; the arguments
    /// as the command received them. Returns failure after reporting.
    std::function<MStatus(Widget&, const std::string& flag, const FlagArgs&)> apply;
    /// A query the stored flags cannot answer; false when `flag` is not one of them.
    std::function<bool(const Widget&, const std::string& flag, CommandResult&)> query;
    /// Checks made before a new widget enters the tree or an edit lands (bound plugs exist).
    std::function<MStatus(const std::map<std::string, FlagArgs>& given)> check;
    /// False for `layout` and `control`, which edit and query what other commands made.
    bool creates = true;
};

/// Registers the command of a kind; the kind must outlive the command table.
void addWidgetCommand(const WidgetKind& kind);

/// Registers the widget commands of every kind in the table.
void registerWidgetCommands();

/// "CMD: Object 'NAME' not found." as the package reports a missing widget.
MStatus widgetNotFound(const std::string& command, const std::string& name);

/// Runs a widget's MEL (a button's command, a list's select command) in the global scope;
/// false when it stopped on an error (already reported). Empty scripts succeed.
bool runWidgetScript(const std::string& script);

/// The value of a stored flag as a command result: one value, or an array of them.
CommandResult flagResult(const FlagArgs& args);

}  // namespace kthost::ui
