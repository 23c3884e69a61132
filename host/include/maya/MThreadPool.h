// The package's thread pool: a plug-in opens a parallel region, creates tasks in it and
// joins them. Real worker threads; init and release are reference counted.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

typedef unsigned int MThreadRetVal;
typedef MThreadRetVal (*MThreadFunc)(void* data);

/// The tasks of one parallel region.
class MThreadRootTask;
typedef void (*MThreadRootFunc)(void* data, MThreadRootTask* root);

class OPENMAYA_EXPORT MThreadPool {
public:
    /// Starts the workers on first use; every init needs a release.
    static MStatus init();
    /// Stops the workers when the last user releases the pool.
    static void release();
    /// Runs `func(data, root)` on the calling thread; it creates tasks and joins them.
    static MStatus newParallelRegion(MThreadRootFunc func, void* data);
    /// Queues a task of the region `root`.
    static MStatus createTask(MThreadFunc func, void* data, MThreadRootTask* root);
    /// Runs the region's queued tasks on the workers and the calling thread; returns when
    /// all have finished.
    static void executeAndJoin(MThreadRootTask* root);
};
