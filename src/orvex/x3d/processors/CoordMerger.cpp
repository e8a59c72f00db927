#include "orvex/x3d/processors/CoordMerger.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "orvex/kernel/ProcessorSupport.h"
#include "orvex/x3d/Geometry3D.h"

namespace Orvex {
namespace X3D {

namespace {

std::uint64_t bitsOf(float f) {
    // -0 equals +0: they must hash alike.
    if (f == 0.0f) f = 0.0f;
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

std::uint64_t hashOf(SFVec3f const& p) {
    std::uint64_t h = bitsOf(p.x);
    h = (h ^ (bitsOf(p.y) << 32)) * 0x9E3779B97F4A7C15ull;
    h = (h ^ bitsOf(p.z)) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 29);
}

bool hasNaN(SFVec3f const& p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }

// The points without duplicates, in order of first occurrence, and for each old point the
// index of its point in the new list. Equality is SFVec3f's exact ==, looked up in an
// open-addressing table of indices into the new list.
MFVec3f mergedPoints(MFVec3f const& points, std::vector<int>& table) {
    std::size_t const n = points.size();
    MFVec3f merged;
    merged.reserve(n);
    table.resize(n);
    std::size_t capacity = 16;
    while (capacity < 2 * n) capacity *= 2;
    std::size_t const mask = capacity - 1;
    std::vector<int> slots(capacity, -1);
    for (std::size_t i = 0; i < n; ++i) {
        SFVec3f const& p = points[i];
        int found = -1;
        // A point with a NaN equals no point, not even itself.
        if (!hasNaN(p)) {
            std::size_t h = static_cast<std::size_t>(hashOf(p)) & mask;
            for (; slots[h] != -1; h = (h + 1) & mask) {
                if (merged[static_cast<std::size_t>(slots[h])] == p) {
                    found = slots[h];
                    break;
                }
            }
            if (found == -1) slots[h] = static_cast<int>(merged.size());
        }
        if (found == -1) {
            found = static_cast<int>(merged.size());
            merged.push_back(p);
        }
        table[i] = found;
    }
    return merged;
}

// Entries outside the old point list have no new place: they stay for the validator to see.
MFInt32 renumbered(MFInt32 index, std::vector<int> const& table) {
    for (int& e : index) {
        if (e >= 0 && static_cast<std::size_t>(e) < table.size())
            e = table[static_cast<std::size_t>(e)];
    }
    return index;
}

}  // namespace

CoordMergerStateVariables::~CoordMergerStateVariables() = default;

CoordMergerRenderingVisitor::CoordMergerRenderingVisitor() {
    defineEnterFunction(&enterCoordinate);
}

void CoordMergerRenderingVisitor::enterCoordinate(Coordinate* node) {
    CoordMergerStateVariables* s = stateOf<CoordMergerStateVariables>();
    if (s->getNode(node)) return;
    s->addNode(node);

    CoordinateUsers const users = usersOf(node);
    // A user that takes the points by position would see the rest shift.
    if (users.others) return;

    std::vector<int> table;
    MFVec3f merged = mergedPoints(node->getPoint(), table);
    bool const changed = merged.size() != table.size();
    node->setPoint(merged);

    for (IndexedFaceSet* faces : users.faceSets) {
        MFInt32 const& old = faces->getCoordIndex();
        if (changed) {
            // Data indexed through coordIndex keep the old numbering in an index of their own.
            if (faces->getColor() && faces->getColorPerVertex() && faces->getColorIndex().empty())
                faces->setColorIndex(old);
            if (faces->getNormal() && faces->getNormalPerVertex() &&
                faces->getNormalIndex().empty())
                faces->setNormalIndex(old);
            if (faces->getTexCoord() && faces->getTexCoordIndex().empty())
                faces->setTexCoordIndex(old);
        }
        faces->setCoordIndex(renumbered(old, table));
    }
    for (IndexedLineSet* lines : users.lineSets) {
        MFInt32 const& old = lines->getCoordIndex();
        if (changed && lines->getColor() && lines->getColorPerVertex() &&
            lines->getColorIndex().empty())
            lines->setColorIndex(old);
        lines->setCoordIndex(renumbered(old, table));
    }
}

CoordMerger::CoordMerger() { setGraphTraversal(newTraversal({new CoordMergerRenderingVisitor()})); }

CoordMerger::~CoordMerger() = default;

void CoordMerger::merge(X3DAbstractNode* node) {
    if (getGraphTraversal()) getGraphTraversal()->traverse(node);
    stateOf<CoordMergerStateVariables>()->finish();
}

}  // namespace X3D
}  // namespace Orvex
