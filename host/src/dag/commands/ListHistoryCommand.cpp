// listHistory: the nodes upstream of the named ones (or downstream, with -future), nearest
// first, each once, the named node leading. A transform's history is its shapes' history,
// as the package reads it; -pruneDagObjects leaves the DAG nodes out, -levels stops after
// that many steps (0: no limit).
#include "dag/commands/DagCommands.h"

#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"

#include <maya/MStringArray.h>

#include <algorithm>
#include <deque>
#include <set>

namespace kthost {

namespace {

class ListHistoryCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-f", "-future", MSyntax::kBoolean);
        s.addFlag("-pdo", "-pruneDagObjects", MSyntax::kBoolean);
        s.addFlag("-lv", "-levels", MSyntax::kLong);
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        bool future = false, prune = false;
        int levels = 0;
        args.getFlagArgument("-f", 0, future);
        args.getFlagArgument("-pdo", 0, prune);
        args.getFlagArgument("-lv", 0, levels);
        if (levels < 0) return error("listHistory: -levels must be 0 or more");
        MSelectionList items;
        if (!args.getObjects(items)) return MS::kFailure;
        if (items.length() == 0) return error("listHistory: No objects were named or selected.");
        std::vector<Node*> start;
        for (const MSelectionList::Item& item : items.items()) {
            Node* node = nodeOf(item.node);
            if (!node) continue;
            std::vector<Node*> shapes;
            if (!future && isTransformNode(*node))
                for (Node* child : dagChildren(*node))
                    if (isShapeNode(*child)) shapes.push_back(child);
            if (shapes.empty())
                start.push_back(node);
            else
                start.insert(start.end(), shapes.begin(), shapes.end());
        }
        MStringArray out;
        for (Node* n : walk(start, future, levels))
            if (!prune || !isDagNode(*n)) out.append(MString(uniqueNodeName(*n)));
        setResult(out);
        return MS::kSuccess;
    }

  private:
    // Breadth first along connections, each node once.
    static std::vector<Node*> walk(const std::vector<Node*>& start, bool future, int levels) {
        std::vector<Node*> order;
        std::set<Node*> seen;
        std::deque<std::pair<Node*, int>> queue;
        for (Node* n : start)
            if (seen.insert(n).second) queue.emplace_back(n, 0);
        while (!queue.empty()) {
            auto [node, depth] = queue.front();
            queue.pop_front();
            order.push_back(node);
            if (levels > 0 && depth >= levels) continue;
            for (const Connection* c : future ? node->outgoing : node->incoming) {
                Node* next = future ? c->destination.get() : c->source.get();
                if (seen.insert(next).second) queue.emplace_back(next, depth + 1);
            }
        }
        return order;
    }
};

}  // namespace

void registerListHistoryCommand() {
    addBuiltin<ListHistoryCommand>("listHistory");
}

}  // namespace kthost
