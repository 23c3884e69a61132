// duplicate and dgeval.
#include "geometry/commands/GeometryCommands.h"

#include "dag/DagEdit.h"
#include "dag/DagTypes.h"
#include "dag/TransformAccess.h"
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
        s.addFlag("-un", "-upstreamNodes");
        s.addFlag("-ic", "-inputConnections");
        s.addFlag("-st", "-smartTransform");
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
            if (args.isFlagSet("-st") && list.length() == 1) smartTransform(*node, *copy);
        }
        if (args.isFlagSet("-un") || args.isFlagSet("-ic")) {
            std::vector<std::string> upstream;
            if (!copyInputs(args.isFlagSet("-un"), upstream, why)) return fail("duplicate: " + why);
            for (size_t k = 0; k < (rootsOnly ? 0 : upstream.size()); ++k)
                result.append(MString(upstream[k]));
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
        m_copies.push_back({Graph::instance().sharedNode(node), copy});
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

    NodePtr copyOf(const Node& original) const {
        for (const auto& [from, to] : m_copies)
            if (from.get() == &original) return to;
        return nullptr;
    }

    // The copies take the originals' input connections: from the copy of a source that was
    // duplicated too, else from the source itself. With `upstream`, dependency nodes feeding
    // the copies are duplicated as well (the scene's time node stays shared).
    bool copyInputs(bool upstream, std::vector<std::string>& created, std::string& why) {
        Graph& graph = Graph::instance();
        for (size_t i = 0; i < m_copies.size(); ++i) {
            const NodePtr original = m_copies[i].first, copy = m_copies[i].second;
            for (Connection* c : std::vector<Connection*>(original->incoming)) {
                NodePtr source = copyOf(*c->source);
                if (!source && upstream && !isDagNode(*c->source) && !c->source->type().isA("time")) {
                    std::vector<std::string> made;
                    source = duplicate(*c->source, nullptr, c->source->name(), made, why);
                    if (!source) return false;
                    created.insert(created.end(), made.begin(), made.end());
                }
                if (!source) source = c->source;
                if (graph.incomingTo(*copy, c->destinationPath)) continue;
                if (!m_edit.connect(*source, c->sourcePath, *copy, c->destinationPath, why)) return false;
            }
        }
        return true;
    }

    // duplicate -smartTransform: duplicating the last copy again repeats the step from its
    // original to it (translate and rotate added, scale multiplied).
    void smartTransform(Node& original, Node& copy) {
        static std::weak_ptr<Node> lastOriginal, lastCopy;
        const NodePtr previousOriginal = lastOriginal.lock();
        if (lastCopy.lock().get() == &original && previousOriginal && previousOriginal->alive() &&
            isTransformNode(original)) {
            const TransformValues from = readTransform(*previousOriginal), to = readTransform(original);
            TransformValues next = readTransform(copy);
            MTransformationMatrix& x = next.xform;
            x.setTranslation(to.xform.getTranslation(MSpace::kTransform) * 2.0 -
                                 from.xform.getTranslation(MSpace::kTransform),
                             MSpace::kTransform);
            const MVector r = to.xform.eulerRotation().asVector() * 2.0 - from.xform.eulerRotation().asVector();
            x.rotateTo(MEulerRotation(r, to.xform.eulerRotation().order));
            double sf[3], st[3];
            from.xform.getScale(sf, MSpace::kTransform);
            to.xform.getScale(st, MSpace::kTransform);
            double sn[3];
            for (int i = 0; i < 3; ++i) sn[i] = sf[i] != 0.0 ? st[i] * st[i] / sf[i] : st[i];
            x.setScale(sn, MSpace::kTransform);
            std::string ignored;
            setTransformRecorded(copy, next);
        }
        lastOriginal = Graph::instance().sharedNode(original);
        lastCopy = Graph::instance().sharedNode(copy);
    }

    void setTransformRecorded(Node& node, const TransformValues& values) {
        const TransformValues before = readTransform(node);
        std::string ignored;
        if (!writeTransform(node, values, ignored)) return;
        NodePtr shared = Graph::instance().sharedNode(node);
        m_edit.record(
            [shared, before] {
                std::string e;
                writeTransform(*shared, before, e);
            },
            [shared, values] {
                std::string e;
                writeTransform(*shared, values, e);
            });
    }

    std::vector<std::pair<NodePtr, NodePtr>> m_copies;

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
