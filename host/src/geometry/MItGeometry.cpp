#include <maya/MDataHandle.h>
#include <maya/MItGeometry.h>
#include <maya/MThreadPool.h>

#include <algorithm>

#include "foundation/Status.h"
#include "geometry/Component.h"
#include "geometry/MeshAccess.h"

using namespace kthost;

MItGeometry::MItGeometry(MDataHandle& dataHandle, unsigned int groupId, bool readOnly,
                         MStatus* status) {
    auto data = sharedAs<MeshData>(dataHandle.data());
    const std::vector<int>* group = data ? data->group(static_cast<int>(groupId)) : nullptr;
    setStatus(status, attachHandle(dataHandle, group, readOnly));
}

MItGeometry::MItGeometry(MDataHandle& dataHandle, bool readOnly, MStatus* status) {
    setStatus(status, attachHandle(dataHandle, nullptr, readOnly));
}

MItGeometry::MItGeometry(const MDagPath& dagPath, MStatus* status) {
    setStatus(status, attachPath(dagPath, MObject()));
}

MItGeometry::MItGeometry(const MDagPath& dagPath, MObject& component, MStatus* status) {
    setStatus(status, attachPath(dagPath, component));
}

MItGeometry::MItGeometry(const MObject& dagObject, MStatus* status) {
    if (objectAs<MeshData>(dagObject)) {
        m_target = std::make_shared<MeshTarget>(meshTarget(dagObject));
        settleCount();
        setStatus(status, MS::kSuccess);
        return;
    }
    MDagPath path;
    MStatus s = MDagPath::getAPathTo(dagObject, path);
    setStatus(status, s ? attachPath(path, MObject()) : s);
}

MItGeometry::~MItGeometry() {
    flush();
}

MStatus MItGeometry::attachHandle(MDataHandle& handle, const std::vector<int>* group,
                                  bool readOnly) {
    auto data = sharedAs<MeshData>(handle.data());
    if (!data) return MS::kInvalidParameter;
    m_writable = !readOnly && handle.hostWritable();
    // Only this handle's slot and `data` may hold the data that writes change in place.
    if (m_writable && data.use_count() > 2) {
        handle.set(MObject(data));  // the slot takes a copy of its own
        data = sharedAs<MeshData>(handle.data());
    }
    m_target = std::make_shared<MeshTarget>(meshTarget(MObject(data)));
    if (group) {
        m_all = false;
        for (int i : *group)
            if (i >= 0 && i < data->vertexCount()) m_indices.push_back(i);
    }
    settleCount();
    return MS::kSuccess;
}

MStatus MItGeometry::attachPath(const MDagPath& path, const MObject& component) {
    m_target = std::make_shared<MeshTarget>(meshTarget(path));
    if (!m_target->mesh) return MS::kInvalidParameter;
    m_writable = true;
    if (IndexedComponent* c = componentOf(component)) {
        if (c->apiType() != MFn::kMeshVertComponent) return MS::kInvalidParameter;
        m_all = false;
        for (int i : c->elements())
            if (i < m_target->mesh->vertexCount()) m_indices.push_back(i);
    }
    settleCount();
    return MS::kSuccess;
}

// A mesh keeps its point count while it is iterated, so it is read once.
void MItGeometry::settleCount() {
    m_valid = m_target && m_target->mesh;
    m_count = !m_valid ? 0 : m_all ? static_cast<size_t>(m_target->mesh->vertexCount()) : m_indices.size();
}

int MItGeometry::pointAt(size_t position) const {
    return m_all ? static_cast<int>(position) : m_indices[position];
}

MStatus MItGeometry::flush() {
    if (!m_hasPending) return MS::kSuccess;
    m_hasPending = false;
    return writePoints(*m_target, std::move(m_pending));
}

int MItGeometry::count(MStatus* status) const {
    setStatus(status, m_valid ? MS::kSuccess : MS::kInvalidParameter);
    return static_cast<int>(m_count);
}

bool MItGeometry::isDone(MStatus* status) const {
    setStatus(status, m_valid ? MS::kSuccess : MS::kInvalidParameter);
    return m_position >= m_count;
}

MStatus MItGeometry::next() {
    if (!m_valid) return MS::kInvalidParameter;
    if (m_position < m_count) ++m_position;
    return MS::kSuccess;
}

MStatus MItGeometry::reset() {
    if (!m_valid) return MS::kInvalidParameter;
    m_position = 0;
    return flush();
}

int MItGeometry::index(MStatus* status) const {
    if (isDone()) {
        setStatus(status, MS::kFailure);
        return -1;
    }
    setStatus(status, MS::kSuccess);
    return pointAt(m_position);
}

MObject MItGeometry::currentItem(MStatus* status) const {
    MStatus s;
    const int i = index(&s);
    setStatus(status, s);
    return s ? makeComponent(MFn::kMeshVertComponent, {i}) : MObject();
}

MPoint MItGeometry::position(MSpace::Space space, MStatus* status) const {
    bool ok = false;
    const MMatrix* world = !isDone() ? m_target->matrixFor(space, ok) : nullptr;
    if (!ok) {
        setStatus(status, MS::kFailure);
        return MPoint();
    }
    setStatus(status, MS::kSuccess);
    const size_t i = static_cast<size_t>(pointAt(m_position));
    const MPoint& p = m_hasPending ? m_pending[i] : m_target->mesh->points()[i];
    return world ? p * *world : p;
}

