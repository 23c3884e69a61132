/*
 * Builds, names, looks up and tears down the widgets of one session-wide tree, in which each
 * parent owns its children and the tree owns the windows. Adding a widget settles its name and
 * creation serial, and lookups later use the serial to choose between equal names. Removal first
 * notifies the observers and drops default parents that point into the doomed branch, then frees
 * it. The tree also holds the template stack, whose bottom entry must stay, and one pending dialog
 * answer.
 */
#include "ui/widgets/WidgetTree.h"

#include <algorithm>

namespace kthost::ui {

std::string Widget::fullPath() const { return parent ? parent->fullPath() + "|" + name : name; }

// Only the first stored argument is read. A numeric one goes through std::to_string on a double,
// so a stored 1 comes back as "1.000000".
std::string Widget::text(const std::string& flag) const {
    auto it = flags.find(flag);
    if (it == flags.end() || it->second.empty()) return "";
    const FlagArg& a = it->second.front();
    return a.isString() ? a.text : std::to_string(a.number);
}

double Widget::number(const std::string& flag, double fallback) const {
    auto it = flags.find(flag);
    if (it == flags.end() || it->second.empty() || it->second.front().isString()) return fallback;
    return it->second.front().number;
}

// Windows and menu items qualify by a stored flag, so the answer for one widget can change when
// its menuBar or subMenu value does.
bool Widget::isMenuParent() const {
    switch (role) {
        case Role::Menu:
        case Role::PopupMenu: return true;
        case Role::MenuItem: return number("subMenu") != 0;
        case Role::Window: return number("menuBar") != 0;
        case Role::Layout: return command == "menuBarLayout";
        default: return false;
    }
}

const Widget* Widget::window() const {
    const Widget* w = this;
    while (w->parent) w = w->parent;
    return w;
}

// A false from any depth travels up through every level, so one refusal ends the whole traversal
// and not just the current branch.
bool walk(const Widget& widget, const std::function<bool(const Widget&)>& visit) {
    if (!visit(widget)) return false;
    for (const auto& child : widget.children)
        if (!walk(*child, visit)) return false;
    return true;
}

WidgetTree& WidgetTree::instance() {
    static WidgetTree tree;
    return tree;
}

WidgetTree::WidgetTree() { clear(); }

// Windows go through remove() so that observers hear of each widget and the default parents reset
// themselves. The observers stay registered.
void WidgetTree::clear() {
    while (!m_windows.empty()) remove(m_windows.back().get());
    m_counters.clear();
    m_serial = 0;
    m_templates.clear();
    m_templateStack = {"NONE"};
    m_hasAnswer = false;
    // The package defines the template its Attribute Editor scripts push.
    addTemplate("attributeEditorTemplate");
}

bool WidgetTree::nameTaken(const Widget* parent, const std::string& name) const {
    const auto& siblings = parent ? parent->children : m_windows;
    return std::any_of(siblings.begin(), siblings.end(), [&](const auto& w) { return w->name == name; });
}

std::string WidgetTree::automaticName(const std::string& command) const {
    // Automatic names are unique in the whole session, so a short name keeps naming one widget.
    for (;;) {
        // Counting starts at 1 for each command and skips names in use: if a script already named
        // a widget "button1", the first automatic button is "button2". The counters are mutable
        // because this method is const.
        const std::string name = command + std::to_string(++m_counters[command]);
        if (!find(name)) return name;
    }
}

Widget* WidgetTree::add(Widget* parent, const std::string& command, Role role, const std::string& name) {
    const std::string chosen = name.empty() ? automaticName(command) : name;
    // Null is returned before anything is created, so a refused name leaves the tree unchanged.
    if (nameTaken(parent, chosen)) return nullptr;
    auto widget = std::make_unique<Widget>();
    widget->name = chosen;
    widget->command = command;
    widget->role = role;
    widget->parent = parent;
    widget->serial = ++m_serial;
    Widget* raw = widget.get();
    (parent ? parent->children : m_windows).push_back(std::move(widget));
    if (role == Role::Window) m_lastWindow = raw;
    return raw;
}

// Observers see a parent before its children, while the whole branch is still alive.
void WidgetTree::forget(const Widget& widget) {
    for (const auto& observer : m_removeObservers) observer(widget);
    for (const auto& child : widget.children) forget(*child);
    if (m_layoutParent == &widget) m_layoutParent = nullptr;
    if (m_menuParent == &widget) m_menuParent = nullptr;
    if (m_lastWindow == &widget) m_lastWindow = nullptr;
}

void WidgetTree::remove(Widget* widget) {
    if (!widget) return;
    // This must come before the erase, which destroys the widget and its subtree and would leave
    // the default parents dangling.
    forget(*widget);
    auto& siblings = widget->parent ? widget->parent->children : m_windows;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [&](const auto& w) { return w.get() == widget; }),
                   siblings.end());
}

Widget* WidgetTree::find(const std::string& name) const {
    if (name.empty()) return nullptr;
    const bool path = name.find('|') != std::string::npos;
    if (path && name[0] == '|') return find(name.substr(1));
    // A short name, or a partial path ("layout|control"), names the widgets whose full
    // path ends with it: the one in the default parent's window first, then the newest.
    const std::string tail = "|" + name;
    // The leading "|" in the tail forces a match on whole names: "b|c" matches "a|b|c" but not
    // "xab|c".
    auto matches = [&](const Widget& w) {
        if (!path) return w.name == name;
        const std::string full = w.fullPath();
        return full == name || (full.size() > tail.size() && full.compare(full.size() - tail.size(), tail.size(), tail) == 0);
    };
    const Widget* home = m_layoutParent ? m_layoutParent->window() : nullptr;
    Widget* best = nullptr;
    bool bestAtHome = false;
    for (const auto& window : m_windows)
        walk(*window, [&](const Widget& w) {
            if (!matches(w)) return true;
            // A full path is exact: nothing else can mean it.
            if (path && w.fullPath() == name) {
                best = const_cast<Widget*>(&w);
                return false;
            }
            const bool atHome = w.window() == home;
            // Being in the home window outranks age, and age decides between equals. A match at
            // home with serial 5 beats one elsewhere with serial 9, but loses to serial 7 at home.
            if (!best || (atHome && !bestAtHome) || (atHome == bestAtHome && w.serial > best->serial)) {
                best = const_cast<Widget*>(&w);
                bestAtHome = atHome;
            }
            return true;
        });
    return best;
}

UiTemplate* WidgetTree::findTemplate(const std::string& name) {
    auto it = m_templates.find(name);
    return it == m_templates.end() ? nullptr : &it->second;
}

bool WidgetTree::addTemplate(const std::string& name) {
    return m_templates.emplace(name, UiTemplate{}).second;
}

bool WidgetTree::removeTemplate(const std::string& name) {
    // Stack entries are overwritten rather than erased, so the depth stays the same and pending
    // pops still match their pushes.
    if (!m_templates.erase(name)) return false;
    for (std::string& entry : m_templateStack)
        if (entry == name) entry = "NONE";
    return true;
}

void WidgetTree::popTemplate() {
    // The last entry is kept because currentTemplate() and setTemplate() use back(), which needs a
    // non-empty stack.
    if (m_templateStack.size() > 1) m_templateStack.pop_back();
}

bool WidgetTree::takeAnswer(std::string& answer) {
    if (!m_hasAnswer) return false;
    answer = m_answer;
    m_hasAnswer = false;
    return true;
}

}  // namespace kthost::ui
