// duplicate and dgeval.
#include "geometry/commands/GeometryCommands.h"

#include "dag/DagEdit.h"
#include "dag/DagTypes.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"
#include "geometry/MeshShape.h"

#include <maya/MStringArray.h>

#include <set>

namespace kthost {

namespace {

bool isIntermediate(Node& node) {
    Slot* slot =
        Graph::instance().storedSlot(node, attributePath(DagAttributes::intermediateObject));
    return slot && slot->value.asDouble() != 0.0;
}

class DuplicateCommand : public GeometryCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-n", "-name", MSyntax::kString);
        s.addFlag("-rr", "-returnRootsOnly");
        s.addFlag("-rc", "-renameChildren");
        s.setObjectType(MSyntax::kSelectionList);
        s.useSelectionAsDefault(true);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        MSelectionList list;
        if (!args.getObjects(list)) return MS::kFailure;
        if (list.length() == 0) return error("duplicate: Select or name the objects to duplicate.");
        MString name;
        if (args.isFlagSet("-n")) args.getFlagArgument("-n", 0, name);
        const bool rootsOnly = args.isFlagSet("-rr");
        MStringArray result;
        MSelectionList roots;
        std::string why;
        for (const MSelectionList::Item& item : list.items()) {
            Node* node = nodeOf(item.node);
            if (!node || (isDagNode(*node) && isWorld(*node)))
                return fail("duplicate: the world cannot be duplicated.");
            Node* parent = nullptr;
            if (isDagNode(*node) && item.dagPath.size() > 1)
                parent = nodeOf(item.dagPath[item.dagPath.size() - 2]);
            const std::string rootName =
                name.isEmpty() || roots.length() ? node->name() : name.str();
            std::vector<std::string> created;
            NodePtr copy = duplicate(*node, parent, rootName, created, why);
            if (!copy) return fail("duplicate: " + why);
            roots.add(copy->asMObject());
            for (size_t k = 0; k < (rootsOnly ? 1 : created.size()); ++k)
                result.append(MString(created[k]));
        }
        m_edit.select(roots);
        setResult(result);
        return MS::kSuccess;
    }

  private:
    // A copy of `node` (and, for a DAG node, of its visible children) with the values the
    // user set; a mesh shape's copy owns the geometry the original shows, without history.
    NodePtr duplicate(Node& node, Node* parent, const std::string& name,
                      std::vector<std::string>& created, std::string& why) {
        NodePtr copy = m_edit.createNode(node.type().name, name, parent, why);
        if (!copy) return nullptr;
        created.push_back(copy->name());
        copyValues(node, *copy);
        if (isMeshShape(node)) {
            if (auto mesh = shapeMesh(node)) {
                Value own(ValueType::Data);
                own.setData(mesh);
                m_edit.setValue(*copy, attributePath(MeshShapeAttributes::cachedInMesh), own);
            }
            m_edit.setSlot(*copy, attributePath(MeshShapeAttributes::pnts),
                           *makeSlot(*sharedAs<Attribute>(MeshShapeAttributes::pnts), true));
        }
        if (!isDagNode(node)) return copy;
        for (Node* child : dagChildren(node)) {
            if (isIntermediate(*child)) continue;
            // A shape named after its transform is named after the copy.
            const bool follows = child->name() == shapeNameFor(node.name());
            if (!duplicate(*child, copy.get(), follows ? shapeNameFor(copy->name()) : child->name(),
                           created, why))
                return nullptr;
        }
        return copy;
    }

    // Values of the inputs the user sets (stored, not computed, not fed by a connection).
    void copyValues(Node& from, Node& to) {
        Graph& graph = Graph::instance();
        for (const AttributePtr& a : from.type().attributes()) {
            if (a->computed || !a->storable || !a->writable) continue;
            const PlugPath path(a);
            Slot* slot = from.data().findTop(*a);
            if (slot && !graph.incomingTo(from, path)) m_edit.setSlot(to, path, *slot);
        }
    }
};

// Computes what is out of date: the plugs named, or every output of the nodes named.
class DgevalCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-src", "-src");
        s.addFlag("-v", "-verbose");
        s.setObjectType(MSyntax::kStringObjects, 1);
        return s;
    }

    MStatus run(const MArgDatabase& args) override {
        MStringArray names;
        args.getObjects(names);
        Graph& graph = Graph::instance();
        for (const MString& n : names) {
            const std::string text = n.str();
            if (text.find('.') != std::string::npos) {
                std::string why;
                ParsedPlug plug = parsePlug(text, why);
                if (!plug.node) return error("dgeval: No object matches name: " + text);
                evaluateAll(*plug.node, plug.path);
                continue;
            }
            Node* node = graph.findNode(text);
            if (!node) return error("dgeval: No object matches name: " + text);
            for (const AttributePtr& a : node->attributes())
                if (a->computed) evaluateAll(*node, PlugPath(a));
        }
        return MS::kSuccess;
    }

  private:
    // A plug, or each element of an array plug that exists or feeds a connection (the
    // whole array when there is none).
    static void evaluateAll(Node& node, const PlugPath& path) {
        Graph& graph = Graph::instance();
        if (!path.isWholeArray()) {
            graph.evaluate(node, path);
            return;
        }
        std::set<int> indices;
        if (Slot* array = graph.storedSlot(node, path))
            for (size_t i = 0; array->elements && i < array->elements->size(); ++i)
                indices.insert(static_cast<int>(array->elements->indexAt(i)));
        for (Connection* c : node.outgoing)
            if (c->sourcePath.attribute == path.attribute && c->sourcePath.leafIndex() >= 0)
                indices.insert(c->sourcePath.leafIndex());
        if (indices.empty()) graph.evaluate(node, path);
        for (int index : indices) {
            PlugPath element = path;
            element.indices.back() = index;
            graph.evaluate(node, element);
        }
    }
};

}  // namespace

void registerDuplicateCommands() {
    addBuiltin<DuplicateCommand>("duplicate");
    addBuiltin<DgevalCommand>("dgeval");
}

}  // namespace kthost
