// instance: a new transform with the named transform's values, under the same parent,
// whose children are the named transform's children, instanced (the same nodes on a
// second path).
#include "dag/commands/DagCommands.h"

#include "dag/TransformAccess.h"

#include <maya/MStringArray.h>

namespace kthost {

namespace {

class InstanceCommand : public DagCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-n", "-name", MSyntax::kString);
        s.addFlag("-lf", "-leaf");
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        std::vector<DagTarget> targets;
        std::string why;
        if (!namedDagTargets(args, targets, why))
            return why.empty() ? MS::kFailure : fail("instance: " + why);
        if (targets.empty()) return fail("instance: Select or name the objects to instance.");
        MString name;
        args.getFlagArgument("-n", 0, name);
        if (!name.isEmpty() && !Graph::isValidName(name.str()))
            return fail("instance: '" + name.str() + "' is not a valid node name");
        MStringArray result;
        MSelectionList made;
        for (const DagTarget& t : targets) {
            Node& original = *t.node;
            if (!isTransformNode(original))
                return fail("instance: '" + original.name() + "' is not a transform");
            Node* parent = t.path.size() > 1 ? t.path[t.path.size() - 2].get() : nullptr;
            const std::string requested =
                name.isEmpty() || result.length() ? original.name() : name.str();
            NodePtr copy = m_edit.createNode(*NodeTypeRegistry::instance().find(original.type().name),
                                             requested, parent, why);
            if (!copy) return fail("instance: " + why);
            if (!m_edit.setTransform(*copy, readTransform(original), why)) return fail("instance: " + why);
            std::vector<Node*> children = dagChildren(original);
            std::vector<Node*> touched = children;
            touched.push_back(copy.get());
            m_edit.relink(touched, [&] {
                for (Node* child : children) addParentLink(*child, *copy);
            });
            result.append(MString(copy->name()));
            made.add(MString(copy->name()));
        }
        m_edit.select(made);
        setResult(result);
        return MS::kSuccess;
    }
};

}  // namespace

void registerInstanceCommand() {
    addBuiltin<InstanceCommand>("instance");
}

}  // namespace kthost
