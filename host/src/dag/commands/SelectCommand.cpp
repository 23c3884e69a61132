// select -all and -hierarchy: the DAG layer names the objects they mean and lets the graph
// layer's select (every other flag, undo included) select them.
#include "command/ArgConvert.h"
#include "dag/DagLayer.h"
#include "dag/DagPathAccess.h"
#include "dag/commands/DagCommands.h"
#include "dg/PlugAccess.h"

#include <functional>

#include <algorithm>

namespace kthost {

namespace {

class DagSelectCommand : public DagCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s = replacedSyntax("select");
        s.addFlag("-all", "-all");
        s.addFlag("-hi", "-hierarchy");
        return s;
    }

    MStatus doIt(const MArgList& argList) override {
        MStatus status;
        MArgDatabase args(syntax(), argList, &status);
        if (!status) return status;
        const bool all = args.isFlagSet("-all"), hierarchy = args.isFlagSet("-hi");
        if (!all && !hierarchy) return handOver("select", argList);
        std::vector<DagChain> chosen;
        if (all) {
            for (Node* root : dagChildren(dagWorld()))
                if (!isStartupCamera(*root)) chosen.push_back(firstPath(*root));
        } else {
            MSelectionList list;
            if (!args.getObjects(list)) return MS::kFailure;
            if (list.isEmpty()) MGlobal::getActiveSelectionList(list);
            for (const MSelectionList::Item& item : list.items()) {
                Node* node = nodeOf(item.node);
                if (!node || !isDagNode(*node)) continue;
                MDagPath path;
                MSelectionList one;
                one.append(item, false);
                one.getDagPath(0, path);
                chosen.push_back(chainOf(path));
            }
        }
        if (hierarchy) chosen = withDescendants(chosen);
        MArgList expanded;
        for (const MArgList::Arg& a : argList.args())
            if (isFlagWord(a) && a.text != "-all" && a.text != "-hi" && a.text != "-hierarchy")
                expanded.append(a);
        for (const DagChain& c : chosen) expanded.append({MArgList::Arg::String, 0.0, fullPathName(c)});
        if (chosen.empty() && !args.isFlagSet("-add") && !args.isFlagSet("-af") &&
            !args.isFlagSet("-d") && !args.isFlagSet("-tgl"))
            expanded.append({MArgList::Arg::String, 0.0, "-cl"});
        return handOver("select", expanded);
    }

  private:
    // Each path, then every path below it, each before its children.
    static std::vector<DagChain> withDescendants(const std::vector<DagChain>& roots) {
        std::vector<DagChain> out;
        auto add = [&](const DagChain& c) {
            if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        };
        std::function<void(const DagChain&)> walk = [&](const DagChain& c) {
            add(c);
            for (Node* child : dagChildren(*c.back())) {
                DagChain next = c;
                next.push_back(Graph::instance().sharedNode(*child));
                walk(next);
            }
        };
        for (const DagChain& c : roots) walk(c);
        return out;
    }
};

}  // namespace

void registerSelectCommand() {
    addBuiltin<DagSelectCommand>("select");
}

}  // namespace kthost
