#include "orvex/x3d/io/FileValidator.h"

#include "orvex/core/X3DOfstream.h"
#include "orvex/kernel/ProcessorSupport.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/Texturing.h"

namespace Orvex {
namespace X3D {

namespace {

void fault(FileValidatorStateVariables* s, char const* text) {
    LogLine() << text;
    s->setValidity(false);
}

template <typename T>
void fault(FileValidatorStateVariables* s, char const* before, T value, char const* after) {
    LogLine() << before << value << after;
    s->setValidity(false);
}

// One kind of per-vertex or per-face data checked along coordIndex.
struct Cursor {
    MFInt32 const& index;  // its own index, or coordIndex when it has none
    bool ownIndex;
    std::size_t pos = 0;
    bool examined;

    Cursor(MFInt32 const& own, MFInt32 const& coordIndex, std::size_t count)
        : index(own.empty() ? coordIndex : own), ownIndex(!own.empty()), examined(count != 0) {}
    bool exhausted() const { return ownIndex && pos >= index.size(); }
};

// Normals and colours: an index value, or the face number when there is no index.
void checkPerVertexOrFace(FileValidatorStateVariables* s, Cursor& c, std::size_t count, int face,
                          char const* tooSmall, char const* ofIndex, char const* ofFace) {
    if (!c.examined) return;
    if (c.exhausted()) {
        fault(s, tooSmall);
        c.examined = false;
    } else if (c.ownIndex) {
        int f = c.index[c.pos];
        if (f < 0 || static_cast<std::size_t>(f) >= count) fault(s, ofIndex, f, " doesn't exist!");
    } else if (static_cast<std::size_t>(face) >= count) {
        fault(s, ofFace, face, " doesn't exist!");
    }
}

}  // namespace

X3DFileValidator::~X3DFileValidator() = default;

bool X3DFileValidator::validate(X3DNode*) const { return true; }

FileValidatorStateVariables::~FileValidatorStateVariables() = default;

FileValidatorCoreVisitor::FileValidatorCoreVisitor() { defineEnterFunction(&enterX3DNode); }

void FileValidatorCoreVisitor::enterX3DNode(X3DNode* node) {
    FileValidatorStateVariables* s = stateOf<FileValidatorStateVariables>();
    LogLine() << "node " << s->getNode() << " " << node->getTypeName();
    s->addNode();
}

FileValidatorGeometry3DVisitor::FileValidatorGeometry3DVisitor() {
    defineEnterFunction(&enterIndexedFaceSet);
}

void FileValidatorGeometry3DVisitor::enterIndexedFaceSet(IndexedFaceSet* node) {
    FileValidatorStateVariables* s = stateOf<FileValidatorStateVariables>();
    LogLine() << "node " << s->getNode() << " " << node->getTypeName();

    std::size_t coordCount = 0, normalCount = 0, colorCount = 0, texCount = 0;
    if (auto* c = dynamic_cast<Coordinate*>(node->getCoord())) coordCount = c->getPoint().size();
    if (auto* n = dynamic_cast<Normal*>(node->getNormal())) normalCount = n->getVector().size();
    if (X3DNode* color = node->getColor()) {
        if (auto* rgba = dynamic_cast<ColorRGBA*>(color))
            colorCount = rgba->getColor().size();
        else if (auto* rgb = dynamic_cast<Color*>(color))
            colorCount = rgb->getColor().size();
    }
    if (auto* t = dynamic_cast<TextureCoordinate*>(node->getTexCoord()))
        texCount = t->getPoint().size();

    MFInt32 const coordIndex = node->getCoordIndex();
    MFInt32 const normalIndex = node->getNormalIndex();
    MFInt32 const colorIndex = node->getColorIndex();
    MFInt32 const texCoordIndex = node->getTexCoordIndex();
    bool const normalPerVertex = node->getNormalPerVertex();
    bool const colorPerVertex = node->getColorPerVertex();
    bool const examineCoords = coordCount != 0;
    Cursor normal(normalIndex, coordIndex, normalCount);
    Cursor color(colorIndex, coordIndex, colorCount);
    Cursor tex(texCoordIndex, coordIndex, texCount);

    std::size_t c = 0;
    int face = 0;
    while (c < coordIndex.size()) {
        for (; c < coordIndex.size() && coordIndex[c] != -1; ++c) {
            int e = coordIndex[c];
            if (examineCoords && (e < 0 || static_cast<std::size_t>(e) >= coordCount))
                fault(s, "  '->coordinate ", e, " doesn't exist!");
            checkPerVertexOrFace(s, normal, normalCount, face, "  '->normalIndex too small!",
                                 "  '->normal of index ", "  '->normal of face ");
            checkPerVertexOrFace(s, color, colorCount, face, "  '->colorIndex too small!",
                                 "  '->color of index ", "  '->color of face ");
            if (tex.examined) {
                if (tex.exhausted()) {
                    fault(s, "  '->texCoordIndex too small!");
                    tex.examined = false;
                } else {
                    int f = tex.index[tex.pos];
                    if (f < 0 || static_cast<std::size_t>(f) >= texCount)
                        fault(s, "  '->texCoord of index ", f, " doesn't exist!");
                }
            }
            if (color.examined && colorPerVertex) ++color.pos;
            if (normal.examined && normalPerVertex) ++normal.pos;
            if (tex.examined) ++tex.pos;
        }
        if (normal.examined && normal.exhausted()) {
            fault(s, "  '->normalIndex too small!");
            normal.examined = false;
        }
        if (color.examined && color.exhausted()) {
            fault(s, " '->colorIndex too small!");
            color.examined = false;
        }
        if (tex.examined && tex.exhausted()) {
            fault(s, "  '->texCoordIndex too small!");
            tex.examined = false;
        }
        ++c;
        if (normal.examined) ++normal.pos;
        if (color.examined) ++color.pos;
        if (tex.examined) ++tex.pos;
        ++face;
    }
    s->addNode();
}

FileValidator::FileValidator() {
    setGraphTraversal(
        newTraversal({new FileValidatorCoreVisitor(), new FileValidatorGeometry3DVisitor()}));
}

FileValidator::~FileValidator() = default;

bool FileValidator::validate(X3DNode* root) const {
    FileValidatorStateVariables* s = stateOf<FileValidatorStateVariables>();
    s->setValidity(true);
    if (getGraphTraversal()) getGraphTraversal()->traverse(root);
    return s->getValidity();
}

}  // namespace X3D
}  // namespace Orvex
