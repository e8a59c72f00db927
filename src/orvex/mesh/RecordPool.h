#ifndef ORVEX_MESH_RECORDPOOL_H
#define ORVEX_MESH_RECORDPOOL_H

// The pool every mesh record is made in. Its trick is in the chunks: the first holds 4
// records (or as many as reserved before the first record), each next one twice the
// last, up to 8 MiB; a chunk of 2 MiB or more is made
// resident a megabyte at a time just ahead of its first writes (prefault: one madvise call
// on Linux, nothing elsewhere), which costs far less than a fault per page. Contract: a
// record stays where it was made until its pool dies (none is released alone, so pointers
// to records hold for the pool's life); the pool destroys its records in the order it made
// them; a pool is never copied.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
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
        std::size_t const count = chunkCount();
        for (std::size_t c = 0; c < count; ++c) {
            Chunk const& chunk = c == 0 ? first_ : (*more_)[c - 1];
            std::size_t const n = c + 1 == count ? used_ : chunk.capacity;
            for (std::size_t i = 0; i < n; ++i) chunk.block[i].~T();
            ::operator delete(static_cast<void*>(chunk.block));
        }
    }

    template <class... Args>
    T* make(Args&&... args) {
        if (!first_.block) {
            first_ = newChunk(firstSize_);
        } else if (used_ == last().capacity) {
            constexpr std::size_t most =
                std::max<std::size_t>(64, (std::size_t(8) << 20) / sizeof(T));
            std::size_t const n = std::min<std::size_t>(2 * last().capacity, most);
            if (!more_) more_.reset(new std::vector<Chunk>());
            more_->push_back(newChunk(n));
        }
        Chunk const& chunk = last();
        if (used_ == ready_ && chunk.capacity * sizeof(T) >= 2 * window) {
            // Large chunks are made resident a window at a time, just ahead of use.
            ready_ = static_cast<std::uint32_t>(
                std::min<std::size_t>(chunk.capacity, used_ + window / sizeof(T)));
            prefault(chunk.block + used_, (ready_ - used_) * sizeof(T));
        }
        T* record = new (chunk.block + used_) T(std::forward<Args>(args)...);
        ++used_;
        return record;
    }

    /// Makes the first chunk hold `n` records (at least one), when no record was made
    /// yet: a piece of a split whose size is known takes no more than it needs.
    void reserve(std::size_t n) {
        std::size_t const most = UINT32_MAX;
        if (!first_.block)
            firstSize_ = static_cast<std::uint32_t>(std::min(std::max<std::size_t>(n, 1), most));
    }

  private:
    static constexpr std::size_t window = std::size_t(1) << 20;

    struct Chunk {
        T* block = nullptr;
        std::size_t capacity = 0;
    };

    Chunk newChunk(std::size_t n) {
        used_ = 0;
        ready_ = 0;
        return {static_cast<T*>(::operator new(n * sizeof(T))), n};
    }
    std::size_t chunkCount() const { return first_.block ? 1 + (more_ ? more_->size() : 0) : 0; }
    Chunk const& last() const { return more_ && !more_->empty() ? more_->back() : first_; }

    // The first chunk is held here and the others in a list made for the second: a family
    // of records per triangle makes one chunk of each kind and no list. Counts within a
    // chunk are 32-bit (a reserved first chunk is held below 2^32 records, later ones at
    // 8 MiB), which keeps a pool at 40 bytes.
    Chunk first_;
    std::unique_ptr<std::vector<Chunk>> more_;
    std::uint32_t firstSize_ = 4;  // records of the first chunk
    std::uint32_t used_ = 0;       // records in the last chunk
    std::uint32_t ready_ = 0;      // of those, made resident ahead
};

}  // namespace detail

}  // namespace MESH
}  // namespace Orvex

#endif
