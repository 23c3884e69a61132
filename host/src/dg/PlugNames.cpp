#include "dg/PlugNames.h"

#include "dg/PlugAccess.h"
#include "dg/SelectionHooks.h"

#include <maya/MSelectionList.h>

#include <algorithm>
#include <cctype>
#include <climits>

namespace kthost {

std::string attributePathName(const PlugPath& path, bool longNames) {
    if (path.isNull()) return "";
    auto chain = path.attribute->chain();
    // Start at the deepest ancestor that needs its index written, so names stay short.
    size_t start = chain.size() - 1;
    for (size_t k = 0; k + 1 < chain.size(); ++k)
        if (chain[k]->array) {
            start = k;
            break;
        }
    std::string out;
    for (size_t k = start; k < chain.size(); ++k) {
        if (!out.empty()) out += '.';
        out += longNames ? chain[k]->longName : chain[k]->shortName;
        if (chain[k]->array && path.indices[k] >= 0) out += "[" + std::to_string(path.indices[k]) + "]";
    }
    return out;
}

std::string plugName(const Node& node, const PlugPath& path, bool longNames) {
    return uniqueNodeName(node) + "." + attributePathName(path, longNames);
}

namespace {

struct Segment {
    std::string name;
    long long index = -1;
    bool hasIndex = false;
};

bool splitSegments(const std::string& text, std::vector<Segment>& out, std::string& error) {
    size_t i = 0;
    while (i <= text.size()) {
        Segment seg;
        size_t j = i;
        while (j < text.size() && text[j] != '.' && text[j] != '[') ++j;
        seg.name = text.substr(i, j - i);
        if (seg.name.empty()) {
            error = "a plug name has an empty attribute name";
            return false;
        }
        if (j < text.size() && text[j] == '[') {
            size_t close = text.find(']', j);
            if (close == std::string::npos) {
                error = "a plug name has an unclosed '['";
                return false;
            }
            const std::string digits = text.substr(j + 1, close - j - 1);
            if (digits.empty() ||
                !std::all_of(digits.begin(), digits.end(),
                             [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
                error = "the index [" + digits + "] is not a valid array index";
                return false;
            }
            seg.index = digits.size() > 10 ? LLONG_MAX : std::stoll(digits);
            if (seg.index > INT_MAX) {
                error = "the index [" + digits + "] is too large";
                return false;
            }
            seg.hasIndex = true;
            j = close + 1;
        }
        out.push_back(seg);
        if (j >= text.size()) break;
        if (text[j] != '.') {
            error = "unexpected text after ']' in a plug name";
            return false;
        }
        i = j + 1;
    }
    return true;
}

}  // namespace

namespace {

// The one attribute of that name below `parent` (null when none or more than one).
const Attribute* uniqueDescendant(const Attribute& parent, const std::string& name) {
    const Attribute* found = nullptr;
    int count = 0;
    std::vector<const Attribute*> pending{&parent};
    while (!pending.empty()) {
        const Attribute* a = pending.back();
        pending.pop_back();
        for (const auto& c : a->children) {
            if (c->hasName(name)) {
                found = c.get();
                ++count;
            }
            pending.push_back(c.get());
        }
    }
    return count == 1 ? found : nullptr;
}

}  // namespace

PlugPath parseAttributePath(const Node& node, const std::string& text, std::string& error) {
    std::vector<Segment> segments;
    if (text.empty()) {
        error = "no attribute was given";
        return PlugPath();
    }
    for (const auto& [alias, path] : node.aliases)
        if (alias == text) return path;
    if (!splitSegments(text, segments, error)) return PlugPath();
    AttributePtr current = node.findAttribute(segments[0].name);
    if (!current) {
        error = "No object matches name: " + node.name() + "." + text;
        return PlugPath();
    }
    PlugPath path(current);
    auto applyIndex = [&](const Segment& seg) {
        if (!seg.hasIndex) return true;
        if (!path.attribute->array) {
            error = "the attribute '" + seg.name + "' is not an array";
            return false;
        }
        path.indices.back() = static_cast<int>(seg.index);
        return true;
    };
    if (!applyIndex(segments[0])) return PlugPath();
    for (size_t s = 1; s < segments.size(); ++s) {
        // A descendant deeper down may be named directly, as "target[0].targetTranslateX".
        const Attribute* child = path.attribute->child(segments[s].name);
        if (!child) child = uniqueDescendant(*path.attribute, segments[s].name);
        if (!child) {
            error = "No object matches name: " + node.name() + "." + text;
            return PlugPath();
        }
        std::vector<const Attribute*> levels;
        for (const Attribute* a = child; a != path.attribute.get(); a = a->parent) levels.push_back(a);
        for (auto it = levels.rbegin(); it != levels.rend(); ++it) path.indices.push_back(-1);
        path.attribute = sharedAttribute(child);
        if (!applyIndex(segments[s])) return PlugPath();
    }
    return path;
}

std::string withoutRootNamespace(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == ':' && (i == 0 || text[i - 1] == '|'))) out += text[i];
    return out;
}

Node* resolveNodeName(const std::string& name, std::string& error) {
    const std::string text = withoutRootNamespace(name);
    std::vector<Node*> nodes;
    // A DAG path needs the DAG layer; without one, the last name stands for it.
    if (text.find('|') != std::string::npos && selectionHooks().addByName) {
        MSelectionList list;
        if (list.add(MString(text)))
            for (const MSelectionList::Item& item : list.items())
                if (Node* n = nodeOf(item.node);
                    n && std::find(nodes.begin(), nodes.end(), n) == nodes.end())
                    nodes.push_back(n);
    } else {
        nodes = Graph::instance().nodesNamed(text.substr(text.rfind('|') + 1));
    }
    if (nodes.size() == 1) return nodes.front();
    error =
        (nodes.empty() ? "No object matches name: " : "More than one object matches name: ") + name;
    return nullptr;
}

ParsedPlug parsePlug(const std::string& text, std::string& error) {
    ParsedPlug out;
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0) {
        error = "'" + text + "' is not a plug name (node.attribute)";
        return out;
    }
    Node* node = resolveNodeName(text.substr(0, dot), error);
    if (!node) {
        if (error.rfind("No object", 0) == 0) error = "No object matches name: " + text;
        return out;
    }
    out.path = parseAttributePath(*node, text.substr(dot + 1), error);
    if (!out.path.isNull()) {
        out.node = node;
        return out;
    }
    // As in the package, a transform's name reaches an attribute only its shape has.
    if (selectionHooks().shapesBelow)
        for (Node* shape : selectionHooks().shapesBelow(*node)) {
            std::string ignored;
            PlugPath path = parseAttributePath(*shape, text.substr(dot + 1), ignored);
            if (path.isNull()) continue;
            error.clear();
            out.node = shape;
            out.path = path;
            return out;
        }
    return out;
}

std::string uniqueNodeName(const Node& node) {
    if (Graph::instance().nodesNamed(node.name()).size() <= 1 || !selectionHooks().itemName)
        return node.name();
    return selectionHooks().itemName({const_cast<Node&>(node).asMObject(), MPlug(), MObject(), {}});
}

}  // namespace kthost
