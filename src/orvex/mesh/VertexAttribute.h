#ifndef ORVEX_MESH_VERTEXATTRIBUTE_H
#define ORVEX_MESH_VERTEXATTRIBUTE_H

// The storage of one vertex attribute (the normals, colours or texture coordinates a
// vertex takes in each of its faces), in one word tagged by its low bit:
// - 0: no entries;
// - an owned Block: the distinct values and the position each face uses (FaceIndexMap);
// - a FaceSource with the low bit set: every face of the vertex uses the null value, and
//   the vertex's own face array stands for the entries, so that a vertex copied from a mesh
//   without the attribute costs no entry per face.
// The entries of the last form are made when first asked for, by const functions too (the
// word is mutable); the functions that may need them take the record holding the
// attribute, through which the FaceSource finds the vertex's face array. The holder makes
// them before its face array changes. Copies go through assign() with the source's record,
// for the same reason. Distinct values are found by exact comparison (past 32 values, by a
// hash of their bits); the null value is told by its bits, so -0 is a value of its own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "orvex/mesh/FaceIndexMap.h"

namespace Orvex {
namespace MESH {

namespace detail {

/// True when two values hold the same bits, so that -0 is a value of its own and not the
/// null value. The attribute values are plain runs of floats.
template <class Value>
bool sameBits(Value const& a, Value const& b) {
    static_assert(sizeof(Value) % sizeof(std::uint32_t) == 0, "a run of 32-bit floats");
    constexpr std::size_t n = sizeof(Value) / sizeof(std::uint32_t);
    std::uint32_t x[n], y[n];
    std::memcpy(x, &a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    return std::equal(x, x + n, y);
}

/// Lists the faces of the vertex record that holds a given attribute record, in the order
/// of the vertex's face array. One static instance per vertex and record type.
class FaceSource {
  public:
    virtual void listFaces(void const* record, std::vector<AbstractMeshFace const*>& out) const = 0;

  protected:
    ~FaceSource() = default;
};

/// One attribute of a vertex: distinct values (exact comparison) and the position each
/// face uses. Stored only once a value is added, since most vertices carry few
/// attributes. A vertex whose every face uses the null value may instead refer to its own
/// face array (through a FaceSource) rather than hold an entry per face; the entries are
/// made when first asked for, or before the vertex's faces change. The functions that may
/// need them take the record holding this attribute.
template <class Value, class List>
class VertexAttribute {
  public:
    VertexAttribute() = default;
    VertexAttribute(VertexAttribute const& other, void const* otherRecord) {
        assign(other, otherRecord);
    }
    VertexAttribute(VertexAttribute const&) = delete;
    VertexAttribute& operator=(VertexAttribute const&) = delete;
    ~VertexAttribute() { delete block(); }

    void assign(VertexAttribute const& other, void const* otherRecord) {
        if (this == &other) return;
        Block* copy = nullptr;
        if (Block const* b = other.entries(otherRecord)) copy = new Block(*b);
        delete block();
        word_ = reinterpret_cast<std::uintptr_t>(copy);
    }

    void add(Value const& value, AbstractMeshFace const* face, void const* record) {
        bool const null = sameBits(value, Value::null);
        entries(record);
        Block* b = block();
        if (!b) {
            b = new Block();
            word_ = reinterpret_cast<std::uintptr_t>(b);
        }
        if (!b->valued) {
            if (null) {
                b->index.set(face, 0);
                return;
            }
            b->valued = true;
            // Faces that set the null value so far keep position 0.
            if (!b->index.empty()) b->values.list.push_back(Value::null);
        }
        b->index.set(face, static_cast<std::uint32_t>(b->values.find(value)));
    }
    Value const& get(AbstractMeshFace const* face, Value const& null) const {
        Block const* b = block();
        if (!b) return null;  // no entries, or the null value for every face
        List const& list = b->valued ? b->values.list : nullValues();
        std::uint32_t const k = b->index.indexOf(face, UINT32_MAX);
        return k < list.size() ? list[k] : null;
    }
    List const& values() const {
        if (source()) return nullValues();
        Block const* b = block();
        if (!b) return emptyValues();
        return b->valued ? b->values.list : nullValues();
    }
    FaceIndexMap const& index(void const* record) const {
        Block const* b = entries(record);
        return b ? b->index : emptyIndex();
    }
    /// Whether a value other than the null value was ever added.
    bool hasValues() const {
        Block const* b = block();
        return b && b->valued;
    }
    /// Every face of the holding vertex uses the null value, as if each had added it in
    /// the order of the vertex's face array; the entries so far are dropped.
    void nullForEveryFace(FaceSource const& faces) {
        delete block();
        word_ = reinterpret_cast<std::uintptr_t>(&faces) | 1u;
    }
    void swap(VertexAttribute& other) { std::swap(word_, other.word_); }
    /// Whether adding, for each of `faces` in order, the value that face uses here would
    /// make exactly these entries and values: one entry per distinct face in that order,
    /// values numbered in the order the entries first use them, none unused.
    template <class Faces>
    bool isAsAdded(Faces const& faces) const {
        Block const* b = block();
        if (!b || !b->valued) return false;
        FaceIndexMap const& index = b->index;
        auto entry = index.begin();
        std::size_t taken = 0;
        std::int64_t highest = -1;
        for (AbstractMeshFace const* f : faces) {
            if (entry != index.end() && entry->first == f) {
                auto const position = static_cast<std::int64_t>(entry->second);
                if (position > highest + 1) return false;
                highest = std::max(highest, position);
                ++entry;
                ++taken;
                continue;
            }
            // Otherwise a face met before (one using the vertex twice) or a mismatch.
            bool before = false;
            for (auto e = index.begin(); !before && e != entry; ++e) before = e->first == f;
            if (!before) return false;
        }
        return taken == index.size() &&
               static_cast<std::int64_t>(b->values.list.size()) == highest + 1;
    }
    /// Makes the entries of a vertex that refers to its face array.
    void settle(void const* record) const { entries(record); }
    /// The entries adding, for each of `faces` in order, the value that face uses here
    /// (null when none) would make; each face keeps its value. Without any value but
    /// null, the vertex's face array (`source`) stands for the entries.
    template <class Faces>
    void settleAsAdded(Faces const& faces, FaceSource const& source, void const* record) {
        if (!hasValues()) {
            if (faces.begin() != faces.end()) {
                nullForEveryFace(source);
            } else {
                delete block();
                word_ = 0;
            }
            return;
        }
        if (isAsAdded(faces)) return;
        VertexAttribute fresh;
        for (AbstractMeshFace const* f : faces) fresh.add(get(f, Value::null), f, record);
        swap(fresh);
    }

  private:
    struct Values {
        List list;
        // Past a few dozen values, the first position of each value by its bits.
        std::unique_ptr<std::unordered_map<std::string, std::uint32_t>> positions;

        Values() = default;
        Values(Values const& other) : list(other.list) {
            if (other.positions)
                positions.reset(
                    new std::unordered_map<std::string, std::uint32_t>(*other.positions));
        }
        Values& operator=(Values const&) = delete;

        /// The position of the first value equal to `value` (exact comparison), appended
        /// when there is none.
        std::size_t find(Value const& value) {
            constexpr std::size_t linearLimit = 32;
            if (list.size() <= linearLimit) {
                std::size_t k = 0;
                while (k < list.size() && !(list[k] == value)) ++k;
                if (k == list.size()) list.push_back(value);
                if (list.size() > linearLimit) {
                    positions.reset(new std::unordered_map<std::string, std::uint32_t>());
                    for (std::size_t i = 0; i < list.size(); ++i) remember(i);
                }
                return k;
            }
            std::string key;
            if (keyOf(value, key)) {
                auto it = positions->find(key);
                if (it != positions->end()) return it->second;
            }
            list.push_back(value);
            remember(list.size() - 1);
            return list.size() - 1;
        }
        void remember(std::size_t i) {
            std::string key;
            if (keyOf(list[i], key)) positions->emplace(key, static_cast<std::uint32_t>(i));
        }
        /// The bits of the value's floats with -0 as 0, so that equal values share a key;
        /// false for a value with a NaN, which equals nothing.
        static bool keyOf(Value const& value, std::string& key) {
            constexpr std::size_t n = sizeof(Value) / sizeof(float);
            float f[n];
            std::memcpy(f, &value, sizeof f);
            for (float& x : f) {
                if (x != x) return false;
                if (x == 0.0f) x = 0.0f;
            }
            key.assign(reinterpret_cast<char const*>(f), sizeof f);
            return true;
        }
    };
    struct Block {
        FaceIndexMap index;
        // Unused while the only value is the null value, which is then not stored: vertices
        // copied from a mesh without this attribute get it for every face.
        Values values;
        bool valued = false;

        Block() = default;
        Block(Block const& other)
            : index(other.index), values(other.values), valued(other.valued) {}
        Block& operator=(Block const&) = delete;
    };
    Block* block() const { return (word_ & 1u) ? nullptr : reinterpret_cast<Block*>(word_); }
    FaceSource const* source() const {
        return (word_ & 1u) ? reinterpret_cast<FaceSource const*>(word_ & ~std::uintptr_t(1))
                            : nullptr;
    }
    /// The entries, made first when the vertex refers to its face array.
    Block* entries(void const* record) const {
        if (FaceSource const* faces = source()) {
            std::vector<AbstractMeshFace const*> list;
            faces->listFaces(record, list);
            auto* b = new Block();
            for (AbstractMeshFace const* f : list) b->index.set(f, 0);
            word_ = reinterpret_cast<std::uintptr_t>(b);
        }
        return block();
    }
    static List const& nullValues() {
        static List const one = [] {
            List list;
            list.push_back(Value::null);
            return list;
        }();
        return one;
    }
    static List const& emptyValues() {
        static List const empty;
        return empty;
    }
    static FaceIndexMap const& emptyIndex() {
        static FaceIndexMap const empty{};
        return empty;
    }

    // An owned Block, or a FaceSource with the low bit set.
    mutable std::uintptr_t word_ = 0;
};

}  // namespace detail

}  // namespace MESH
}  // namespace Orvex

#endif
