/*
 * Keeps one process-wide list of movers and sorts the component items of a selection into one
 * group per shape for them. A shape belongs to the first mover, in the order added, whose
 * handles() accepts it.
 */
#include "geometry/ComponentMovers.h"

#include "dg/PlugAccess.h"
#include "geometry/Component.h"

#include <algorithm>

namespace kthost {

namespace {

std::vector<ComponentMover>& movers() {
    // Built on first use, so a mover can be added during static initialisation of another source
    // file.
    static std::vector<ComponentMover> all;
    return all;
}

}  // namespace

MPoint PointChange::apply(const MPoint& p) const {
    if (!absolute) {
        MPoint q = p * matrix;
        // Resets w without dividing x, y and z by it.
        q.w = 1.0;
        return q;
    }
    MPoint q = p;
    // With only the y axis chosen and to.y = 2, (5, 1, 3) becomes (5, 2, 3).
    for (int a = 0; a < 3; ++a)
        if (axes[a]) q[a] = to[a];
    return q;
}

std::vector<int> ShapeComponents::elements() const {
    std::vector<int> out;
    for (unsigned int k = 0; k < components.length(); ++k)
        if (IndexedComponent* c = componentOf(components[k])) {
            const std::vector<int> some = c->elements();
            out.insert(out.end(), some.begin(), some.end());
        }
    return out;
}

void addComponentMover(ComponentMover mover) { movers().push_back(std::move(mover)); }

const ComponentMover* componentMoverFor(Node& shape) {
    // The result points into the vector, so it must not be kept across a later addComponentMover.
    for (const ComponentMover& m : movers())
        if (m.handles(shape)) return &m;
    return nullptr;
}

bool shapeComponents(const MSelectionList& list, std::vector<ShapeComponents>& out, std::string& why) {
    out.clear();
    for (const MSelectionList::Item& item : list.items()) {
        Node* node = nodeOf(item.node);
        if (!node || !componentOf(item.component)) {
            why = "not a component";
            return false;
        }
        if (!componentMoverFor(*node)) {
            why = "the components of " + node->name() + " cannot be moved";
            return false;
        }
        // Groups are matched by node, so a second path to the same shape joins the group that
        // holds the first path.
        auto it = std::find_if(out.begin(), out.end(), [&](const ShapeComponents& s) { return s.shape.get() == node; });
        if (it == out.end()) {
            ShapeComponents s;
            s.shape = Graph::instance().sharedNode(*node);
            for (const MObject& o : item.dagPath)
                if (auto n = sharedAs<Node>(o)) s.path.push_back(n);
            out.push_back(std::move(s));
            it = std::prev(out.end());
        }
        it->components.append(item.component);
    }
    // An empty list gives false too, with `why` left as it was. The groups' space is not filled in
    // here.
    return !out.empty();
}

}  // namespace kthost
