#include "dag/Deletion.h"

#include "dag/Hierarchy.h"

#include <algorithm>

namespace kthost {

namespace {

std::vector<DeletionRule>& rules() {
    static std::vector<DeletionRule> list;
    return list;
}

// A child goes when every parent it has goes.
bool orphanedChildren(std::set<Node*>& doomed) {
    bool grew = false;
    for (Node* n : std::vector<Node*>(doomed.begin(), doomed.end()))
        for (Node* child : dagChildren(*n)) {
            const std::vector<Node*> parents = dagParents(*child);
            if (!doomed.count(child) && std::all_of(parents.begin(), parents.end(),
                                                    [&](Node* p) { return doomed.count(p) > 0; })) {
                doomed.insert(child);
                grew = true;
            }
        }
    return grew;
}

bool isHistoryCandidate(const Node& node) {
    return node.alive() && !node.sceneDefault && !isDagNode(node);
}

// Upstream of a shape (and of the history already going) every DG node that feeds nothing
// else goes; so does an animation curve that drove only doomed nodes.
// The walk starts at shapes and at DG nodes the rules doomed, not at DG nodes named.
bool unusedHistory(std::set<Node*>& doomed, const std::set<Node*>& named) {
    bool grew = false;
    std::vector<Node*> work;
    for (Node* n : doomed)
        if (isShapeNode(*n) || (!isDagNode(*n) && !named.count(n))) work.push_back(n);
    std::vector<Node*> curveWork(doomed.begin(), doomed.end());
    auto consider = [&](Node& source, bool historyChain) {
        if (doomed.count(&source) || !isHistoryCandidate(source)) return;
        if (!historyChain && !source.type().isA("animCurve")) return;
        if (!feedsOnlyDoomed(source, doomed)) return;
        doomed.insert(&source);
        work.push_back(&source);
        grew = true;
    };
    for (Node* n : curveWork)
        for (Connection* c : std::vector<Connection*>(n->incoming)) consider(*c->source, false);
    while (!work.empty()) {
        Node* n = work.back();
        work.pop_back();
        for (Connection* c : std::vector<Connection*>(n->incoming)) consider(*c->source, true);
    }
    return grew;
}

void placeAfterChildren(Node& node, const std::set<Node*>& doomed, std::set<Node*>& placed,
                        std::vector<Node*>& order) {
    // A worklist: deep chains must not exhaust the stack.
    std::vector<std::pair<Node*, bool>> stack{{&node, false}};
    while (!stack.empty()) {
        auto [n, expanded] = stack.back();
        stack.pop_back();
        if (expanded) {
            order.push_back(n);
            continue;
        }
        if (placed.count(n)) continue;
        placed.insert(n);
        stack.push_back({n, true});
        const std::vector<Node*> children = dagChildren(*n);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (doomed.count(*it) && !placed.count(*it)) stack.push_back({*it, false});
    }
}

}  // namespace

void addDeletionRule(DeletionRule rule) { rules().push_back(std::move(rule)); }

bool feedsOnlyDoomed(const Node& node, const std::set<Node*>& doomed,
                     const std::function<bool(const Connection&)>& ignore) {
    bool feeds = false;
    for (const Connection* c : node.outgoing) {
        if (ignore && ignore(*c)) continue;
        if (!doomed.count(c->destination.get())) return false;
        feeds = true;
    }
    return feeds;
}

std::vector<Node*> deletionOrder(const std::vector<Node*>& named) {
    const std::set<Node*> asked(named.begin(), named.end());
    std::set<Node*> doomed = asked;
    for (bool grew = true; grew;) {
        grew = orphanedChildren(doomed);
        grew = unusedHistory(doomed, asked) || grew;
        for (const DeletionRule& rule : rules()) grew = rule(doomed) || grew;
    }
    std::vector<Node*> order;
    std::set<Node*> placed;
    for (Node* n : named) placeAfterChildren(*n, doomed, placed, order);
    // What went along, in name order so that every run removes it the same way.
    std::vector<Node*> along;
    for (Node* n : doomed)
        if (!placed.count(n)) along.push_back(n);
    std::sort(along.begin(), along.end(), [](Node* a, Node* b) { return a->name() < b->name(); });
    for (Node* n : along) placeAfterChildren(*n, doomed, placed, order);
    return order;
}

}  // namespace kthost
