#include "orvex/core/detail/ParsingPool.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "orvex/core/Profile.h"

namespace Orvex {

namespace {

constexpr unsigned maxThreads = 8;
constexpr std::size_t defaultPieceSize = std::size_t{256} * 1024;

std::atomic<unsigned> threadsSetting{0};
std::atomic<unsigned> forcedThreads{0};

// The processors this process may run on: a container or `taskset` gives fewer than the
// machine has.
unsigned processors() {
    static unsigned const count = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0) {
            int n = CPU_COUNT(&set);
            if (n > 0) return static_cast<unsigned>(n);
        }
        unsigned n = std::thread::hardware_concurrency();
        return n == 0 ? 1u : n;
    }();
    return count;
}

// One call's tasks, on the caller's stack while the pool works on them.
struct Job {
    void (*task)(void*, std::size_t);
    void* context;
    std::size_t count;
    std::atomic<std::size_t> next{0};
    unsigned workers;  // pool threads that may join
};

void work(Job& job) {
    for (;;) {
        std::size_t i = job.next.fetch_add(1, std::memory_order_relaxed);
        if (i >= job.count) return;
        job.task(job.context, i);
    }
}

class Pool {
  public:
    Pool() : owner_(getpid()) {}
    ~Pool() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    Pool(Pool const&) = delete;
    Pool& operator=(Pool const&) = delete;

    bool forked() const { return getpid() != owner_; }

    void run(unsigned threads, Job& job) {
        std::unique_lock<std::mutex> mine(busy_, std::try_to_lock);
        if (!mine.owns_lock() || forked()) {
            work(job);
            return;
        }
        std::unique_lock<std::mutex> hold(lock_);
        // No more workers than tasks left for them: a thread is made only when it has work.
        auto const wanted =
            static_cast<unsigned>(std::min<std::size_t>(threads - 1, job.count - 1));
        grow(wanted);
        job.workers = std::min<unsigned>(wanted, static_cast<unsigned>(threads_.size()));
        job_ = &job;
        joined_ = 0;
        ++generation_;
        hold.unlock();
        wake_.notify_all();
        work(job);
        hold.lock();
        // Every task is taken; those the pool took are done when no pool thread is inside.
        job_ = nullptr;
        finished_.wait(hold, [&] { return inside_ == 0; });
    }

  private:
    // Up to `workers` threads; fewer when the system refuses more.
    void grow(unsigned workers) {
        while (threads_.size() < workers) {
            try {
                threads_.emplace_back([this] { serve(); });
            } catch (std::system_error const&) {
                return;
            }
        }
    }

    void serve() {
        std::unique_lock<std::mutex> hold(lock_);
        std::uint64_t seen = 0;
        for (;;) {
            wake_.wait(hold, [&] {
                return stop_ || (job_ && generation_ != seen && joined_ < job_->workers);
            });
            if (stop_) return;
            seen = generation_;
            Job& job = *job_;
            ++joined_;
            ++inside_;
            hold.unlock();
            work(job);
            hold.lock();
            if (--inside_ == 0) finished_.notify_all();
        }
    }

    pid_t const owner_;
    std::mutex busy_;  // held by the caller whose tasks the pool runs
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<std::thread> threads_;
    Job* job_ = nullptr;
    std::uint64_t generation_ = 0;
    unsigned joined_ = 0;  // pool threads that took the current job
    unsigned inside_ = 0;  // pool threads working on a job
    bool stop_ = false;
};

// The pool lives in a plain pointer, so that it can be asked for at any time, also while
// statics are destroyed at exit: once the pool is gone, tasks run on the calling thread.
std::atomic<Pool*> thePool{nullptr};
std::atomic<bool> poolEnded{false};
std::mutex makingPool;

struct PoolEnd {
    ~PoolEnd() {
        poolEnded.store(true);
        Pool* pool = thePool.load();
        // A forked child has none of the pool's threads: there is nothing to join, and the
        // pool, which its tasks no longer reach, stays where it is.
        if (!pool || pool->forked()) return;
        thePool.store(nullptr);
        delete pool;
    }
};
PoolEnd poolEnd;

Pool* pool() {
    Pool* p = thePool.load(std::memory_order_acquire);
    if (p) return p;
    std::lock_guard<std::mutex> hold(makingPool);
    p = thePool.load(std::memory_order_acquire);
    if (!p && !poolEnded.load()) {
        p = new Pool();
        thePool.store(p, std::memory_order_release);
    }
    return p;
}

}  // namespace

void setParsingThreads(unsigned threads) { threadsSetting.store(threads); }

unsigned getParsingThreads() { return threadsSetting.load(); }

namespace detail {

unsigned parsingThreads() {
    unsigned const forced = forcedThreads.load(std::memory_order_relaxed);
    if (forced != 0) return std::min(forced, maxThreads);
    unsigned const setting = threadsSetting.load(std::memory_order_relaxed);
    unsigned n = processors();
    if (setting != 0) n = std::min(n, setting);
    return std::min(n, maxThreads);
}

void runTasks(unsigned threads, std::size_t count, void (*task)(void*, std::size_t),
              void* context) {
    Job job{task, context, count, {}, 0};
    if (threads <= 1 || count <= 1) {
        work(job);
        return;
    }
    if (Pool* p = pool())
        p->run(threads, job);
    else
        work(job);
}

std::size_t parallelPieceSize() { return parallelParsingForced() ? 1 : defaultPieceSize; }

ForcedParallelParsing::ForcedParallelParsing(unsigned threads) {
    forcedThreads.store(std::max(threads, 1u));
}

ForcedParallelParsing::~ForcedParallelParsing() { forcedThreads.store(0); }

bool parallelParsingForced() { return forcedThreads.load(std::memory_order_relaxed) != 0; }

}  // namespace detail

}  // namespace Orvex
