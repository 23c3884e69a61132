// A fixed team of threads that runs one job per member and joins, reused across benchmark
// iterations so that thread start-up is not part of what is measured. Members poll for the
// next job for a while before they sleep: waking a sleeping thread costs as much as a whole
// all-core pass over the benchmark's data, and would be counted against whichever side ran.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

class WorkerTeam {
  public:
    /// A team of `size` members: the calling thread and size - 1 workers.
    explicit WorkerTeam(int size) {
        for (int member = 1; member < size; ++member)
            workers_.emplace_back([this, member] { serve(member); });
    }
    ~WorkerTeam() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            ++generation_;
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }
    int size() const { return static_cast<int>(workers_.size()) + 1; }

    /// Runs job(member) on every member, the caller being member 0, and returns when all
    /// have finished.
    void run(const std::function<void(int)>& job) {
        bool wake;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            pending_.store(size() - 1);
            ++generation_;
            wake = sleepers_ > 0;
        }
        if (wake) wake_.notify_all();
        job(0);
        while (pending_.load(std::memory_order_acquire) != 0) std::this_thread::yield();
    }

    /// Runs job(part) once for each part in [0, parts), every member taking the next part as
    /// it becomes free, so that a member that starts late or shares its core does fewer.
    void runParts(int parts, const std::function<void(int)>& job) {
        std::atomic<int> next{0};
        run([&](int) {
            for (int part = next++; part < parts; part = next++) job(part);
        });
    }

  private:
    static constexpr std::chrono::milliseconds kPoll{5};

    void serve(int member) {
        unsigned seen = 0;
        for (;;) {
            pollForJob(seen);
            const std::function<void(int)>* job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (generation_ == seen) {
                    ++sleepers_;
                    wake_.wait(lock, [&] { return generation_ != seen; });
                    --sleepers_;
                }
                seen = generation_;
                if (stopping_) return;
                job = job_;
            }
            (*job)(member);
            pending_.fetch_sub(1, std::memory_order_release);
        }
    }

    // Returns when a job newer than `seen` is posted or the polling time is up.
    void pollForJob(unsigned seen) const {
        const auto deadline = std::chrono::steady_clock::now() + kPoll;
        while (generation_.load(std::memory_order_acquire) == seen &&
               std::chrono::steady_clock::now() < deadline) {
            for (int i = 0; i < 64; ++i) {
#if defined(__x86_64__) || defined(__i386__)
                _mm_pause();
#endif
            }
            std::this_thread::yield();
        }
    }

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    const std::function<void(int)>* job_ = nullptr;
    std::atomic<unsigned> generation_{0};
    int sleepers_ = 0;
    bool stopping_ = false;
    std::atomic<int> pending_{0};
};
