#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"
#include "dg/SelectionHooks.h"
#include "foundation/Status.h"

#include <regex>

using namespace kthost;

namespace kthost {

SelectionHooks& selectionHooks() {
    static SelectionHooks hooks;
    return hooks;
}

bool wildcardMatch(const std::string& pattern, const std::string& text) {
    // Iterative '*' / '?' matching; no regular expression needed.
    size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace kthost

MSelectionList::MSelectionList() = default;
MSelectionList::MSelectionList(const MSelectionList& other) = default;
MSelectionList& MSelectionList::operator=(const MSelectionList& other) = default;
MSelectionList::~MSelectionList() = default;

namespace {

bool sameItem(const MSelectionList::Item& a, const MSelectionList::Item& b) {
    return a.node == b.node && a.plug == b.plug && a.component == b.component &&
           a.dagPath == b.dagPath;
}

// Merges a component item into the item of the same object holding elements of the same
// kind, if there is one; an item left without elements goes. False when there is none.
bool mergeComponents(std::vector<MSelectionList::Item>& items, const MSelectionList::Item& item,
                     MSelectionList::MergeStrategy strategy) {
    const auto& combine = selectionHooks().combineComponents;
    if (item.component.isNull() || !combine) return false;
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->component.isNull() || it->node != item.node || !it->plug.isNull() || it->dagPath != item.dagPath)
            continue;
        MObject combined;
        if (!combine(it->component, item.component, strategy, combined)) continue;
        if (combined.isNull()) items.erase(it);
        else it->component = combined;
        return true;
    }
    return false;
}

}  // namespace

void MSelectionList::append(const Item& item, bool merge) {
    if (merge && mergeComponents(m_items, item, kMergeNormal)) return;
    if (merge)
        for (const Item& existing : m_items)
            if (sameItem(existing, item)) return;
    m_items.push_back(item);
}

MStatus MSelectionList::add(const MString& matchString, bool) {
    const std::string text = matchString.str();
    if (text.empty()) return MS::kInvalidParameter;
    // Layers above the graph (DAG paths, components) resolve names first.
    if (selectionHooks().addByName) {
        if (selectionHooks().addByName(*this, text)) return MS::kSuccess;
        // A DAG path the layer above did not resolve names nothing the graph knows.
        if (text.find('|') != std::string::npos) return MS::kInvalidParameter;
    }
    if (text.find('.') != std::string::npos) {
        std::string error;
        ParsedPlug parsed = parsePlug(text, error);
        if (!parsed.node) return MS::kInvalidParameter;
        append({parsed.node->asMObject(), makePlug(*parsed.node, parsed.path), MObject(), {}}, true);
        return MS::kSuccess;
    }
    const bool pattern = text.find_first_of("*?") != std::string::npos;
    if (!pattern) {
        Node* node = Graph::instance().findNode(text);
        if (!node) return MS::kInvalidParameter;
        append({node->asMObject(), MPlug(), MObject(), {}}, true);
        return MS::kSuccess;
    }
    bool any = false;
    for (const NodePtr& node : Graph::instance().nodes())
        if (wildcardMatch(text, node->name())) {
            append({MObject(node), MPlug(), MObject(), {}}, true);
            any = true;
        }
    return any ? MS::kSuccess : MS::kInvalidParameter;
}

MStatus MSelectionList::add(const MObject& object, bool mergeWithExisting) {
    if (!nodeOf(object)) return MS::kInvalidParameter;
    append({object, MPlug(), MObject(), {}}, mergeWithExisting);
    return MS::kSuccess;
}

MStatus MSelectionList::add(const MPlug& plug, bool mergeWithExisting) {
    if (plug.isNull()) return MS::kInvalidParameter;
    append({plug.node(), plug, MObject(), {}}, mergeWithExisting);
    return MS::kSuccess;
}

MStatus MSelectionList::add(const MDagPath& path, const MObject& component, bool merge) {
    if (!selectionHooks().addDagPath) return MS::kInvalidParameter;
    return selectionHooks().addDagPath(*this, path, component, merge);
}

MStatus MSelectionList::merge(const MSelectionList& other, MergeStrategy strategy) {
    for (const Item& item : other.m_items) {
        if (mergeComponents(m_items, item, strategy)) continue;
        auto it = std::find_if(m_items.begin(), m_items.end(),
                               [&](const Item& e) { return sameItem(e, item); });
        switch (strategy) {
            case kMergeNormal:
                if (it == m_items.end()) m_items.push_back(item);
                break;
            case kXORWithList:
                if (it == m_items.end()) m_items.push_back(item);
                else m_items.erase(it);
                break;
            case kRemoveFromList:
                if (it != m_items.end()) m_items.erase(it);
                break;
        }
    }
    return MS::kSuccess;
}

MStatus MSelectionList::remove(unsigned int index) {
    if (index >= m_items.size()) return MS::kInvalidParameter;
    m_items.erase(m_items.begin() + index);
    return MS::kSuccess;
}

MStatus MSelectionList::clear() {
    m_items.clear();
    return MS::kSuccess;
}

unsigned int MSelectionList::length(MStatus* status) const {
    setStatus(status, MS::kSuccess);
    return static_cast<unsigned int>(m_items.size());
}

bool MSelectionList::isEmpty(MStatus* status) const {
    setStatus(status, MS::kSuccess);
    return m_items.empty();
}

bool MSelectionList::hasItem(const MObject& object, MStatus* status) const {
    setStatus(status, MS::kSuccess);
    return std::any_of(m_items.begin(), m_items.end(),
                       [&](const Item& i) { return i.node == object && i.plug.isNull(); });
}

MStatus MSelectionList::getDependNode(unsigned int index, MObject& node) const {
    if (index >= m_items.size()) return MS::kInvalidParameter;
    node = m_items[index].node;
    return MS::kSuccess;
}

MStatus MSelectionList::getPlug(unsigned int index, MPlug& plug) const {
    if (index >= m_items.size() || m_items[index].plug.isNull()) return MS::kInvalidParameter;
    plug = m_items[index].plug;
    return MS::kSuccess;
}

MStatus MSelectionList::getDagPath(unsigned int index, MDagPath& path, MObject& component) const {
    if (index >= m_items.size() || !selectionHooks().getDagPath) return MS::kInvalidParameter;
    return selectionHooks().getDagPath(m_items[index], path, component);
}

namespace {

std::string itemString(const MSelectionList::Item& item) {
    if (selectionHooks().itemName) return selectionHooks().itemName(item);
    if (!item.plug.isNull()) return item.plug.name().str();
    Node* n = nodeOf(item.node);
    return n ? n->name() : "";
}

}  // namespace

MStatus MSelectionList::getSelectionStrings(MStringArray& strings) const {
    strings.clear();
    for (const Item& item : m_items) strings.append(MString(itemString(item)));
    return MS::kSuccess;
}

MStatus MSelectionList::getSelectionStrings(unsigned int index, MStringArray& strings) const {
    strings.clear();
    if (index >= m_items.size()) return MS::kInvalidParameter;
    strings.append(MString(itemString(m_items[index])));
    return MS::kSuccess;
}
