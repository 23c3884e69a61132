// A fixed team of threads that runs one job per member and joins, reused across benchmark
// iterations so that thread start-up is not part of what is measured.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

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
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            pending_.store(size() - 1);
            ++generation_;
        }
        wake_.notify_all();
        job(0);
        while (pending_.load(std::memory_order_acquire) != 0) std::this_thread::yield();
    }

  private:
    void serve(int member) {
        unsigned seen = 0;
        for (;;) {
            const std::function<void(int)>* job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return generation_ != seen; });
                seen = generation_;
                if (stopping_) return;
                job = job_;
            }
            (*job)(member);
            pending_.fetch_sub(1, std::memory_order_release);
        }
    }

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    const std::function<void(int)>* job_ = nullptr;
    unsigned generation_ = 0;
    bool stopping_ = false;
    std::atomic<int> pending_{0};
};
