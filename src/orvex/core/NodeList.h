#ifndef ORVEX_CORE_NODELIST_H
#define ORVEX_CORE_NODELIST_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

namespace Orvex {
namespace detail {

/// Storage of parent lists and children fields, `T` a node pointer type. Nearly every node
/// has one parent and most grouping nodes of real files one child, so the first entry
/// lives inside the owner (no allocation). Releasing a graph unlinks children and parents
/// front first, so the first entry is dropped in constant time.
template <class T>
class NodeList {
    static_assert(std::is_pointer<T>::value, "a list of node pointers");

  public:
    using const_iterator = T const*;
    using Const = typename std::remove_pointer<T>::type const*;

    NodeList() = default;
    NodeList(NodeList const& other) {
        for (T node : other) push_back(node);
    }
    NodeList& operator=(NodeList const& other) {
        if (this == &other) return *this;
        release();
        for (T node : other) push_back(node);
        return *this;
    }
    ~NodeList() { release(); }

    const_iterator begin() const { return data() + head_; }
    const_iterator end() const { return data() + end_; }
    std::size_t size() const { return end_ - head_; }
    bool empty() const { return end_ == head_; }
    std::vector<T> toList() const { return std::vector<T>(begin(), end()); }

    void push_back(T node) {
        if (end_ == capacity_) {
            // Sizes are 32 bits wide; that many entries would not fit in memory anyway.
            if (capacity_ > UINT32_MAX / 2) throw std::bad_alloc();
            reallocate(capacity_ == 1 ? 4 : 2 * capacity_);
        }
        data()[end_++] = node;
    }

    /// Erases the first entry that is `node`; false when there is none.
    bool eraseFirst(Const node) {
        T* first = data() + head_;
        T* last = data() + end_;
        T* found = std::find(first, last, node);
        if (found == last) return false;
        if (found != first) {
            std::copy(found + 1, last, found);
            --end_;
        } else if (++head_ == end_) {
            head_ = end_ = 0;
        } else if (head_ > 32 && head_ > size()) {
            // Give the dropped front back once it outweighs what is left.
            reallocate(capacity_ / 2);
        }
        return true;
    }

  private:
    T const* data() const { return capacity_ > 1 ? many_ : &one_; }
    T* data() { return capacity_ > 1 ? many_ : &one_; }

    /// Moves the live entries to the front of a new block of `capacity` (> 1) entries.
    void reallocate(std::uint32_t capacity) {
        T* block = new T[capacity];
        std::uint32_t n = static_cast<std::uint32_t>(std::copy(begin(), end(), block) - block);
        if (capacity_ > 1) delete[] many_;
        many_ = block;
        capacity_ = capacity;
        head_ = 0;
        end_ = n;
    }
    void release() {
        if (capacity_ > 1) delete[] many_;
        one_ = nullptr;
        head_ = end_ = 0;
        capacity_ = 1;
    }

    union {
        T one_ = nullptr;  // while capacity_ is 1
        T* many_;
    };
    std::uint32_t head_ = 0;  // entries before it are dropped
    std::uint32_t end_ = 0;
    std::uint32_t capacity_ = 1;
};

}  // namespace detail
}  // namespace Orvex

#endif
