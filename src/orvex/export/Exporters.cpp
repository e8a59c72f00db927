#include "orvex/export/Exporters.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "orvex/core/X3DOfstream.h"
#include "orvex/core/detail/AtomicFile.h"
#include "orvex/export/SceneMeshes.h"

namespace Orvex {
namespace X3D {

namespace {

std::uint32_t bitsOf(float f) {
    std::uint32_t v = 0;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

// Little-endian bytes whatever the machine.
void putU32(std::string& b, std::uint32_t v) {
    char const bytes[4] = {static_cast<char>(v & 0xffu), static_cast<char>((v >> 8) & 0xffu),
                           static_cast<char>((v >> 16) & 0xffu),
                           static_cast<char>((v >> 24) & 0xffu)};
    b.append(bytes, 4);
}
void putU16(std::string& b, std::uint16_t v) {
    b.push_back(static_cast<char>(v & 0xffu));
    b.push_back(static_cast<char>((v >> 8) & 0xffu));
}
void putF32(std::string& b, float f) { putU32(b, bitsOf(f)); }
unsigned char byteOf(float c) {
    float const v = std::round(std::min(1.0f, std::max(0.0f, c)) * 255.0f);
    return static_cast<unsigned char>(std::isfinite(v) ? v : 0.0f);
}

// The shortest decimal that reads back as the same float; what is not finite as 0.
void putNumber(std::string& b, float v) {
    char text[32];
    auto const end = std::to_chars(text, text + sizeof text, std::isfinite(v) ? v : 0.0f).ptr;
    b.append(text, end);
}
void putNumber(std::string& b, std::size_t v) {
    char text[24];
    b.append(text, std::to_chars(text, text + sizeof text, v).ptr);
}
void putNumbers(std::string& b, char const* tag, float x, float y, float z) {
    b += tag;
    for (float v : {x, y, z}) {
        b += ' ';
        putNumber(b, v);
    }
}

// A file written through a buffer that goes out in pieces: a large export never holds its
// whole file in memory. Written whole or not at all (a failed export leaves an older file
// as it was); one warning line when the file cannot be opened or written.
class OutFile {
  public:
    OutFile(std::string path, char const* what)
        : path_(std::move(path)), what_(what), file_(path_) {
        if (!file_.isOpen()) fail();
        buffer.reserve(chunk + chunk / 4);
    }
    OutFile(OutFile const&) = delete;
    OutFile& operator=(OutFile const&) = delete;

    bool isOpen() const { return file_.isOpen(); }
    /// Writes the buffer out once it is large.
    void spill() {
        if (buffer.size() >= chunk) flush();
    }
    /// Writes the rest and puts the file in place; false (with its line) when anything
    /// failed.
    bool close() {
        if (failed_) return false;
        flush();
        if (!failed_ && !file_.commit()) fail();
        return !failed_;
    }

    std::string buffer;

  private:
    static constexpr std::size_t chunk = std::size_t(1) << 20;
    // The disk gets the pages every this many chunks, so that the final sync is short.
    static constexpr std::size_t writebackEvery = 16;
    std::string path_;
    char const* what_;
    detail::AtomicFile file_;
    std::size_t flushes_ = 0;
    bool failed_ = false;

    void flush() {
        if (!failed_ && !buffer.empty() &&
            std::fwrite(buffer.data(), 1, buffer.size(), file_.file()) != buffer.size())
            fail();
        buffer.clear();
        if (!failed_ && ++flushes_ % writebackEvery == 0) file_.startWriteback();
    }
    void fail() {
        if (failed_) return;
        failed_ = true;
        file_.abandon();
        LogLine() << "warning: cannot write the " << what_ << " file " << path_ << "!";
    }
};

template <std::size_t N>
using Key = std::array<std::uint32_t, N>;

template <std::size_t N>
std::uint32_t hashOf(Key<N> const& key) {
    std::uint64_t h = 0x9e3779b97f4a7c15ull;
    for (std::uint32_t w : key) h = (h ^ w) * 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return static_cast<std::uint32_t>(h ^ (h >> 33));
}

// Numbers distinct values in the order they are first seen; the caller keeps the values
// and tells whether a number stands for the one sought. Each slot holds a number and the
// value's hash: a probe reads a value only when the hashes agree, and growing never reads
// one. Open addressing with linear probing, at most three quarters full (the hashes
// in the slots keep the probes short).
class VertexNumbers {
  public:
    void clear() {
        size_ = 0;
        // A large table is dropped rather than cleared: the next mesh may be small.
        if (slots_.size() > 4096)
            slots_.assign(1024, Slot{});
        else
            std::fill(slots_.begin(), slots_.end(), Slot{});
    }
    std::uint32_t size() const { return size_; }
    /// Asks for the slot of a hash to be brought into the cache.
    void prefetch(std::uint32_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }

    /// The number of the value with this hash for which `same(number)` holds, and false;
    /// or, when there is none, a new number and true.
    template <class Same>
    std::pair<std::uint32_t, bool> insert(std::uint32_t hash, Same const& same) {
        if (4 * (std::size_t(size_) + 1) > 3 * slots_.size()) grow();
        std::size_t const mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.number == 0) {
                s = Slot{++size_, hash};
                return {size_ - 1, true};
            }
            if (s.hash == hash && same(s.number - 1)) return {s.number - 1, false};
        }
    }

