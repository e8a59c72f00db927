#include "tools/support/Facts.h"

#include <unordered_set>

#include "orvex/orvex.h"
#include "tools/support/Graph.h"

namespace OrvexTool {

using namespace Orvex;

namespace {

// Polygons of an index list separated by -1; each of n >= 3 vertices gives n - 2 triangles.
void countPolygons(MFInt32 const& index, GraphFacts& facts) {
    std::size_t n = 0;
    auto close = [&] {
        if (n == 0) return;
        ++facts.faces;
        if (n >= 3) facts.triangles += n - 2;
        n = 0;
    };
    for (int i : index) {
        if (i < 0)
            close();
        else
            ++n;
    }
    close();
}

void countStrips(MFInt32 const& counts, GraphFacts& facts) {
    for (int n : counts) {
        if (n < 3) continue;
        facts.faces += static_cast<std::size_t>(n - 2);
        facts.triangles += static_cast<std::size_t>(n - 2);
    }
}

void countGeometry(X3DAbstractNode* n, GraphFacts& facts) {
    if (auto* c = dynamic_cast<X3D::Coordinate*>(n)) facts.points += c->getPoint().size();
    if (!dynamic_cast<X3D::X3DGeometryNode*>(n)) return;
    ++facts.geometryNodes;
    if (auto* f = dynamic_cast<X3D::IndexedFaceSet*>(n)) {
        countPolygons(f->getCoordIndex(), facts);
        facts.faceSets.push_back(f);
    } else if (auto* t = dynamic_cast<X3D::TriangleSet*>(n)) {
        auto* c = dynamic_cast<X3D::Coordinate*>(t->getCoord());
        std::size_t k = c ? c->getPoint().size() / 3 : 0;
        facts.faces += k;
        facts.triangles += k;
    } else if (auto* fan = dynamic_cast<X3D::TriangleFanSet*>(n)) {
        countStrips(fan->getFanCount(), facts);
    } else if (auto* strip = dynamic_cast<X3D::TriangleStripSet*>(n)) {
        countStrips(strip->getStripCount(), facts);
    } else if (auto* l = dynamic_cast<X3D::IndexedLineSet*>(n)) {
        std::size_t run = 0;
        for (int i : l->getCoordIndex()) {
            if (i >= 0) {
                if (run++ > 0) ++facts.lines;
            } else {
                run = 0;
            }
        }
    }
}

// "IndexedFaceSet "roof"" for a named face set, else "IndexedFaceSet #3" by file order.
std::string describe(X3D::IndexedFaceSet const* f, std::size_t position) {
    if (!f->getName().empty()) return "IndexedFaceSet \"" + f->getName() + "\"";
    return "IndexedFaceSet #" + std::to_string(position);
}

}  // namespace

GraphFacts examine(X3DAbstractNode* root) {
    GraphFacts facts;
    std::unordered_set<X3DAbstractNode*> counted;
    // The value handed down: whether the node lies inside a kept element (which
    // processors pass by).
    walkGraph(root, false, [&](X3DAbstractNode* n, bool inKept) {
        if (!counted.insert(n).second) return inKept;
        if (auto* opaque = dynamic_cast<X3D::OpaqueNode*>(n)) {
            ++facts.kept[opaque->getElementName()];
            return true;
        }
        ++facts.nodes;
        ++facts.types[n->getTypeName()];
        if (!n->getName().empty()) ++facts.defNames;
        if (n->getParentNumber() > 1) ++facts.shared;
        std::size_t before = facts.geometryNodes;
        countGeometry(n, facts);
        if (inKept) facts.keptGeometryNodes += facts.geometryNodes - before;
        return inKept;
    });
    return facts;
}

bool isGeometryElement(std::string const& name) {
    static std::unordered_set<std::string> const names = {"Arc2D",
                                                          "ArcClose2D",
                                                          "Box",
                                                          "Circle2D",
                                                          "Cone",
                                                          "Cylinder",
                                                          "Disk2D",
                                                          "ElevationGrid",
                                                          "Extrusion",
                                                          "GeoElevationGrid",
                                                          "IndexedFaceSet",
                                                          "IndexedLineSet",
                                                          "IndexedQuadSet",
                                                          "IndexedTriangleFanSet",
                                                          "IndexedTriangleSet",
                                                          "IndexedTriangleStripSet",
                                                          "LineSet",
                                                          "NurbsCurve",
                                                          "NurbsPatchSurface",
                                                          "NurbsSurface",
                                                          "NurbsSweptSurface",
                                                          "NurbsSwungSurface",
                                                          "NurbsTrimmedSurface",
                                                          "PointSet",
                                                          "Polyline2D",
                                                          "Polypoint2D",
                                                          "QuadSet",
                                                          "Rectangle2D",
                                                          "Sphere",
                                                          "Text",
                                                          "TriangleFanSet",
                                                          "TriangleSet",
                                                          "TriangleSet2D",
                                                          "TriangleStripSet",
                                                          "TrimmedSurface"};
    return names.count(name) != 0;
}

bool validateFaceSets(GraphFacts const& facts, std::string const& file, Log& log,
                      LogCounts& counts) {
    X3D::FileValidator validator;
    bool valid = true;
    for (std::size_t i = 0; i < facts.faceSets.size(); ++i) {
        X3D::IndexedFaceSet* f = facts.faceSets[i];
        valid = validator.validate(f) && valid;
        counts += log.relay(file, file, Form::library, describe(f, i + 1));
    }
    return valid;
}

}  // namespace OrvexTool
