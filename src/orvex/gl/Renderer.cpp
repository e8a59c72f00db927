#include "orvex/gl/Renderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <iostream>

namespace Orvex {
namespace GL {

namespace {
RendererStateVariables* state() { return stateOf<RendererStateVariables>(); }
}  // namespace

X3DRenderer::~X3DRenderer() = default;

// State

RendererStateVariables::~RendererStateVariables() = default;

void RendererStateVariables::storeShape(X3DShapeNode* shape) {
    shapes_.push_back(shape);
    shapeGroups_.push_back(currentGroup_);
}

void RendererStateVariables::enterGroup(X3DNode* group) {
    groups_.push_back({group, currentGroup_});
    currentGroup_ = static_cast<int>(groups_.size()) - 1;
}

void RendererStateVariables::leaveGroup() {
    if (currentGroup_ >= 0) currentGroup_ = groups_[currentGroup_].parent;
}

void RendererStateVariables::clearPass() {
    shapes_.clear();
    shapeGroups_.clear();
    groups_.clear();
    currentGroup_ = -1;
}

void RendererStateVariables::initSelect(double, double) {
    clearPass();
    selectedPath_.clear();
    glSelectBuffer(bufferSize, buffer_.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
}

void RendererStateVariables::finishSelect() {
    glFlush();
    selected_ = nullptr;
    selectedPath_.clear();
    GLint const hits = glRenderMode(GL_RENDER);
    if (hits <= 0) {
        std::cout << "found nothing" << std::endl;
        clearPass();
        return;
    }
    // Walk the records as OpenGL wrote them (name count, minimum and maximum depth, the
    // names), never past the buffer whatever it holds.
    std::size_t const size = buffer_.size();
    std::size_t end = 0;
    bool found = false;
    std::uint32_t best = 0;
    std::uint32_t bestName = 0;
    for (GLint h = 0; h < hits && end + 3 <= size; ++h) {
        std::size_t const names = buffer_[end];
        if (names > size - end - 3) break;
        std::size_t const record = end;
        end += 3 + names;
        if (names == 0) continue;
        // The shape is the name on top of the stack, the record's last.
        std::uint32_t const name = buffer_[record + 2 + names];
        if (name >= shapes_.size()) continue;
        std::uint32_t const depth = buffer_[record + 2];
        if (!found || depth < best) {
            found = true;
            best = depth;
            bestName = name;
        }
    }
    std::cout << hits << " hits:" << std::endl;
    for (std::size_t i = 0; i < end; ++i) std::cout << buffer_[i] << std::endl;
    if (found) {
        selected_ = shapes_[bestName];
        for (int g = shapeGroups_[bestName]; g >= 0; g = groups_[g].parent)
            selectedPath_.push_back(groups_[g].node);
        std::reverse(selectedPath_.begin(), selectedPath_.end());
        std::cout << "found " << bestName << " in " << shapes_.size() << std::endl;
    } else {
        std::cout << "found nothing" << std::endl;
    }
    clearPass();
}

// Visitors

RendererCoreVisitor::RendererCoreVisitor() { defineEnterFunction(&enterX3DNode); }

void RendererCoreVisitor::enterX3DNode(X3DNode*) {}

RendererGroupingVisitor::RendererGroupingVisitor() {
    defineEnterFunction(&enterX3DGroupingNode);
    defineLeaveFunction(&leaveX3DGroupingNode);
    defineEnterFunction(&enterTransform);
    defineLeaveFunction(&leaveTransform);
}

void RendererGroupingVisitor::enterX3DGroupingNode(X3DGroupingNode* node) {
    RendererStateVariables* s = state();
    if (s->getSelectionMode()) s->enterGroup(node);
}

void RendererGroupingVisitor::leaveX3DGroupingNode(X3DGroupingNode*) {
    RendererStateVariables* s = state();
    if (s->getSelectionMode()) s->leaveGroup();
}

void RendererGroupingVisitor::enterTransform(Transform* node) {
    enterX3DGroupingNode(node);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    MFFloat const& m = node->getTransformMatrix();
    if (m.size() >= 16) glMultMatrixf(m.data());
}

void RendererGroupingVisitor::leaveTransform(Transform* node) {
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    leaveX3DGroupingNode(node);
}

RendererRenderingVisitor::RendererRenderingVisitor() { defineEnterFunction(&enterX3DGeometryNode); }

void RendererRenderingVisitor::enterX3DGeometryNode(X3DGeometryNode* node) { node->draw(); }

RendererShapeVisitor::RendererShapeVisitor() {
    defineEnterFunction(&enterMaterial);
    defineEnterFunction(&enterX3DShapeNode);
}

void RendererShapeVisitor::enterMaterial(Material* node) {
    // Fewer than four values would make OpenGL read past them.
    if (node->getDiffuseColor().size() < 4 || node->getAmbientColor().size() < 4 ||
        node->getEmissiveColor().size() < 4 || node->getSpecularColor().size() < 4)
        return;
    glMaterialfv(GL_FRONT, GL_DIFFUSE, node->getDiffuseColor().data());
    glMaterialfv(GL_FRONT, GL_AMBIENT, node->getAmbientColor().data());
    glMaterialfv(GL_FRONT, GL_EMISSION, node->getEmissiveColor().data());
    glMaterialfv(GL_FRONT, GL_SHININESS, &node->getShininess());
    glMaterialfv(GL_FRONT, GL_SPECULAR, node->getSpecularColor().data());
}

void RendererShapeVisitor::enterX3DShapeNode(X3DShapeNode* node) {
    RendererStateVariables* s = state();
    if (!s->getSelectionMode()) return;
    s->storeShape(node);
    glLoadName(static_cast<GLuint>(s->getCurrentId()));
}

RendererTexturingVisitor::RendererTexturingVisitor() {
    defineEnterFunction(&enterImageTexture);
    defineEnterFunction(&enterTextureTransform);
}

void RendererTexturingVisitor::enterImageTexture(ImageTexture* node) {
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, node->getTexName());
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(node->getTextureTransform());
}

void RendererTexturingVisitor::enterTextureTransform(TextureTransform* node) {
    glMatrixMode(GL_TEXTURE);
    MFFloat const& m = node->getTransformMatrix();
    if (m.size() >= 16) glMultMatrixf(m.data());
}

// Processor

Renderer::Renderer() {
    setGraphTraversal(newTraversal({new RendererCoreVisitor(), new RendererGroupingVisitor(),
                                    new RendererRenderingVisitor(), new RendererShapeVisitor(),
                                    new RendererTexturingVisitor()}));
}

Renderer::~Renderer() = default;

void Renderer::render(X3DNode* root) const {
    glDisable(GL_COLOR_MATERIAL);
    state()->setSelectionMode(false);
    if (getGraphTraversal()) getGraphTraversal()->traverse(root);
}

void Renderer::select(X3DNode* root, double x, double y) const {
    RendererStateVariables* s = state();
    s->setSelectionMode(true);
    s->initSelect(x, y);
    if (getGraphTraversal()) getGraphTraversal()->traverse(root);
    // The traversal may have run other processors: look the state up again.
    state()->finishSelect();
}

X3DShapeNode* Renderer::getShape() const { return state()->getShape(); }

std::vector<X3DNode*> Renderer::getPath() const { return state()->getPath(); }

}  // namespace GL
}  // namespace Orvex
