#include "dag/ShapeHistory.h"

#include "dag/DagTypes.h"
#include "dag/Deletion.h"
#include "dag/Hierarchy.h"
#include "dg/PlugAccess.h"

#include <algorithm>
#include <set>

namespace kthost {

namespace {

std::vector<HistoryBake>& bakes() {
    static std::vector<HistoryBake> all;
    return all;
}

bool isIntermediate(Node& node) {
    Slot* s = evaluateAttribute(node, DagAttributes::intermediateObject);
    return s && s->value.asDouble() != 0.0;
}

}  // namespace

void addHistoryBake(HistoryBake bake) {
    bakes().push_back(std::move(bake));
}

std::vector<Node*> constructionHistory(Node& shape) {
    // What deleting the shape would take along, less the shape, what hangs below it and
    // the animation it would take; then the intermediate shapes that fed only that.
    std::vector<Node*> order = deletionOrder({&shape});
    std::set<Node*> history;
    for (Node* n : order)
        if (n != &shape && !isDagNode(*n) && !n->type().isA("animCurve")) history.insert(n);
    for (Node* n : std::vector<Node*>(history.begin(), history.end()))
        for (const Connection* c : n->incoming) {
            Node* source = c->source.get();
            if (isShapeNode(*source) && source != &shape && isIntermediate(*source) &&
                !history.count(source) && feedsOnlyDoomed(*source, history))
                history.insert(source);
        }
    std::vector<Node*> out;
    for (Node* n : order)
        if (history.count(n)) out.push_back(n);
    for (Node* n : history)
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    return out;
}

bool bakeHistory(Node& shape, GraphEdit& edit) {
    for (const HistoryBake& bake : bakes())
        if (bake(shape, edit)) return true;
    return false;
}

}  // namespace kthost
