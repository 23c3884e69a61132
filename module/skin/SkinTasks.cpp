#include "skin/SkinTasks.h"

#include <maya/MThreadPool.h>

namespace kt::skin {

namespace {

// One task: a range of points and the pass they belong to.
struct TaskRecord {
    const SkinPass* pass;
    TaskRange range;
};

MThreadRetVal skinTask(void* data) {
    const auto* task = static_cast<const TaskRecord*>(data);
    skinRange(*task->pass, task->range.begin, task->range.end);
    return 0;
}

// The region's root creates one task per record and joins them all before returning.
void runRegion(void* data, MThreadRootTask* root) {
    for (TaskRecord& task : *static_cast<std::vector<TaskRecord>*>(data))
        MThreadPool::createTask(skinTask, &task, root);
    MThreadPool::executeAndJoin(root);
}

}  // namespace

void runSkinTasks(const SkinPass& pass, const std::vector<TaskRange>& ranges) {
    std::vector<TaskRecord> records;
    records.reserve(ranges.size());
    for (const TaskRange& r : ranges) records.push_back({&pass, r});
    MThreadPool::newParallelRegion(runRegion, &records);
}

}  // namespace kt::skin
