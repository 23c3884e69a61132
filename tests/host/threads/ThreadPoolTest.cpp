#include <maya/MThreadPool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace {

struct Slice {
    std::vector<double>* out;
    size_t begin, end;
    std::thread::id ranOn;
};

MThreadRetVal fill(void* data) {
    auto* s = static_cast<Slice*>(data);
    for (size_t i = s->begin; i < s->end; ++i) (*s->out)[i] = static_cast<double>(i) * 0.5;
    s->ranOn = std::this_thread::get_id();
    return 0;
}

struct Region {
    std::vector<Slice> slices;
};

void root(void* data, MThreadRootTask* task) {
    for (Slice& s : static_cast<Region*>(data)->slices) MThreadPool::createTask(fill, &s, task);
    MThreadPool::executeAndJoin(task);
}

Region split(std::vector<double>& out, size_t tasks) {
    Region r;
    for (size_t t = 0; t < tasks; ++t)
        r.slices.push_back({&out, out.size() * t / tasks, out.size() * (t + 1) / tasks, {}});
    return r;
}

TEST(ThreadPool, EveryTaskRunsOnceAndTheRegionJoins) {
    ASSERT_TRUE(MThreadPool::init());
    for (size_t tasks : {1u, 7u, 64u}) {
        std::vector<double> out(100000, -1.0);
        Region r = split(out, tasks);
        ASSERT_TRUE(MThreadPool::newParallelRegion(root, &r));
        for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], i * 0.5) << tasks << " tasks";
    }
    MThreadPool::release();
}

// Each task waits (boundedly) until tasks have run on two threads, so a busy machine cannot
// let the caller finish every task before a worker wakes; a pool that never hands a task to
// a worker still fails.
struct Meeting {
    std::atomic<std::thread::id> first{};
    std::atomic<bool> second{false};
    std::chrono::steady_clock::time_point deadline;  // shared, so the whole wait is bounded
};
Meeting meeting;

MThreadRetVal meet(void*) {
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id none{};
    if (!meeting.first.compare_exchange_strong(none, self) && none != self) meeting.second = true;
    while (!meeting.second && std::chrono::steady_clock::now() < meeting.deadline)
        std::this_thread::yield();
    return 0;
}

void meetRoot(void*, MThreadRootTask* task) {
    for (int t = 0; t < 8; ++t) MThreadPool::createTask(meet, nullptr, task);
    MThreadPool::executeAndJoin(task);
}

TEST(ThreadPool, UsesWorkerThreadsWhileInitialised) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: no worker to see";
    ASSERT_TRUE(MThreadPool::init());
    ASSERT_TRUE(MThreadPool::init());  // reference counted
    MThreadPool::release();
    meeting.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    ASSERT_TRUE(MThreadPool::newParallelRegion(meetRoot, nullptr));
    EXPECT_TRUE(meeting.second) << "every task ran on one thread";
    MThreadPool::release();
}

// A task far longer than the caller is willing to poll for: the caller must sleep and still be
// woken when the last task ends, region after region.
MThreadRetVal slowFill(void* data) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return fill(data);
}

void slowRoot(void* data, MThreadRootTask* task) {
    for (Slice& s : static_cast<Region*>(data)->slices) MThreadPool::createTask(slowFill, &s, task);
    MThreadPool::executeAndJoin(task);
}

TEST(ThreadPool, JoinsTasksThatOutlastTheCallersOwn) {
    ASSERT_TRUE(MThreadPool::init());
    for (int region = 0; region < 4; ++region) {
        std::vector<double> out(4000, -1.0);
        Region r = split(out, 8);
        ASSERT_TRUE(MThreadPool::newParallelRegion(region % 2 ? slowRoot : root, &r));
        for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], i * 0.5) << "region " << region;
    }
    MThreadPool::release();
}

TEST(ThreadPool, RegionsOpenedFromTwoThreadsAtOnceBothJoin) {
    ASSERT_TRUE(MThreadPool::init());
    auto regions = [](std::vector<double>& out, bool& ok) {
        ok = true;
        for (int region = 0; region < 50 && ok; ++region) {
            std::fill(out.begin(), out.end(), -1.0);
            Region r = split(out, 16);
            MThreadPool::newParallelRegion(region % 10 == 9 ? slowRoot : root, &r);
            for (size_t i = 0; i < out.size() && ok; ++i) ok = out[i] == i * 0.5;
        }
    };
    std::vector<double> a(20000), b(30000);
    bool okA = false, okB = false;
    std::thread other([&] { regions(b, okB); });
    regions(a, okA);
    other.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
    MThreadPool::release();
}

TEST(ThreadPool, RunsOnTheCallerWithoutInit) {
    std::vector<double> out(1000);
    Region r = split(out, 4);
    ASSERT_TRUE(MThreadPool::newParallelRegion(root, &r));
    for (const Slice& s : r.slices) EXPECT_EQ(s.ranOn, std::this_thread::get_id());
    EXPECT_EQ(out.back(), 999 * 0.5);
    EXPECT_EQ(MThreadPool::newParallelRegion(nullptr, nullptr), MS::kInvalidParameter);
}

}  // namespace
