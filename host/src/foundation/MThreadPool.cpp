#include <maya/MThreadPool.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// A region's tasks; the caller of executeAndJoin helps run them.
class MThreadRootTask {
public:
    struct Task {
        MThreadFunc func;
        void* data;
    };
    std::vector<Task> tasks;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};

    // Runs tasks until none are left to claim.
    void work() {
        for (size_t i = next++; i < tasks.size(); i = next++) {
            tasks[i].func(tasks[i].data);
            ++done;
        }
    }
};

namespace {

class Pool {
public:
    static Pool& instance() {
        static Pool pool;
        return pool;
    }

    void acquire() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_users++ == 0) start();
    }

    void releaseOne() {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_users == 0 || --m_users > 0) return;
        stopLocked(lock);
    }

    void run(MThreadRootTask& root) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Without workers (no init) the caller runs everything itself.
            if (!m_workers.empty()) m_queue.push_back(&root);
        }
        m_wake.notify_all();
        root.work();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), &root), m_queue.end());
        m_finished.wait(lock, [&] { return root.done == root.tasks.size() && m_busy[&root] == 0; });
        m_busy.erase(&root);
    }

    ~Pool() {
        std::unique_lock<std::mutex> lock(m_mutex);
        stopLocked(lock);
    }

private:
    void start() {
        m_stop = false;
        const unsigned int n = std::max(1u, std::thread::hardware_concurrency()) - 1;
        for (unsigned int i = 0; i < std::max(1u, n); ++i) m_workers.emplace_back([this] { loop(); });
    }

    void stopLocked(std::unique_lock<std::mutex>& lock) {
        m_stop = true;
        std::vector<std::thread> workers;
        workers.swap(m_workers);
        lock.unlock();
        m_wake.notify_all();
        for (auto& t : workers) t.join();
        lock.lock();
    }

    void loop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            if (m_stop) return;
            MThreadRootTask* root = m_queue.front();
            if (root->next >= root->tasks.size()) {
                m_queue.pop_front();
                continue;
            }
            ++m_busy[root];
            lock.unlock();
            root->work();
            lock.lock();
            --m_busy[root];
            m_finished.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_finished;
    std::deque<MThreadRootTask*> m_queue;
    std::vector<std::thread> m_workers;
    std::map<MThreadRootTask*, int> m_busy;
    int m_users = 0;
    bool m_stop = false;
};

}  // namespace

MStatus MThreadPool::init() {
    Pool::instance().acquire();
    return MS::kSuccess;
}

void MThreadPool::release() { Pool::instance().releaseOne(); }

MStatus MThreadPool::newParallelRegion(MThreadRootFunc func, void* data) {
    if (!func) return MS::kInvalidParameter;
    MThreadRootTask root;
    func(data, &root);
    // Tasks created but never joined still run before the region ends.
    if (root.next < root.tasks.size()) executeAndJoin(&root);
    return MS::kSuccess;
}

MStatus MThreadPool::createTask(MThreadFunc func, void* data, MThreadRootTask* root) {
    if (!func || !root) return MS::kInvalidParameter;
    root->tasks.push_back({func, data});
    return MS::kSuccess;
}

void MThreadPool::executeAndJoin(MThreadRootTask* root) {
    if (!root || root->next >= root->tasks.size()) return;
    Pool::instance().run(*root);
    // The region may queue and join again.
    root->tasks.clear();
    root->next = 0;
    root->done = 0;
}