  private:
    struct Slot {
        std::uint32_t number = 0;  // the value's number + 1, 0 when free
        std::uint32_t hash = 0;
    };
    std::vector<Slot> slots_;
    std::uint32_t size_ = 0;

    void grow() {
        std::vector<Slot> slots(std::max<std::size_t>(1024, 2 * slots_.size()));
        std::size_t const mask = slots.size() - 1;
        for (Slot const& s : slots_) {
            if (s.number == 0) continue;
            std::size_t i = s.hash & mask;
            while (slots[i].number != 0) i = (i + 1) & mask;
            slots[i] = s;
        }
        slots_.swap(slots);
    }
};

// Distinct keys with their numbers, the keys kept here.
template <std::size_t N>
class VertexTable {
  public:
    /// The key's number, and whether this was its first time.
    std::pair<std::uint32_t, bool> insert(Key<N> const& key, std::uint32_t hash) {
        auto const found = numbers_.insert(hash, [&](std::uint32_t n) { return keys_[n] == key; });
        if (found.second) keys_.push_back(key);
        return found;
    }
    void prefetch(std::uint32_t hash) const { numbers_.prefetch(hash); }

  private:
    VertexNumbers numbers_;
    std::vector<Key<N>> keys_;
};

// Which vertices of a mesh its triangles use: the others are not written.
std::vector<char> usedVertices(ExportMesh const& m) {
    std::vector<char> used(m.positions.size(), 0);
    for (auto const& t : m.triangles)
        for (std::uint32_t c : t) used[c] = 1;
    return used;
}

SFColorRGBA colorOf(ExportMesh const& m, std::size_t k) {
    return m.colors.empty() ? SFColorRGBA(m.material.diffuse.red, m.material.diffuse.green,
                                          m.material.diffuse.blue, 1)
                            : m.colors[k];
}

// One warning line for what a format leaves out.
void warnLeftOut(char const* format, SceneMeshes const& meshes) {
    std::size_t lines = 0, points = 0;
    for (ExportLines const& l : meshes.lines) (l.isPoints ? points : lines) += 1;
    std::vector<std::string> parts;
    if (lines) parts.push_back(std::to_string(lines) + " line sets");
    if (points) parts.push_back(std::to_string(points) + " point sets");
    if (meshes.hasMaterials()) parts.push_back("materials");
    if (meshes.hasTextures()) parts.push_back("textures");
    if (parts.empty()) return;
    std::string list;
    for (std::size_t i = 0; i < parts.size(); ++i) list += (i ? ", " : "") + parts[i];
    LogLine() << "warning: " << format << " cannot hold " << list << "; they are left out!";
}

std::string baseName(std::string const& path) {
    std::size_t const slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withoutExtension(std::string const& path) {
    std::size_t const dot = path.find_last_of('.');
    std::size_t const slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

void putMaterial(std::string& mtl, std::string const& name, ExportMesh const& m) {
    ExportMaterial const& a = m.material;
    mtl += "newmtl " + name + "\n";
    putNumbers(mtl, "Kd", a.diffuse.red, a.diffuse.green, a.diffuse.blue);
    putNumbers(mtl, "\nKs", a.specular.red, a.specular.green, a.specular.blue);
    putNumbers(mtl, "\nKe", a.emissive.red, a.emissive.green, a.emissive.blue);
    // X3D's shininess 0..1 stands for an exponent up to 128.
    mtl += "\nNs ";
    putNumber(mtl, a.shininess * 128.0f);
    mtl += "\nd ";
    putNumber(mtl, 1.0f - a.transparency);
    mtl += "\n";
    if (!m.textureUrl.empty()) mtl += "map_Kd " + m.textureUrl + "\n";
}

// Numbers the used vertices of a mesh by one of their values, in blocks whose hashes are
// known ahead so that the table's slots are fetched from memory before they are needed.
// `put` writes a value's line the first time it is seen.
template <std::size_t N, class KeyOf, class Put>
void numberVertices(VertexTable<N>& table, std::vector<char> const& used, KeyOf const& keyOf,
                    Put const& put, std::vector<std::uint32_t>& numbers, OutFile& out) {
    constexpr std::size_t block = 256, ahead = 16;
    std::array<std::uint32_t, block> hashes{};
    std::size_t const n = used.size();
    numbers.assign(n, 0);
    for (std::size_t k0 = 0; k0 < n; k0 += block) {
        std::size_t const end = std::min(n, k0 + block);
        for (std::size_t k = k0; k < end; ++k)
            if (used[k]) hashes[k - k0] = hashOf(keyOf(k));
        for (std::size_t k = k0; k < end; ++k) {
            if (k + ahead < end) table.prefetch(hashes[k + ahead - k0]);
            if (!used[k]) continue;
            Key<N> const key = keyOf(k);
            auto const [number, fresh] = table.insert(key, hashes[k - k0]);
            if (fresh) put(out.buffer, k);
            numbers[k] = number + 1;  // OBJ counts from 1
        }
        out.spill();
    }
}

// The columns of a PLY vertex: position, normal, then colour bytes and texture
// coordinate when the file has them.
struct PLYVertex {
    bool colors, texCoords;

    /// The vertex's written values: the colour as its three bytes, zeros for what is not
    /// written.
    Key<9> key(ExportMesh const& m, std::size_t k) const {
        SFVec3f const &p = m.positions[k], &n = m.normals[k];
        Key<9> key{
            bitsOf(p.x), bitsOf(p.y), bitsOf(p.z), bitsOf(n.x), bitsOf(n.y), bitsOf(n.z), 0, 0, 0};
        if (colors) {
            SFColorRGBA const c = colorOf(m, k);
            key[6] = std::uint32_t(byteOf(c.red)) | std::uint32_t(byteOf(c.green)) << 8 |
                     std::uint32_t(byteOf(c.blue)) << 16;
        }
        if (texCoords && !m.texCoords.empty()) {
            key[7] = bitsOf(m.texCoords[k].x);
            key[8] = bitsOf(m.texCoords[k].y);
        }
        return key;
    }
    void put(std::string& b, ExportMesh const& m, std::size_t k) const {
        Key<9> const v = key(m, k);
        for (std::size_t w = 0; w < 6; ++w) putU32(b, v[w]);
        if (colors) {
            char const rgb[3] = {static_cast<char>(v[6] & 0xffu),
                                 static_cast<char>((v[6] >> 8) & 0xffu),
                                 static_cast<char>((v[6] >> 16) & 0xffu)};
            b.append(rgb, 3);
        }
        if (texCoords) {
            putU32(b, v[7]);
            putU32(b, v[8]);
        }
    }
};

// Some readers (assimp up to at least 5.2) skip a line feed right after the header even
// when the data is binary, and then read every value one byte off. When the first vertex
// starts with that byte, another one of its mesh that does not takes its place. When all
// do (every x ends in the same byte), true: the first x is to move by one unit in its last
// place.
bool avoidLineFeedFirst(ExportMesh const& m, std::vector<std::uint32_t>& first,
                        std::vector<std::uint32_t>& number) {
    auto startsWithLineFeed = [&](std::uint32_t k) {
        return (bitsOf(m.positions[k].x) & 0xffu) == '\n';
    };
    if (first.empty() || !startsWithLineFeed(first[0])) return false;
    auto const j = static_cast<std::uint32_t>(
        std::find_if_not(first.begin(), first.end(), startsWithLineFeed) - first.begin());
    if (j == first.size()) return true;
    std::swap(first[0], first[j]);
    for (std::uint32_t& n : number) n = n == 0 ? j : n == j ? 0 : n;
    return false;
}

}  // namespace

bool OBJExporter::write(Scene* scene, std::string const& path) const {
    SceneMeshes meshes;
    if (!extractSceneMeshes(scene, meshes)) return false;
    OutFile obj(path, "OBJ");
    if (!obj.isOpen()) return false;
    std::string const mtlPath = withoutExtension(path) + ".mtl";
    std::string mtl;
    std::string& b = obj.buffer;
    b += "# Orvex OBJ export\n";
    if (options_.materials) {
        b += "mtllib " + baseName(mtlPath) + "\n";
        mtl += "# Orvex OBJ export\n";
    }
    // Positions, texture coordinates and normals are numbered apart, through the file. A
    // position's key holds its colour when colours are written, and marks the vertices of
    // lines, which are written without one.
    bool const colors = options_.vertexColors && meshes.hasColors();
    VertexTable<7> positions;
    VertexTable<2> texCoords;
    VertexTable<3> normals;
    // Per vertex of a mesh: the file's numbers of its position, texture coordinate, normal.
    std::vector<std::uint32_t> v, vt, vn;
    for (std::size_t i = 0; i < meshes.meshes.size(); ++i) {
        ExportMesh const& m = meshes.meshes[i];
        b += "o " + exportName(m.names, "shape" + std::to_string(i + 1)) + "\n";
        std::vector<char> const used = usedVertices(m);
        bool const hasVt = !m.texCoords.empty();
        // Each kind in its own block, as OBJ files are usually laid out.
        numberVertices(
            positions, used,
            [&](std::size_t k) {
                SFVec3f const& p = m.positions[k];
                Key<7> key{bitsOf(p.x), bitsOf(p.y), bitsOf(p.z), 0, 0, 0, 0};
                if (colors) {
                    SFColorRGBA const c = colorOf(m, k);
                    key[3] = bitsOf(c.red);
                    key[4] = bitsOf(c.green);
                    key[5] = bitsOf(c.blue);
                }
                return key;
            },
            [&](std::string& out, std::size_t k) {
                SFVec3f const& p = m.positions[k];
                putNumbers(out, "v", p.x, p.y, p.z);
                if (colors) {
                    SFColorRGBA const c = colorOf(m, k);
                    putNumbers(out, "", c.red, c.green, c.blue);
                }
                out += '\n';
            },
            v, obj);
        if (hasVt)
            numberVertices(
                texCoords, used,
                [&](std::size_t k) {
                    return Key<2>{bitsOf(m.texCoords[k].x), bitsOf(m.texCoords[k].y)};
                },
                [&](std::string& out, std::size_t k) {
                    out += "vt ";
                    putNumber(out, m.texCoords[k].x);
                    out += ' ';
                    putNumber(out, m.texCoords[k].y);
                    out += '\n';
                },
                vt, obj);
        numberVertices(
            normals, used,
            [&](std::size_t k) {
                SFVec3f const& n = m.normals[k];
                return Key<3>{bitsOf(n.x), bitsOf(n.y), bitsOf(n.z)};
            },
            [&](std::string& out, std::size_t k) {
                SFVec3f const& n = m.normals[k];
                putNumbers(out, "vn", n.x, n.y, n.z);
                out += '\n';
            },
            vn, obj);
        if (options_.materials) {
            std::string const material = "material" + std::to_string(i + 1);
            b += "usemtl " + material + "\n";
            putMaterial(mtl, material, m);
        }
        for (auto const& t : m.triangles) {
            b += 'f';
            for (std::uint32_t c : t) {
                b += ' ';
                putNumber(b, std::size_t(v[c]));
                b += '/';
                if (hasVt) putNumber(b, std::size_t(vt[c]));
                b += '/';
                putNumber(b, std::size_t(vn[c]));
            }
            b += '\n';
            obj.spill();
        }
    }
    for (std::size_t i = 0; i < meshes.lines.size(); ++i) {
        ExportLines const& l = meshes.lines[i];
        b += "o " + exportName(l.names, (l.isPoints ? "points" : "lines") + std::to_string(i + 1)) +
             "\n";
        std::vector<char> const all(l.positions.size(), 1);
        numberVertices(
            positions, all,
            [&](std::size_t k) {
                SFVec3f const& p = l.positions[k];
                return Key<7>{bitsOf(p.x), bitsOf(p.y), bitsOf(p.z), 0, 0, 0, colors ? 1u : 0u};
            },
            [&](std::string& out, std::size_t k) {
                SFVec3f const& p = l.positions[k];
                putNumbers(out, "v", p.x, p.y, p.z);
                out += '\n';
            },
            v, obj);
        for (auto const& s : l.strips) {
            b += l.isPoints ? 'p' : 'l';
            for (std::uint32_t c : s) {
                b += ' ';
                putNumber(b, std::size_t(v[c]));
            }
            b += '\n';
            obj.spill();
        }
    }
    if (!obj.close()) return false;
    if (!options_.materials) return true;
    OutFile file(mtlPath, "material");
    if (!file.isOpen()) return false;
    file.buffer = std::move(mtl);
    return file.close();
}

bool PLYExporter::write(Scene* scene, std::string const& path) const {
    SceneMeshes meshes;
    if (!extractSceneMeshes(scene, meshes)) return false;
    warnLeftOut("PLY", meshes);
    PLYVertex const columns{options_.colors && meshes.hasColors(),
                            options_.texCoords && meshes.hasTexCoords()};
    // First each mesh's vertices are numbered, equal ones once, which gives the count the
    // header needs; then the first vertex of each number is written, then the faces.
    std::vector<std::vector<std::uint32_t>> numbers(meshes.meshes.size());
    std::vector<std::vector<std::uint32_t>> firsts(meshes.meshes.size());
    VertexNumbers table;
    std::uint32_t base = 0;
    for (std::size_t i = 0; i < meshes.meshes.size(); ++i) {
        ExportMesh const& m = meshes.meshes[i];
        std::vector<char> const used = usedVertices(m);
        std::vector<std::uint32_t>& number = numbers[i];
        std::vector<std::uint32_t>& first = firsts[i];
        number.assign(m.positions.size(), 0);
        table.clear();
        // In blocks whose hashes are known ahead, so that the table's slots can be fetched
        // from memory before they are needed.
        constexpr std::size_t block = 256, ahead = 16;
        std::array<std::uint32_t, block> hashes{};
        for (std::size_t k0 = 0; k0 < m.positions.size(); k0 += block) {
            std::size_t const end = std::min(m.positions.size(), k0 + block);
            for (std::size_t k = k0; k < end; ++k)
                if (used[k]) hashes[k - k0] = hashOf(columns.key(m, k));
            for (std::size_t k = k0; k < end; ++k) {
                if (k + ahead < end) table.prefetch(hashes[k + ahead - k0]);
                if (!used[k]) continue;
                Key<9> const key = columns.key(m, k);
                auto const [n, fresh] = table.insert(hashes[k - k0], [&](std::uint32_t j) {
                    return columns.key(m, first[j]) == key;
                });
                if (fresh) first.push_back(static_cast<std::uint32_t>(k));
                number[k] = base + n;
            }
        }
        base += table.size();
    }
    bool nudge = !firsts.empty() && avoidLineFeedFirst(meshes.meshes[0], firsts[0], numbers[0]);
    OutFile ply(path, "PLY");
    if (!ply.isOpen()) return false;
    std::string& b = ply.buffer;
    b += "ply\nformat binary_little_endian 1.0\ncomment Orvex PLY export\nelement vertex ";
    putNumber(b, static_cast<std::size_t>(base));
    b += "\nproperty float x\nproperty float y\nproperty float z\n"
         "property float nx\nproperty float ny\nproperty float nz\n";
    if (columns.colors) b += "property uchar red\nproperty uchar green\nproperty uchar blue\n";
    if (columns.texCoords) b += "property float s\nproperty float t\n";
    b += "element face ";
    putNumber(b, meshes.triangleCount());
    b += "\nproperty list uchar int vertex_indices\nend_header\n";
    std::size_t const data = b.size();
    for (std::size_t i = 0; i < meshes.meshes.size(); ++i) {
        for (std::uint32_t k : firsts[i]) {
            columns.put(b, meshes.meshes[i], k);
            if (nudge && b.size() > data) b[data] ^= 1;  // the first x's lowest byte
            nudge = false;
            ply.spill();
        }
        std::vector<std::uint32_t>().swap(firsts[i]);
    }
    for (std::size_t i = 0; i < meshes.meshes.size(); ++i) {
        for (auto const& t : meshes.meshes[i].triangles) {
            b.push_back(3);
            for (std::uint32_t c : t) putU32(b, numbers[i][c]);
            ply.spill();
        }
    }
    return ply.close();
}

bool STLExporter::write(Scene* scene, std::string const& path) const {
    SceneMeshes meshes;
    if (!extractSceneMeshes(scene, meshes)) return false;
    warnLeftOut("STL", meshes);
    OutFile stl(path, "STL");
    if (!stl.isOpen()) return false;
    std::string& bytes = stl.buffer;
    bytes = options_.header.substr(0, 80);
    // A header starting "solid" would pass for the text form of the format.
    if (bytes.compare(0, 5, "solid") == 0) bytes[0] = 'S';
    bytes.resize(80, ' ');
    putU32(bytes, static_cast<std::uint32_t>(meshes.triangleCount()));
    for (ExportMesh const& m : meshes.meshes) {
        for (auto const& t : m.triangles) {
            SFVec3f const &a = m.positions[t[0]], &b = m.positions[t[1]], &c = m.positions[t[2]];
            SFVec3f const u(b.x - a.x, b.y - a.y, b.z - a.z), w(c.x - a.x, c.y - a.y, c.z - a.z);
            SFVec3f area(u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x);
            float const len = std::sqrt(area.x * area.x + area.y * area.y + area.z * area.z);
            SFVec3f const n = len > 0.0f && std::isfinite(len)
                                  ? SFVec3f(area.x / len, area.y / len, area.z / len)
                                  : SFVec3f(0, 0, 0);
            for (SFVec3f const* p : {&n, &a, &b, &c}) {
                putF32(bytes, p->x);
                putF32(bytes, p->y);
                putF32(bytes, p->z);
            }
            putU16(bytes, 0);
            stl.spill();
        }
    }
    return stl.close();
}

}  // namespace X3D
}  // namespace Orvex
