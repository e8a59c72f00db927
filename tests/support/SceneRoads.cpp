#include "support/SceneRoads.h"

#include <cstddef>
#include <iostream>
#include <streambuf>
#include <vector>

#include "orvex/core/BBox.h"
#include "orvex/gl/Core.h"
#include "orvex/gl/GLBuilder.h"
#include "orvex/gl/Renderer.h"
#include "orvex/gl/Updater.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/mesh/ComponentSplitter.h"
#include "orvex/offscreen/Camera.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/SceneSaver.h"
#include "orvex/x3d/processors/BBoxUpdater.h"

using namespace Orvex;

namespace OrvexTest {

namespace {

class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
};

void draw(GL::Scene* gl, Offscreen::Camera const& camera, int side) {
    Offscreen::beginFrame(side, side, {0.2f, 0.2f, 0.2f});
    Offscreen::loadProjection(camera);
    Offscreen::loadView(camera);
    GL::Renderer().render(gl);
}

void select(GL::Scene* gl, Offscreen::Camera const& camera, int side, double x, double y) {
    Offscreen::loadPickProjection(camera, x, y, 3, side, side);
    Offscreen::loadView(camera);
    NullBuffer none;
    std::streambuf* saved = std::cout.rdbuf(&none);
    GL::Renderer renderer;
    renderer.select(gl, x, y);
    std::cout.rdbuf(saved);
    // The chosen shape and its path are nodes of the graph just drawn: touching them
    // lets the sanitizers see a stale pointer.
    if (GL::X3DShapeNode* shape = renderer.getShape()) (void)shape->getTypeName();
    for (GL::X3DNode* n : renderer.getPath()) (void)n->getTypeName();
}

std::size_t facesOf(std::vector<X3D::ShapeComponents> const& shapes) {
    std::size_t faces = 0;
    for (X3D::ShapeComponents const& s : shapes)
        for (X3D::ComponentSize const& c : s.components) faces += c.faces;
    return faces;
}

}  // namespace

bool glRoad(std::string const& file, GLRoadOptions const& options) {
    X3D::FastLoader loader;
    X3D::Scene* scene = loader.load(file.c_str(), false);
    if (!scene) return false;
    X3D::BBoxUpdater().update(scene, true);
    X3D::GLBuilder builder;
    builder.setOneWarningPerType(options.oneWarningPerType);
    GL::Scene* gl = static_cast<X3D::X3DGLBuilder&>(builder).build(scene);
    if (gl) {
        BBox const box(scene->getBBoxCenter(), scene->getBBoxSize());
        SFVec3f const lo = box.getMin(), hi = box.getMax();
        int const side = options.side;
        Offscreen::Camera const camera = Offscreen::frameBox({lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z},
                                                             Offscreen::ViewAngles(), side, side);
        draw(gl, camera, side);
        select(gl, camera, side, side / 2, side / 2);
        select(gl, camera, side, options.pickX, options.pickY);
        GL::Updater().update(gl);
        draw(gl, camera, side);
    }
    MemReleaser releaser;
    releaser.release(scene);
    if (gl) releaser.release(gl);
    return true;
}

std::string meshRoad(std::string const& file, std::string const& saved) {
    X3D::FastLoader loader;
    loader.setLossless(true);
    X3D::Scene* scene = loader.load(file.c_str(), false);
    if (!scene) return std::string();
    std::size_t faces = 0;
    {
        X3D::ComponentSplitter splitter;
        splitter.build(scene);
        splitter.split();
        faces = facesOf(splitter.getShapes());
        splitter.rewrite(scene);
    }
    X3D::SceneSaver saver;
    saver.setLossless(true);
    bool const written = saver.saveAs(scene, saved);
    MemReleaser().release(scene);
    if (!written) return "the split scene cannot be saved";
    X3D::Scene* again = loader.load(saved.c_str(), false);
    if (!again) return "the split scene, saved, does not load";
    std::size_t const facesAgain = facesOf(X3D::splitComponents(again, false));
    MemReleaser().release(again);
    if (facesAgain != faces)
        return std::to_string(faces) + " faces split, " + std::to_string(facesAgain) + " read back";
    return std::string();
}

}  // namespace OrvexTest
