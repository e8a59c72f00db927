#include "orvex/x3d/io/detail/LoaderTables.h"

#include <cstring>
#include <functional>
#include <new>
#include <string_view>

#include "orvex/core/SFString.h"

namespace Orvex {
namespace X3D {
namespace detail {

// DEF table

namespace {

std::uint32_t hashName(char const* name) {
    std::size_t h = std::hash<std::string_view>()(std::string_view(name));
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

}  // namespace

std::size_t DefTable::slotOf(char const* name, std::uint32_t hash) const {
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot const& s = slots_[i];
        if (s.name == 0) return i;
        if (s.hash == hash && std::strcmp(names_.data() + s.name - 1, name) == 0) return i;
    }
}

std::uint32_t DefTable::prefetch(SFString const& name) const {
    std::uint32_t const hash = hashName(name.c_str());
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    return hash;
}

X3DNode* DefTable::find(SFString const& name) const {
    if (slots_.empty()) return nullptr;
    char const* text = name.c_str();
    Slot const& s = slots_[slotOf(text, hashName(text))];
    return s.name == 0 ? nullptr : s.node;
}

void DefTable::set(SFString const& name, X3DNode* node) { set(name, hashName(name.c_str()), node); }

void DefTable::set(SFString const& name, std::uint32_t hash, X3DNode* node) {
    // At most three quarters full, so that every probe ends at an empty slot soon.
    if (4 * (size_ + 1) > 3 * slots_.size()) grow();
    char const* text = name.c_str();
    Slot& s = slots_[slotOf(text, hash)];
    if (s.name == 0) {
        // Offsets are 32 bits wide; that many bytes of names would not fit in memory anyway.
        std::size_t length = std::strlen(text);
        if (names_.size() + length + 1 >= UINT32_MAX) throw std::bad_alloc();
        s.hash = hash;
        s.name = static_cast<std::uint32_t>(names_.size() + 1);
        names_.append(text, length + 1);
        ++size_;
    }
    s.node = node;
}

void DefTable::grow() {
    std::vector<Slot> bigger(slots_.empty() ? 64 : 2 * slots_.size(), Slot{0, 0, nullptr});
    std::size_t mask = bigger.size() - 1;
    for (Slot const& s : slots_) {
        if (s.name == 0) continue;
        std::size_t i = s.hash & mask;
        while (bigger[i].name != 0) i = (i + 1) & mask;
        bigger[i] = s;
    }
    slots_.swap(bigger);
}

void DefTable::clear() {
    std::vector<Slot>().swap(slots_);
    std::string().swap(names_);
    size_ = 0;
}

// Open nodes

std::size_t NodeSet::home(X3DNode const* node) const {
    // Fibonacci hashing: the high bits of the product mix every bit of the address.
    std::uint64_t h =
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node)) * 0x9e3779b97f4a7c15ull;
    return static_cast<std::size_t>(h >> 32) & (slots_.size() - 1);
}

std::size_t NodeSet::slotOf(X3DNode const* node) const {
    std::size_t mask = slots_.size() - 1;
    std::size_t i = home(node);
    while (slots_[i] != nullptr && slots_[i] != node) i = (i + 1) & mask;
    return i;
}

bool NodeSet::contains(X3DNode const* node) const {
    return !slots_.empty() && slots_[slotOf(node)] == node;
}

void NodeSet::insert(X3DNode* node) {
    // At most half full, so that probes stay short.
    if (2 * (size_ + 1) > slots_.size()) {
        std::vector<X3DNode*> old(slots_.empty() ? 64 : 2 * slots_.size(), nullptr);
        old.swap(slots_);
        for (X3DNode* n : old)
            if (n) slots_[slotOf(n)] = n;
    }
    slots_[slotOf(node)] = node;
    ++size_;
}

void NodeSet::erase(X3DNode const* node) {
    if (slots_.empty()) return;
    std::size_t mask = slots_.size() - 1;
    std::size_t i = slotOf(node);
    if (slots_[i] == nullptr) return;
    // Shift the rest of the probe run back, so that no later node becomes unreachable.
    for (std::size_t j = (i + 1) & mask; slots_[j] != nullptr; j = (j + 1) & mask) {
        std::size_t k = home(slots_[j]);
        bool stays = i < j ? (i < k && k <= j) : (i < k || k <= j);
        if (!stays) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = nullptr;
    --size_;
}

void NodeSet::clear() {
    std::vector<X3DNode*>().swap(slots_);
    size_ = 0;
}

std::size_t ReferenceCounts::slotOf(X3DNode const* parent, X3DNode const* child) const {
    std::uint64_t key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(parent)) ^
                        (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(child)) *
                         0x9e3779b97f4a7c15ULL);
    key ^= key >> 29;
    key *= 0xbf58476d1ce4e5b9ULL;
    key ^= key >> 32;
    std::size_t const mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(key) & mask;
    while (slots_[i].parent && (slots_[i].parent != parent || slots_[i].child != child))
        i = (i + 1) & mask;
    return i;
}

std::size_t ReferenceCounts::count(X3DNode const* parent, X3DNode const* child) {
    // At most half full, so that probes stay short.
    if (2 * (size_ + 1) > slots_.size()) {
        std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size(), Slot{nullptr, nullptr, 0});
        old.swap(slots_);
        for (Slot const& s : old)
            if (s.parent) slots_[slotOf(s.parent, s.child)] = s;
    }
    Slot& slot = slots_[slotOf(parent, child)];
    if (!slot.parent) {
        slot = Slot{parent, child, 0};
        ++size_;
    }
    return slot.count++;
}

void ReferenceCounts::clear() {
    std::vector<Slot>().swap(slots_);
    size_ = 0;
}

}  // namespace detail
}  // namespace X3D
}  // namespace Orvex
