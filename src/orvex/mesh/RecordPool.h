#ifndef ORVEX_MESH_RECORDPOOL_H
#define ORVEX_MESH_RECORDPOOL_H

// The pool every mesh record is made in. Its trick is in the chunks: the first holds 4
// records, each next one twice the last, up to 8 MiB; a chunk of 2 MiB or more is made
// resident a megabyte at a time just ahead of its first writes (prefault: one madvise call
// on Linux, nothing elsewhere), which costs far less than a fault per page. Contract: a
// record stays where it was made until its pool dies (none is released alone, so pointers
// to records hold for the pool's life); the pool destroys its records in the order it made
// them; a pool is never copied.

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace Orvex {
namespace MESH {

namespace detail {

/// Makes the memory of [begin, begin + bytes) resident ahead of its first writes, where
/// the system can do that in one call; otherwise nothing. Taking a megabyte at once costs
/// far less than a fault per page.
void prefault(void* begin, std::size_t bytes);

/// Records of one kind, allocated in growing chunks and destroyed together: meshes make
/// millions of small records, which one allocation each would double in size. The first
/// chunk is small, since splitting a mesh may make a family of records per triangle.
template <class T>
class RecordPool {
  public:
    RecordPool() = default;
    RecordPool(RecordPool const&) = delete;
    RecordPool& operator=(RecordPool const&) = delete;
    ~RecordPool() {
        for (std::size_t c = 0; c < chunks_.size(); ++c) {
            std::size_t const n = c + 1 == chunks_.size() ? used_ : chunks_[c].second;
            for (std::size_t i = 0; i < n; ++i) chunks_[c].first[i].~T();
            ::operator delete(static_cast<void*>(chunks_[c].first));
        }
    }

    template <class... Args>
    T* make(Args&&... args) {
        if (chunks_.empty() || used_ == chunks_.back().second) {
            constexpr std::size_t most =
                std::max<std::size_t>(64, (std::size_t(8) << 20) / sizeof(T));
            std::size_t const n =
                chunks_.empty() ? 4 : std::min<std::size_t>(2 * chunks_.back().second, most);
            chunks_.emplace_back(static_cast<T*>(::operator new(n * sizeof(T))), n);
            used_ = 0;
            ready_ = 0;
        }
        auto& chunk = chunks_.back();
        if (used_ == ready_ && chunk.second * sizeof(T) >= 2 * window) {
            // Large chunks are made resident a window at a time, just ahead of use.
            ready_ = std::min(chunk.second, used_ + window / sizeof(T));
            prefault(chunk.first + used_, (ready_ - used_) * sizeof(T));
        }
        T* record = new (chunk.first + used_) T(std::forward<Args>(args)...);
        ++used_;
        return record;
    }

  private:
    static constexpr std::size_t window = std::size_t(1) << 20;

    std::vector<std::pair<T*, std::size_t>> chunks_;  // block, capacity
    std::size_t used_ = 0;                            // records in the last block
    std::size_t ready_ = 0;                           // of those, made resident ahead
};

}  // namespace detail

}  // namespace MESH
}  // namespace Orvex

#endif
