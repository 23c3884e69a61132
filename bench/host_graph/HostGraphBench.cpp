// The cost of the graph's bookkeeping as a scene grows: create, rename, reparent and delete
// N transforms through the API, laid out flat (all under one parent) or as one deep chain,
// against the same bookkeeping done in plain std::vector / std::unordered_map structures in
// the same run; and writing every point of a mesh one at a time (MFnMesh::setPoint) against
// writing a std::vector of points. Counters: ns per node or point for both, and their
// ratio; per-item figures that stay level as the size grows show linear growth. Both sides
// must end with the same names, child counts or points.
#include <kthost/Session.h>

#include <maya/MDGModifier.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>
#include <maya/MObjectArray.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

enum class Layout { Flat, Chain };

// The baseline: nodes in a vector, names in a hash map, children as index vectors with each
// node's position among its parent's children, so unlinking is a swap.
class PlainHierarchy {
public:
    explicit PlainHierarchy(size_t n) { m_nodes.reserve(n + 2); }

    int create(int parent) {
        const int id = static_cast<int>(m_nodes.size());
        m_nodes.push_back({uniqueName("transform"), -1, 0, {}});
        m_byName[m_nodes.back().name] = id;
        link(id, parent);
        return id;
    }
    void rename(int id, const std::string& name) {
        m_byName.erase(m_nodes[id].name);
        m_nodes[id].name = name;
        m_byName[name] = id;
    }
    void reparent(int id, int parent) {
        unlink(id);
        link(id, parent);
    }
    void remove(int id) {
        unlink(id);
        m_byName.erase(m_nodes[id].name);
        m_nodes[id].name.clear();
    }
    size_t childCount(int id) const { return id < 0 ? m_world.size() : m_nodes[id].children.size(); }
    const std::string& name(int id) const { return m_nodes[id].name; }

private:
    struct Entry {
        std::string name;
        int parent;
        size_t slot;
        std::vector<int> children;
    };
    std::vector<int>& childrenOf(int parent) { return parent < 0 ? m_world : m_nodes[parent].children; }
    void link(int id, int parent) {
        std::vector<int>& siblings = childrenOf(parent);
        m_nodes[id].parent = parent;
        m_nodes[id].slot = siblings.size();
        siblings.push_back(id);
    }
    void unlink(int id) {
        std::vector<int>& siblings = childrenOf(m_nodes[id].parent);
        const size_t slot = m_nodes[id].slot;
        siblings[slot] = siblings.back();
        m_nodes[siblings[slot]].slot = slot;
        siblings.pop_back();
    }
    std::string uniqueName(const std::string& stem) {
        for (;;) {
            std::string candidate = stem + std::to_string(++m_counter);
            if (!m_byName.count(candidate)) return candidate;
        }
    }
    std::vector<Entry> m_nodes;
    std::vector<int> m_world;
    std::unordered_map<std::string, int> m_byName;
    unsigned long m_counter = 0;
};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Leaf first in a chain, so that each node is a leaf when it moves or goes.
size_t order(size_t i, size_t n, Layout layout) { return layout == Layout::Chain ? n - 1 - i : i; }

struct Figures {
    double seconds;
    size_t groupChildren;
    std::string lastName;
};

Figures runHost(size_t n, Layout layout) {
    kthost::resetScene();
    const auto start = Clock::now();
    MFnDagNode fn;
    MObject group = fn.create("transform", "group");
    MObjectArray nodes;
    MObject parent;
    for (size_t i = 0; i < n; ++i) {
        MObject node = fn.create("transform", layout == Layout::Chain ? parent : MObject::kNullObj);
        nodes.append(node);
        parent = node;
    }
    MFnDependencyNode named;
    for (size_t i = 0; i < n; ++i) {
        named.setObject(nodes[static_cast<unsigned int>(i)]);
        named.setName(MString(("n" + std::to_string(i)).c_str()));
    }
    MFnDagNode groupFn(group);
    for (size_t i = 0; i < n; ++i) {
        MObject node = nodes[static_cast<unsigned int>(order(i, n, layout))];
        groupFn.addChild(node);
    }
    Figures out{0.0, groupFn.childCount(), ""};
    out.lastName = MFnDependencyNode(nodes[static_cast<unsigned int>(n - 1)]).name().asChar();
    MDGModifier remover;
    for (size_t i = 0; i < n; ++i) remover.deleteNode(nodes[static_cast<unsigned int>(order(i, n, layout))]);
    remover.doIt();
    out.seconds = secondsSince(start);
    if (groupFn.childCount() != 0) out.groupChildren = ~size_t(0);
    return out;
}

