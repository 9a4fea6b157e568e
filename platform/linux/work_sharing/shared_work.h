// Work cut into chunks that several threads may run at once, and the
// threads that may take a share of it. A big directory's reading, sorting
// and short names go through it; the read-ahead's helpers join in.
#pragma once

#include <stddef.h>

#include <atomic>
#include <utility>

namespace dos::host {

// Work cut into chunks: each thread takes the next chunk from a counter
// until none is left.
class SharedWork {
  public:
    virtual ~SharedWork() = default;
    SharedWork(const SharedWork&) = delete;
    SharedWork& operator=(const SharedWork&) = delete;

    // Runs chunks on the calling thread until none is left to take.
    void run_chunks(bool owner);
    bool chunks_left() const { return next_.load(std::memory_order_relaxed) < chunks_; }
    // Waits until every chunk taken has been run to its end.
    void wait_finished();
    // True once a thread other than the owner has run a chunk.
    bool was_shared() const { return shared_.load(std::memory_order_relaxed); }

    // Threads other than the owner inside it: kept, under its own lock,
    // by the WorkSharing that posted the work.
    int users = 0;

  protected:
    SharedWork(size_t count, size_t chunk);
    virtual void run_range(size_t begin, size_t end) noexcept = 0;

  private:
    size_t count_;
    size_t chunk_;
    size_t chunks_;
    std::atomic<size_t> next_{0};
    std::atomic<size_t> finished_{0};
    std::atomic<bool> shared_{false};
};

// Threads that may take a share of a big directory's work.
class WorkSharing {
  public:
    virtual ~WorkSharing() = default;
    // Offers `work` to whichever helpers are free, and returns at once:
    // the caller goes on with other things meanwhile, and must finish it.
    virtual void post(SharedWork& work) = 0;
    // Runs what is left of posted `work` on the calling thread; returns
    // when every chunk has been run and no helper is inside it any more.
    virtual void finish(SharedWork& work) = 0;
    // Runs `work` on the calling thread and on whichever helpers are free
    // to join; returns when every chunk has been run.
    void share(SharedWork& work)
    {
        post(work);
        finish(work);
    }
};

// Runs `range(begin, end)` over [0, count) in chunks of `chunk`, shared
// through `sharing` (may be null: then on this thread alone). `range`
// must not throw. True when another thread ran a chunk.
template <typename Range>
bool share_ranges(WorkSharing* sharing, size_t count, size_t chunk, Range&& range)
{
    class Ranges : public SharedWork {
      public:
        Ranges(size_t n, size_t c, Range& r) : SharedWork(n, c), range_(r) {}

      protected:
        void run_range(size_t begin, size_t end) noexcept override { range_(begin, end); }

      private:
        Range& range_;
    } work(count, chunk, range);
    if (sharing) {
        sharing->share(work);
    } else {
        work.run_chunks(true);
    }
    return work.was_shared();
}

}  // namespace dos::host
