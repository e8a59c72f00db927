#ifndef ORVEX_MESH_MESHDATA_H
#define ORVEX_MESH_MESHDATA_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "orvex/core/MFTypes.h"
#include "orvex/core/SFTypes.h"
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

/// The position of a vertex.
class VertexPointData {
  public:
    SFPoint3f const& getPoint() const { return point_; }
    void setPoint(SFPoint3f const& point) { point_ = point; }

  private:
    SFPoint3f point_;
};

/// The normals a vertex takes in each of its faces: one shared value is a normal per
/// vertex, several values are normals per face and vertex.
class VertexNormalData {
  public:
    /// Makes `normal` the value `face` uses here (stored once among equal values).
    void addNormal(SFVec3f const& normal, AbstractMeshFace const* face) {
        normals_.add(normal, face, this);
    }
    /// The value `face` uses here, or SFVec3f::null when it set none.
    SFVec3f const& getNormal(AbstractMeshFace const* face) const {
        return normals_.get(face, SFVec3f::null);
    }
    MFVec3f const& getNormals() const { return normals_.values(); }
    FaceIndexMap const& getNormalIndices() const { return normals_.index(this); }

    VertexNormalData() = default;
    VertexNormalData(VertexNormalData const& other) : normals_(other.normals_, &other) {}
    VertexNormalData& operator=(VertexNormalData const& other) {
        normals_.assign(other.normals_, &other);
        return *this;
    }
    /// The attribute itself, for the library's own copying of meshes.
    detail::VertexAttribute<SFVec3f, MFVec3f>& normalAttribute() { return normals_; }
    detail::VertexAttribute<SFVec3f, MFVec3f> const& normalAttribute() const { return normals_; }

  private:
    detail::VertexAttribute<SFVec3f, MFVec3f> normals_;
};

/// The colours a vertex takes in each of its faces (as VertexNormalData).
class VertexColorData {
  public:
    void addColor(SFColorRGBA const& color, AbstractMeshFace const* face) {
        colors_.add(color, face, this);
    }
    /// The value `face` uses here, or SFColorRGBA::null.
    SFColorRGBA const& getColor(AbstractMeshFace const* face) const {
        return colors_.get(face, SFColorRGBA::null);
    }
    MFColorRGBA const& getColors() const { return colors_.values(); }
    FaceIndexMap const& getColorIndices() const { return colors_.index(this); }

    VertexColorData() = default;
    VertexColorData(VertexColorData const& other) : colors_(other.colors_, &other) {}
    VertexColorData& operator=(VertexColorData const& other) {
        colors_.assign(other.colors_, &other);
        return *this;
    }
    /// The attribute itself, for the library's own copying of meshes.
    detail::VertexAttribute<SFColorRGBA, MFColorRGBA>& colorAttribute() { return colors_; }
    detail::VertexAttribute<SFColorRGBA, MFColorRGBA> const& colorAttribute() const {
        return colors_;
    }

  private:
    detail::VertexAttribute<SFColorRGBA, MFColorRGBA> colors_;
};

/// The texture coordinates a vertex takes in each of its faces (as VertexNormalData).
class VertexTexCoordData {
  public:
    void addTexCoord(SFVec2f const& texCoord, AbstractMeshFace const* face) {
        texCoords_.add(texCoord, face, this);
    }
    /// The value `face` uses here, or SFVec2f::null.
    SFVec2f const& getTexCoord(AbstractMeshFace const* face) const {
        return texCoords_.get(face, SFVec2f::null);
    }
    MFVec2f const& getTexCoords() const { return texCoords_.values(); }
    FaceIndexMap const& getTexCoordIndices() const { return texCoords_.index(this); }

    VertexTexCoordData() = default;
    VertexTexCoordData(VertexTexCoordData const& other) : texCoords_(other.texCoords_, &other) {}
    VertexTexCoordData& operator=(VertexTexCoordData const& other) {
        texCoords_.assign(other.texCoords_, &other);
        return *this;
    }
    /// The attribute itself, for the library's own copying of meshes.
    detail::VertexAttribute<SFVec2f, MFVec2f>& texCoordAttribute() { return texCoords_; }
    detail::VertexAttribute<SFVec2f, MFVec2f> const& texCoordAttribute() const {
        return texCoords_;
    }

  private:
    detail::VertexAttribute<SFVec2f, MFVec2f> texCoords_;
};

/// The normal of a face (0 0 0 until set).
class FaceNormalData {
  public:
    SFVec3f const& getNormal() const { return normal_; }
    void setNormal(SFVec3f const& normal) { normal_ = normal; }

  private:
    SFVec3f normal_;
};

/// The colour of a face: red, green, blue, alpha. Starts at 0 0 0 0, so that copying a
/// face whose colour was never set reads defined values.
class FaceColorData {
  public:
    SFColorRGBA getColor() const { return SFColorRGBA(color_[0], color_[1], color_[2], color_[3]); }
    void setColor(SFColorRGBA const& c) {
        color_[0] = c.red;
        color_[1] = c.green;
        color_[2] = c.blue;
        color_[3] = c.alpha;
    }

  private:
    float color_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

/// Which normals a mesh carries: given per vertex (and face), given per face.
class MeshNormalData {
  public:
    bool getNormalPerVertex() const { return normalPerVertex_; }
    bool getNormalPerFace() const { return normalPerFace_; }
    void setNormalPerVertex(bool v) { normalPerVertex_ = v; }
    void setNormalPerFace(bool v) { normalPerFace_ = v; }

  private:
    bool normalPerVertex_ = false;
    bool normalPerFace_ = false;
};

/// Which colours a mesh carries: per vertex (and face), per face, and whether they were
/// given with alpha (ColorRGBA) or opaque (Color).
class MeshColorData {
  public:
    bool getColorPerVertex() const { return colorPerVertex_; }
    bool getColorPerFace() const { return colorPerFace_; }
    bool getColorRGBA() const { return colorRGBA_; }
    void setColorPerVertex(bool v) { colorPerVertex_ = v; }
    void setColorPerFace(bool v) { colorPerFace_ = v; }
    void setColorRGBA(bool v) { colorRGBA_ = v; }

  private:
    bool colorPerVertex_ = false;
    bool colorPerFace_ = false;
    bool colorRGBA_ = false;
};

/// Whether a mesh's vertices carry texture coordinates.
class MeshTexCoordData {
  public:
    bool getTexCoordPerVertex() const { return texCoordPerVertex_; }
    void setTexCoordPerVertex(bool v) { texCoordPerVertex_ = v; }

  private:
    bool texCoordPerVertex_ = false;
};

}  // namespace MESH
}  // namespace Orvex

#endif
