#ifndef ORVEX_MESH_SMALLARRAY_H
#define ORVEX_MESH_SMALLARRAY_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

namespace Orvex {
namespace MESH {

/// A dynamic array of pointers that keeps its first `N` entries inside itself. Mesh
/// records hold millions of short arrays (the faces along an edge, the edges of a
/// triangle), so the common sizes cost no allocation. Reads like a std::vector and
/// converts to one.
template <class T, unsigned N = 1>
class SmallArray {
    static_assert(std::is_pointer<T>::value, "an array of record pointers");
    static_assert(N >= 1, "at least one entry inside");

  public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = T const*;

    SmallArray() = default;
    SmallArray(SmallArray const& other) { assign(other.begin(), other.end()); }
    SmallArray& operator=(SmallArray const& other) {
        if (this != &other) {
            clear();
            assign(other.begin(), other.end());
        }
        return *this;
    }
    ~SmallArray() {
        if (capacity_ > N) delete[] many_;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return capacity_ > N ? many_ : one_; }
    T const* data() const { return capacity_ > N ? many_ : one_; }
    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }
    T& operator[](std::size_t i) { return data()[i]; }
    T const& operator[](std::size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    T const& front() const { return data()[0]; }
    T& back() { return data()[size_ - 1]; }
    T const& back() const { return data()[size_ - 1]; }
    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    void push_back(T value) {
        if (size_ == capacity_) grow();
        data()[size_++] = value;
    }
    /// Removes every entry equal to `value`; the others keep their order.
    void eraseAll(T value) {
        size_ = static_cast<std::uint32_t>(std::remove(begin(), end(), value) - begin());
    }
    /// Empties the array and gives back its block.
    void clear() {
        if (capacity_ > N) delete[] many_;
        capacity_ = N;
        size_ = 0;
    }

  private:
    void assign(const_iterator first, const_iterator last) {
        for (; first != last; ++first) push_back(*first);
    }
    void grow() {
        if (capacity_ > UINT32_MAX / 2) throw std::bad_alloc();
        std::uint32_t const capacity = capacity_ < 4 ? 4 : 2 * capacity_;
        T* block = new T[capacity];
        std::copy(begin(), end(), block);
        if (capacity_ > N) delete[] many_;
        many_ = block;
        capacity_ = capacity;
    }

    union {
        T one_[N] = {};  // while capacity_ is N
        T* many_;
    };
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = N;
};

}  // namespace MESH
}  // namespace Orvex

#endif
