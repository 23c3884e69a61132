// The headless widget model: windows, layouts, controls, menus and menu items as a tree of
// named widgets with the flag values their commands stored, the default parents that
// creation commands use (setParent), the package's automatic names and full paths, and the
// command templates of setUITemplate. No GL and no API types: the commands that build it
// live beside it, and nothing is drawn.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kthost::ui {

/// What a widget is for its parent and for the default parents.
enum class Role { Window, Layout, Control, Menu, MenuItem, PopupMenu };

/// One flag argument as a command received it.
struct FlagArg {
    enum Kind { Number, Int, String } kind = Number;
    double number = 0;
    std::string text;
    bool isString() const { return kind == String; }
};
using FlagArgs = std::vector<FlagArg>;

struct Widget {
    std::string name;     ///< short name, unique among its siblings (windows: among windows)
    std::string command;  ///< the command that made it: "button", "columnLayout", ...
    Role role = Role::Control;
    Widget* parent = nullptr;
    std::vector<std::unique_ptr<Widget>> children;
    /// Stored flags by long name; a multi-use flag keeps every use's arguments in order.
    std::map<std::string, FlagArgs> flags;
    /// textScrollList rows and the selected ones (0-based).
    std::vector<std::string> items;
    std::set<std::size_t> selected;
    unsigned long serial = 0;  ///< creation order, for resolving short names

    std::string fullPath() const;
    /// The stored string of a flag ("" when unset).
    std::string text(const std::string& flag) const;
    /// The stored number of a flag (`fallback` when unset).
    double number(const std::string& flag, double fallback = 0) const;
    bool has(const std::string& flag) const { return flags.count(flag) > 0; }
    /// True for widgets that take children: windows, layouts, menus, popup menus and
    /// menu items made with -subMenu.
    bool isMenuParent() const;
    bool isLayoutParent() const { return role == Role::Window || role == Role::Layout; }
    /// The window the widget lies in (itself for a window).
    const Widget* window() const;
};

/// A command template of uiTemplate: default flags per command.
struct UiTemplate {
    std::map<std::string, std::map<std::string, FlagArgs>> defaults;
};

class WidgetTree {
  public:
    static WidgetTree& instance();

    /// Adds a widget under `parent` (null: a new window). The name must be unique among
    /// its siblings; an empty name gets the package's automatic one (the command and a
    /// counter). Returns null when the name is taken.
    Widget* add(Widget* parent, const std::string& command, Role role, const std::string& name);
    /// Removes the widget and everything below it; default parents inside it are dropped.
    void remove(Widget* widget);

    /// A full path ("win|layout|ctrl"), a partial one ("layout|ctrl") or a short name; the
    /// last two are looked up first in the window of the current default parent, then
    /// anywhere (the newest first).
    Widget* find(const std::string& name) const;
    const std::vector<std::unique_ptr<Widget>>& windows() const { return m_windows; }

    /// The default parents for layouts and controls, and for menus and menu items.
    Widget* layoutParent() const { return m_layoutParent; }
    Widget* menuParent() const { return m_menuParent; }
    void setLayoutParent(Widget* w) { m_layoutParent = w; }
    void setMenuParent(Widget* w) { m_menuParent = w; }
    /// The last window made, for showWindow without a name.
    Widget* lastWindow() const { return m_lastWindow; }

    /// Called with every widget about to be removed (scriptJob -parent, the Attribute Editor).
    void onRemove(std::function<void(const Widget&)> observer) { m_removeObservers.push_back(std::move(observer)); }

    // Command templates: a stack of current ones, "NONE" meaning none.
    UiTemplate* findTemplate(const std::string& name);
    bool addTemplate(const std::string& name);
    bool removeTemplate(const std::string& name);
    const std::string& currentTemplate() const { return m_templateStack.back(); }
    void pushTemplate(const std::string& name) { m_templateStack.push_back(name); }
    /// Pops the current template; the bottom "NONE" stays.
    void popTemplate();
    void setTemplate(const std::string& name) { m_templateStack.back() = name; }

    /// The answer the next dialog gives (hostUI -answer), taken once.
    void setAnswer(const std::string& answer) { m_answer = answer, m_hasAnswer = true; }
    bool takeAnswer(std::string& answer);

    /// Every widget and template gone, the counters back at zero (a fresh session, for tests).
    void clear();

  private:
    WidgetTree();
    std::string automaticName(const std::string& command) const;
    bool nameTaken(const Widget* parent, const std::string& name) const;
    void forget(const Widget& widget);

    std::vector<std::unique_ptr<Widget>> m_windows;
    Widget* m_layoutParent = nullptr;
    Widget* m_menuParent = nullptr;
    Widget* m_lastWindow = nullptr;
    mutable std::map<std::string, unsigned> m_counters;
    unsigned long m_serial = 0;
    std::map<std::string, UiTemplate> m_templates;
    std::vector<std::string> m_templateStack{"NONE"};
    std::vector<std::function<void(const Widget&)>> m_removeObservers;
    std::string m_answer;
    bool m_hasAnswer = false;
};

/// Calls `visit` on the widget and everything below it, parents first; stops when it
/// returns false.
bool walk(const Widget& widget, const std::function<bool(const Widget&)>& visit);

}  // namespace kthost::ui