MStatus MItGeometry::setPosition(const MPoint& point, MSpace::Space space) {
    bool ok = false;
    const MMatrix* world = !isDone() ? m_target->matrixFor(space, ok) : nullptr;
    if (!ok || !m_writable) return MS::kFailure;
    MPoint p = world ? point * world->inverse() : point;
    p.w = 1.0;
    const size_t i = static_cast<size_t>(pointAt(m_position));
    if (!m_target->shape) {
        m_target->mesh->editPoints()[i] = p;
        return MS::kSuccess;
    }
    if (!m_hasPending) {
        m_pending = m_target->mesh->points();
        m_hasPending = true;
    }
    m_pending[i] = p;
    return MS::kSuccess;
}

MVector MItGeometry::normal(MSpace::Space space, MStatus* status) const {
    bool ok = false;
    const MMatrix* world = !isDone() ? m_target->matrixFor(space, ok) : nullptr;
    setStatus(status, ok ? MS::kSuccess : MS::kFailure);
    return ok ? m_target->mesh->vertexNormal(pointAt(m_position), world) : MVector();
}

MStatus MItGeometry::allPositions(MPointArray& positions, MSpace::Space space) const {
    bool ok = false;
    const MMatrix* world = m_target && m_target->mesh ? m_target->matrixFor(space, ok) : nullptr;
    if (!ok) return MS::kInvalidParameter;
    if (m_all && !world && !m_hasPending) {
        // The caller shares the geometry's own points; whichever side writes first copies.
        positions.adoptItems(m_target->mesh->sharePoints());
        return MS::kSuccess;
    }
    const std::vector<MPoint>& points = m_hasPending ? m_pending : m_target->mesh->points();
    std::vector<MPoint>& out = positions.itemsToOverwrite();
    if (m_all) {
        out = points;
    } else {
        out.resize(m_indices.size());
        for (size_t k = 0; k < m_indices.size(); ++k) out[k] = points[m_indices[k]];
    }
    if (world)
        for (MPoint& p : out) p = p * *world;
    return MS::kSuccess;
}

namespace {

struct PointSlice {
    const MPoint* begin;
    const MPoint* end;
    bool cartesian;
};

MThreadRetVal checkSlice(void* data) {
    PointSlice& slice = *static_cast<PointSlice*>(data);
    slice.cartesian = std::all_of(slice.begin, slice.end, [](const MPoint& p) { return p.w == 1.0; });
    return 0;
}

// Whether every point has w = 1, as geometry stores its points. A million points are a
// 32 MB read, which slices on the thread pool share out.
bool allCartesian(const MPointArray& positions) {
    constexpr size_t kSlicePoints = size_t(1) << 14;
    const std::vector<MPoint>& points = positions.items();
    std::vector<PointSlice> slices;
    for (size_t at = 0; at < points.size(); at += kSlicePoints)
        slices.push_back({points.data() + at, points.data() + std::min(points.size(), at + kSlicePoints), true});
    if (slices.size() <= 1) {
        for (PointSlice& slice : slices) checkSlice(&slice);
    } else {
        MThreadPool::newParallelRegion(
            [](void* data, MThreadRootTask* root) {
                for (PointSlice& slice : *static_cast<std::vector<PointSlice>*>(data))
                    MThreadPool::createTask(checkSlice, &slice, root);
                MThreadPool::executeAndJoin(root);
            },
            &slices);
    }
    return std::all_of(slices.begin(), slices.end(), [](const PointSlice& s) { return s.cartesian; });
}

}  // namespace

MStatus MItGeometry::setAllPositions(const MPointArray& positions, MSpace::Space space) {
    bool ok = false;
    const MMatrix* world = m_target && m_target->mesh ? m_target->matrixFor(space, ok) : nullptr;
    if (!ok || !m_writable || positions.length() != static_cast<unsigned>(count()))
        return MS::kInvalidParameter;
    const MMatrix inverse = world ? world->inverse() : MMatrix();
    auto place = [&](MPoint p) {
        if (world) p = p * inverse;
        p.w = 1.0;
        return p;
    };
    if (m_all && !m_target->shape && !world && allCartesian(positions)) {
        // Points that need no placing are shared, not copied; whichever side writes first
        // copies.
        m_target->mesh->adoptPoints(positions.shareItems());
        return MS::kSuccess;
    }
    if (m_all && !m_target->shape) {
        // Every point is new: no need to copy the old ones first, and each is placed as it
        // is copied, in one pass.
        const std::vector<MPoint>& from = positions.items();
        std::vector<MPoint> points;
        points.reserve(from.size());
        if (world) {
            for (const MPoint& p : from) points.push_back(place(p));
        } else {
            for (const MPoint& p : from) points.emplace_back(p.x, p.y, p.z, 1.0);
        }
        m_target->mesh->replacePoints(std::move(points));
        return MS::kSuccess;
    }
    std::vector<MPoint> target = m_target->shape
                                     ? (m_hasPending ? m_pending : m_target->mesh->points())
                                     : std::vector<MPoint>();
    std::vector<MPoint>& points = m_target->shape ? target : m_target->mesh->editPoints();
    for (size_t k = 0; k < positions.length(); ++k)
        points[static_cast<size_t>(pointAt(k))] = place(positions[k]);
    if (!m_target->shape) return MS::kSuccess;
    m_hasPending = false;
    return writePoints(*m_target, std::move(target));
}
