#ifndef ORVEX_MESH_FACEINDEXMAP_H
#define ORVEX_MESH_FACEINDEXMAP_H

// The per-face positions of one vertex attribute, and AbstractMeshFace, the identity it
// keys them by. Most vertices are in about six faces and use one value for all of them, so
// the map holds only the faces (six inline, then on the heap) until it needs more: the
// positions once one is not 0, and a hash look-up once the faces outgrow a scan (32).
// Entries keep the order the faces first set them in, so results never depend on where
// records were allocated.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>

#include "orvex/mesh/SmallArray.h"

namespace Orvex {
namespace MESH {

/// What every face record is to the vertex attributes: the identity they key their
/// per-face values by. Holds nothing.
class AbstractMeshFace {};

/// For each face that set a value at a vertex, the position of that value in the
/// vertex's value list. Entries stay in the order the faces first set them, so that
/// results do not depend on where records happen to be allocated. Positions are 32 bits
/// wide: a vertex may hold any number of distinct values.
class FaceIndexMap {
  public:
    using value_type = std::pair<AbstractMeshFace const*, std::uint32_t>;

    /// Reads the entries as (face, position) pairs, made on the fly.
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = FaceIndexMap::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = value_type const*;
        using reference = value_type;

        const_iterator() = default;
        value_type operator*() const { return value_type(map_->faces_[k_], map_->at(k_)); }
        /// Points to a copy of the entry, held by the returned object.
        struct Arrow {
            value_type entry;
            value_type const* operator->() const { return &entry; }
        };
        Arrow operator->() const { return Arrow{**this}; }
        const_iterator& operator++() {
            ++k_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator const old = *this;
            ++k_;
            return old;
        }
        bool operator==(const_iterator const& o) const { return k_ == o.k_ && map_ == o.map_; }
        bool operator!=(const_iterator const& o) const { return !(*this == o); }

      private:
        friend class FaceIndexMap;
        const_iterator(FaceIndexMap const* map, std::size_t k) : map_(map), k_(k) {}
        FaceIndexMap const* map_ = nullptr;
        std::size_t k_ = 0;
    };

    std::size_t size() const { return faces_.size(); }
    bool empty() const { return faces_.empty(); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, faces_.size()); }
    /// The entry of `face`, or end().
    const_iterator find(AbstractMeshFace const* face) const {
        return const_iterator(this, position(face));
    }
    std::size_t count(AbstractMeshFace const* face) const { return find(face) != end() ? 1 : 0; }
    /// The position `face` uses, or `missing` when it has no entry.
    std::uint32_t indexOf(AbstractMeshFace const* face, std::uint32_t missing) const {
        std::size_t const k = position(face);
        return k < faces_.size() ? at(k) : missing;
    }
    /// Sets (or replaces) the position of `face`.
    void set(AbstractMeshFace const* face, std::uint32_t index) {
        std::size_t const k = position(face);
        if (k == faces_.size()) {
            faces_.push_back(face);
            if (hasIndices()) extra_->indices.push_back(0);
            if (hasLookup())
                extra_->lookup.emplace(face, k);
            else if (faces_.size() > linearLimit)
                index_();
        }
        if (index != 0 && !hasIndices()) extra().indices.assign(faces_.size(), 0);
        if (hasIndices()) extra_->indices[k] = index;
    }

  private:
    // A vertex has a handful of faces; a fan's centre may have thousands, which a scan
    // per insertion would make quadratic.
    static constexpr std::size_t linearLimit = 32;

    // What few maps need: positions once one is not 0 (most vertices have one value for
    // all their faces), and a look-up once the entries outgrow a scan.
    struct Extra {
        std::vector<std::uint32_t> indices;
        std::unordered_map<AbstractMeshFace const*, std::size_t> lookup;
    };

    bool hasIndices() const { return extra_ && !extra_->indices.empty(); }
    bool hasLookup() const { return extra_ && !extra_->lookup.empty(); }
    Extra& extra() {
        if (!extra_) extra_.reset(new Extra());
        return *extra_;
    }
    std::uint32_t at(std::size_t k) const { return hasIndices() ? extra_->indices[k] : 0; }
    std::size_t position(AbstractMeshFace const* face) const {
        if (hasLookup()) {
            auto it = extra_->lookup.find(face);
            return it == extra_->lookup.end() ? faces_.size() : it->second;
        }
        std::size_t k = 0;
        while (k < faces_.size() && faces_[k] != face) ++k;
        return k;
    }
    void index_() {
        Extra& e = extra();
        e.lookup.clear();
        for (std::size_t k = 0; k < faces_.size(); ++k) e.lookup.emplace(faces_[k], k);
    }

    // A vertex of a triangle mesh is in about six faces: they fit inside.
    SmallArray<AbstractMeshFace const*, 6> faces_;
    std::unique_ptr<Extra> extra_;

  public:
    FaceIndexMap() = default;
    FaceIndexMap(FaceIndexMap const& other)
        : faces_(other.faces_), extra_(other.extra_ ? new Extra(*other.extra_) : nullptr) {}
    FaceIndexMap& operator=(FaceIndexMap const& other) {
        if (this != &other) {
            faces_ = other.faces_;
            extra_.reset(other.extra_ ? new Extra(*other.extra_) : nullptr);
        }
        return *this;
    }
};

}  // namespace MESH
}  // namespace Orvex

#endif