Figures runPlain(size_t n, Layout layout) {
    const auto start = Clock::now();
    PlainHierarchy h(n);
    const int group = h.create(-1);
    h.rename(group, "group");
    std::vector<int> nodes;
    int parent = -1;
    for (size_t i = 0; i < n; ++i) {
        nodes.push_back(h.create(layout == Layout::Chain ? parent : -1));
        parent = nodes.back();
    }
    for (size_t i = 0; i < n; ++i) h.rename(nodes[i], "n" + std::to_string(i));
    for (size_t i = 0; i < n; ++i) h.reparent(nodes[order(i, n, layout)], group);
    Figures out{0.0, h.childCount(group), h.name(nodes[n - 1])};
    for (size_t i = 0; i < n; ++i) h.remove(nodes[order(i, n, layout)]);
    out.seconds = secondsSince(start);
    if (h.childCount(group) != 0) out.groupChildren = ~size_t(0);
    return out;
}

void BM_CreateRenameReparentDelete(benchmark::State& state, Layout layout) {
    kthost::startSession({MGlobal::kBatch, ""});
    const size_t n = static_cast<size_t>(state.range(0));
    double host = 0.0, plain = 0.0;
    for (auto _ : state) {
        const Figures h = runHost(n, layout);
        const Figures p = runPlain(n, layout);
        if (h.groupChildren != p.groupChildren || h.lastName != p.lastName) {
            state.SkipWithError("the host and the baseline disagree");
            break;
        }
        host += h.seconds;
        plain += p.seconds;
    }
    kthost::resetScene();
    const double nodes = static_cast<double>(n) * static_cast<double>(state.iterations());
    state.counters["host_ns_per_node"] = 1e9 * host / nodes;
    state.counters["baseline_ns_per_node"] = 1e9 * plain / nodes;
    state.counters["host_over_baseline"] = plain > 0 ? host / plain : 0.0;
}

// A plane without history of (n+1)^2 points, each moved by one setPoint.
void BM_SetEveryPointOneByOne(benchmark::State& state) {
    kthost::startSession({MGlobal::kBatch, ""});
    const int n = static_cast<int>(state.range(0));
    double host = 0.0, plain = 0.0;
    size_t points = 0;
    for (auto _ : state) {
        kthost::resetScene();
        kthost::runMel("polyPlane -n p -ch 0 -sx " + std::to_string(n) + " -sy " + std::to_string(n) + ";");
        MSelectionList list;
        MDagPath path;
        list.add("p");
        list.getDagPath(0, path);
        MFnMesh mesh(path);
        const int count = mesh.numVertices();
        points = static_cast<size_t>(count);
        auto start = Clock::now();
        for (int i = 0; i < count; ++i) mesh.setPoint(i, MPoint(i, 1.0, 2.0));
        host += secondsSince(start);
        start = Clock::now();
        std::vector<MPoint> baseline(points);
        for (int i = 0; i < count; ++i) baseline[static_cast<size_t>(i)] = MPoint(i, 1.0, 2.0);
        benchmark::DoNotOptimize(baseline.data());
        plain += secondsSince(start);
        MPointArray result;
        mesh.getPoints(result);
        if (result.items() != baseline) {
            state.SkipWithError("the mesh and the baseline disagree");
            break;
        }
    }
    kthost::resetScene();
    const double items = static_cast<double>(points) * static_cast<double>(state.iterations());
    state.counters["points"] = static_cast<double>(points);
    state.counters["host_ns_per_point"] = 1e9 * host / items;
    state.counters["baseline_ns_per_point"] = 1e9 * plain / items;
    state.counters["host_over_baseline"] = plain > 0 ? host / plain : 0.0;
}

BENCHMARK(BM_SetEveryPointOneByOne)->Arg(100)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_CreateRenameReparentDelete, flat, Layout::Flat)
    ->Arg(25000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CreateRenameReparentDelete, chain, Layout::Chain)
    ->Arg(25000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
