#ifndef ORVEX_MESH_SMALLARRAY_H
#define ORVEX_MESH_SMALLARRAY_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Orvex {
namespace MESH {

namespace detail {

/// What both forms of SmallArray read through their data() and size(): a std::vector's
/// reading interface, and a conversion to one.
template <class Array, class T>
class ArrayReading {
  public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = T const*;

    bool empty() const { return self().size() == 0; }
    iterator begin() { return self().data(); }
    iterator end() { return self().data() + self().size(); }
    const_iterator begin() const { return self().data(); }
    const_iterator end() const { return self().data() + self().size(); }
    T& operator[](std::size_t i) { return self().data()[i]; }
    T const& operator[](std::size_t i) const { return self().data()[i]; }
    T& front() { return self().data()[0]; }
    T const& front() const { return self().data()[0]; }
    T& back() { return self().data()[self().size() - 1]; }
    T const& back() const { return self().data()[self().size() - 1]; }
    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

  private:
    Array& self() { return static_cast<Array&>(*this); }
    Array const& self() const { return static_cast<Array const&>(*this); }
};

}  // namespace detail

/// A dynamic array of pointers that keeps its first `N` entries inside itself. Mesh
/// records hold millions of short arrays (the faces along an edge, the edges of a
/// triangle), so the common sizes cost no allocation. Reads like a std::vector and
/// converts to one.
template <class T, unsigned N = 1>
class SmallArray : public detail::ArrayReading<SmallArray<T, N>, T> {
    static_assert(std::is_pointer<T>::value, "an array of record pointers");
    static_assert(N >= 1, "at least one entry inside");

  public:
    using typename detail::ArrayReading<SmallArray, T>::const_iterator;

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
    T* data() { return capacity_ > N ? many_ : one_; }
    T const* data() const { return capacity_ > N ? many_ : one_; }

    void push_back(T value) {
        if (size_ == capacity_) grow();
        data()[size_++] = value;
    }
    /// Removes every entry equal to `value`; the others keep their order.
    void eraseAll(T value) {
        size_ = static_cast<std::uint32_t>(std::remove(this->begin(), this->end(), value) -
                                           this->begin());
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
        std::copy(this->begin(), this->end(), block);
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

/// The one-entry form, a single word: empty (null), the entry itself, or a tagged pointer
/// to a block holding the entries. The faces along one side of an edge are almost always
/// exactly one, and a mesh has millions of edges.
template <class T>
class SmallArray<T, 1> : public detail::ArrayReading<SmallArray<T, 1>, T> {
    static_assert(std::is_pointer<T>::value, "an array of record pointers");

  public:
    using typename detail::ArrayReading<SmallArray, T>::const_iterator;

    SmallArray() = default;
    SmallArray(SmallArray const& other) { assign(other.begin(), other.end()); }
    SmallArray& operator=(SmallArray const& other) {
        if (this != &other) {
            SmallArray copy(other);
            std::swap(word_, copy.word_);
        }
        return *this;
    }
    ~SmallArray() { clear(); }

    std::size_t size() const {
        if (Block* b = block()) return b->size;
        return word_ ? 1 : 0;
    }
    T* data() { return block() ? block()->entries() : &word_; }
    T const* data() const { return block() ? block()->entries() : &word_; }

    void push_back(T value) {
        Block* b = block();
        if (!b && !word_ && inlineable(value)) {
            word_ = value;
            return;
        }
        if (!b || b->size == b->capacity) b = grow();
        b->entries()[b->size++] = value;
    }
    /// Removes every entry equal to `value`; the others keep their order.
    void eraseAll(T value) {
        if (Block* b = block())
            b->size = static_cast<std::uint32_t>(std::remove(this->begin(), this->end(), value) -
                                                 this->begin());
        else if (word_ == value)
            word_ = nullptr;
    }
    /// Empties the array and gives back its block.
    void clear() {
        if (Block* b = block()) ::operator delete(static_cast<void*>(b));
        word_ = nullptr;
    }

  private:
    struct Block {
        std::uint32_t size;
        std::uint32_t capacity;
        T* entries() { return reinterpret_cast<T*>(this + 1); }
    };
    static_assert(sizeof(Block) % alignof(T) == 0, "entries follow the header");

    // An entry is kept in the word itself unless it is null or has its low bit set, which
    // marks a block.
    static bool inlineable(T value) {
        return value && (reinterpret_cast<std::uintptr_t>(value) & 1u) == 0;
    }
    Block* block() const {
        auto const bits = reinterpret_cast<std::uintptr_t>(word_);
        return (bits & 1u) ? reinterpret_cast<Block*>(bits & ~std::uintptr_t(1)) : nullptr;
    }
    Block* grow() {
        Block* old = block();
        std::uint32_t const size = old ? old->size : (word_ ? 1 : 0);
        std::uint32_t const capacity = old ? 2 * old->capacity : 4;
        if (old && old->capacity > UINT32_MAX / 2) throw std::bad_alloc();
        constexpr std::size_t entry = sizeof(std::uintptr_t);  // entries are pointers
        void* memory = ::operator new(sizeof(Block) + capacity * entry);
        auto* b = new (memory) Block{size, capacity};
        if (old) {
            std::copy(old->entries(), old->entries() + size, b->entries());
            ::operator delete(static_cast<void*>(old));
        } else if (size == 1) {
            b->entries()[0] = word_;
        }
        word_ = reinterpret_cast<T>(reinterpret_cast<std::uintptr_t>(b) | 1u);
        return b;
    }
    void assign(const_iterator first, const_iterator last) {
        for (; first != last; ++first) push_back(*first);
    }

    T word_ = nullptr;
};

}  // namespace MESH
}  // namespace Orvex

#endif
