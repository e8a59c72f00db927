#ifndef ORVEX_X3D_IO_DETAIL_LOADERTABLES_H
#define ORVEX_X3D_IO_DETAIL_LOADERTABLES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvex {

class SFString;

namespace X3D {

class X3DNode;

namespace detail {

/// DEF names to nodes for one document, names equal as ltSFString orders them (as
/// zero-terminated strings). Files name tens of thousands of nodes: one open-addressing
/// array of small slots, the names packed one after the other in one buffer, so that
/// a lookup touches one slot and, on a hash match only, one name.
class DefTable {
  public:
    X3DNode* find(SFString const& name) const;
    /// Starts loading the slot of `name` into the cache, ahead of `set`; returns the
    /// name's hash for it.
    std::uint32_t prefetch(SFString const& name) const;
    /// Stores `node` (not null) under `name`, replacing an earlier node of that name.
    void set(SFString const& name, X3DNode* node);
    /// The same with the hash that `prefetch` returned for `name`.
    void set(SFString const& name, std::uint32_t hash, X3DNode* node);
    /// Forgets every name and releases the storage.
    void clear();

  private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t name;  // 0: empty; else the name's offset in names_ + 1
        X3DNode* node;
    };
    /// The slot that holds `name`, or the empty slot where it would go.
    std::size_t slotOf(char const* name, std::uint32_t hash) const;
    void grow();

    std::vector<Slot> slots_;
    std::string names_;  // each name followed by its terminating zero
    std::size_t size_ = 0;
};

/// The nodes of the open elements, for the cycle check of USE. A node is open at most
/// once, since a USE of an open node is refused. Open addressing over one array, so
/// that opening and closing an element allocates nothing.
class NodeSet {
  public:
    bool contains(X3DNode const* node) const;
    /// Adds `node` (not null, not contained).
    void insert(X3DNode* node);
    /// Removes `node` when contained.
    void erase(X3DNode const* node);
    /// Forgets every node and releases the storage.
    void clear();

  private:
    std::size_t home(X3DNode const* node) const;
    /// The slot that holds `node`, or the empty slot where it would go.
    std::size_t slotOf(X3DNode const* node) const;

    std::vector<X3DNode*> slots_;  // null: empty
    std::size_t size_ = 0;
};

/// How many references (USE) each parent node has made to each node so far, for one
/// document: a lossless load stores the containerField of a reference only when it names
/// one, under the reference's number among the parent's references to that node.
class ReferenceCounts {
  public:
    /// The number of `parent`'s references to `child` counted before this one, which is
    /// counted.
    std::size_t count(X3DNode const* parent, X3DNode const* child);
    /// Forgets every count and releases the storage.
    void clear();

  private:
    struct Slot {
        X3DNode const* parent;  // null: empty
        X3DNode const* child;
        std::size_t count;
    };
    std::size_t slotOf(X3DNode const* parent, X3DNode const* child) const;

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

}  // namespace detail
}  // namespace X3D
}  // namespace Orvex

#endif
