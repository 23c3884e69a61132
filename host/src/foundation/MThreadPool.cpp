#include <maya/MThreadPool.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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
    // Workers inside work(): the region must not end while any remain.
    std::atomic<int> active{0};

    // Runs tasks until none are left to claim.
    void work() {
        for (size_t i = next++; i < tasks.size(); i = next++) {
            tasks[i].func(tasks[i].data);
            ++done;
        }
    }

    bool finished() const { return done.load() == tasks.size() && active.load() == 0; }
};

namespace {

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Polls `ready` for up to `limit`, and says whether it became true. Waking a sleeping thread
// costs tens to hundreds of microseconds (far more on a virtual machine), which is as long as
// a whole region of a deformer's tasks, so short waits are better spent polling.
template <typename Ready>
bool pollFor(std::chrono::microseconds limit, Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) return true;
            relax();
        }
        if (std::chrono::steady_clock::now() >= deadline) return ready();
        // Lets a thread that shares this core under load run: it may be the one awaited.
        std::this_thread::yield();
    }
}

// How long the caller of a region polls for its last tasks before sleeping: the tasks are of
// equal size, so the last ones finish about one wake-up after the caller's own.
constexpr std::chrono::microseconds kJoinPoll{2000};
// How long an idle worker polls for the next region, then naps in short steps for it before
// sleeping until woken: evaluations often open regions back to back (one per deformer, and
// the host's own after it), and a worker whose share of a region ran out early has waited up
// to a task's length already. A napping worker wakes itself, so the thread that opens the
// next region pays no wake-up for it.
constexpr std::chrono::microseconds kIdlePoll{200};
constexpr std::chrono::microseconds kIdleNap{5000};
constexpr std::chrono::microseconds kNapStep{50};

// Naps in kNapStep steps until `ready` or for up to `limit`, and says whether it became true.
template <typename Ready>
bool napFor(std::chrono::microseconds limit, Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (ready()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kNapStep);
    }
}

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
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Without workers (no init) the caller runs everything itself.
            if (!m_workers.empty()) {
                m_queue.push_back(&root);
                m_posted.fetch_add(1);
                wake = m_sleepers > 0;
            }
        }
        if (wake) m_wake.notify_all();
        root.work();
        {
            // From here no worker can claim the region; those that did are counted as active.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), &root), m_queue.end());
        }
        if (pollFor(kJoinPoll, [&] { return root.finished(); })) return;
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_joiners;
        m_finished.wait(lock, [&] { return root.finished(); });
        --m_joiners;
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

    // The first queued region with tasks left, counted as active; exhausted ones leave the
    // queue. Called with the mutex held.
    MThreadRootTask* claim() {
        while (!m_queue.empty()) {
            MThreadRootTask* root = m_queue.front();
            if (root->next < root->tasks.size()) {
                ++root->active;
                return root;
            }
            m_queue.pop_front();
        }
        return nullptr;
    }

    void loop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (m_stop) return;
            MThreadRootTask* root = claim();
            if (!root) {
                const std::uint64_t seen = m_posted.load();
                lock.unlock();
                auto ready = [&] { return m_posted.load() != seen || m_stop.load(); };
                const bool posted = pollFor(kIdlePoll, ready) || napFor(kIdleNap, ready);
                lock.lock();
                if (posted) continue;
                ++m_sleepers;
                m_wake.wait(lock, [&] { return m_stop || m_posted.load() != seen; });
                --m_sleepers;
                continue;
            }
            lock.unlock();
            root->work();
            // The region may end as soon as this worker leaves it, so it is not touched again.
            --root->active;
            lock.lock();
            if (m_joiners > 0) m_finished.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_finished;
    std::deque<MThreadRootTask*> m_queue;
    std::vector<std::thread> m_workers;
    std::atomic<std::uint64_t> m_posted{0};  // regions queued so far
    int m_joiners = 0;                       // callers asleep until their region finishes
    int m_sleepers = 0;                      // workers asleep until a region is queued
    int m_users = 0;
    std::atomic<bool> m_stop{false};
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
