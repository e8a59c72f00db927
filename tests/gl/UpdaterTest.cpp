// The updater: fresh matrices after the X3D graph changed, an unchanged GL graph after
// X3D nodes were added, texture loads relative to the scene file, and the working
// directory given back afterwards.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "gl/SceneSupport.h"
#include "orvex/gl/Core.h"
#include "orvex/gl/GLBuilder.h"
#include "orvex/gl/Grouping.h"
#include "orvex/gl/Shape.h"
#include "orvex/gl/Texturing.h"
#include "orvex/gl/Updater.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Shape.h"
#include "support/ImageFixtures.h"
#include "support/TestSupport.h"

using namespace Orvex;
using OrvexTest::describe;
using OrvexTest::x3d;

TEST(Updater, RefreshesDataButNotTheShape) {
    X3D::Scene* scene =
        OrvexTest::loadString(x3d("<Transform><Group><Shape><Box/></Shape></Group></Transform>"));
    ASSERT_NE(scene, nullptr);
    GL::Scene* gl = X3D::GLBuilder().build(scene);
    ASSERT_NE(gl, nullptr);
    auto* x3dTransform = dynamic_cast<X3D::Transform*>(scene->getChildren().at(0));
    auto* x3dGroup = dynamic_cast<X3D::Group*>(x3dTransform->getChildren().at(0));
    auto* glTransform = dynamic_cast<GL::Transform*>(gl->getChildren().at(0));
    auto* glGroup = dynamic_cast<GL::Group*>(glTransform->getChildren().at(0));
    ASSERT_TRUE(x3dTransform && x3dGroup && glTransform && glGroup);
    // Taken before the X3D graph changes, as the shape that the GL graph must still have at the
    // end.
    std::string const before = describe(gl);

    x3dTransform->setTranslation(SFVec3f(1, 2, 3));
    // The new X3D shape gets no GL counterpart: an update refreshes existing GL nodes, while
    // building them is the work of GLBuilder.
    x3dGroup->addChild(new X3D::Shape());
    std::string const start = OrvexTest::currentDirectory();
    OrvexTest::clearLog();
    GL::Updater updater;
    // A group updates its subtree only (its parent transform stays as it was).
    updater.update(glGroup);
    // The matrix is stored by columns, so elements 12, 13 and 14 hold the translation. Element 12
    // is still 0 although the X3D transform already says 1.
    EXPECT_EQ(glTransform->getTransformMatrix()[12], 0.0f);
    updater.update(gl);
    EXPECT_EQ(glTransform->getTransformMatrix()[12], 1.0f);
    EXPECT_EQ(glTransform->getTransformMatrix()[13], 2.0f);
    EXPECT_EQ(glTransform->getTransformMatrix()[14], 3.0f);
    EXPECT_EQ(describe(gl), before);
    EXPECT_EQ(OrvexTest::currentDirectory(), start);
    EXPECT_TRUE(OrvexTest::logLines().empty());
    // A null node is accepted and the call simply returns.
    updater.update(nullptr);
    // The GL graph goes first, because its nodes refer to X3D nodes that the scene owns.
    OrvexTest::release(gl);
    OrvexTest::release(scene);
}

TEST(Updater, LoadsTexturesFromTheSceneDirectoryAndGivesTheDirectoryBack) {
    ASSERT_TRUE(OrvexTest::glReady());
    // mkdir fails when the directory exists already, so the test needs a working directory without
    // a models entry.
    ASSERT_EQ(mkdir("models", 0755), 0);
    ASSERT_TRUE(OrvexTest::writePng("models/t.png", OrvexTest::solidPicture(2, 2, {9, 9, 9})));
    // The last argument gives the scene its path. The url t.png is relative to that path's
    // directory, models, not to the directory the test runs in.
    X3D::Scene* scene = OrvexTest::loadString(
        x3d("<Shape><Appearance><ImageTexture url='\"t.png\"'/></Appearance><Box/></Shape>"), false,
        "models/a.x3d");
    ASSERT_NE(scene, nullptr);
    GL::Scene* gl = X3D::GLBuilder().build(scene);
    ASSERT_NE(gl, nullptr);
    auto* texture = dynamic_cast<GL::ImageTexture*>(
        dynamic_cast<GL::Appearance*>(
            dynamic_cast<GL::Shape*>(gl->getChildren().at(0))->getAppearance())
            ->getTexture());
    ASSERT_NE(texture, nullptr);
    // The builder has already loaded the texture once, so the update below has an object to
    // replace.
    unsigned int const first = texture->getTexName();
    ASSERT_NE(first, 0u);

    std::string const start = OrvexTest::currentDirectory();
    OrvexTest::clearLog();
    // To find t.png the updater works from the scene's directory, and it must return to the
    // starting one afterwards, or later relative paths in the program would point elsewhere.
    GL::Updater().update(gl);
    EXPECT_TRUE(OrvexTest::logLines().empty());  // t.png was found from models/
    EXPECT_EQ(OrvexTest::currentDirectory(), start);
    // The texture was made again; the one it replaces is gone.
    EXPECT_NE(texture->getTexName(), 0u);
    EXPECT_EQ(glIsTexture(texture->getTexName()), GL_TRUE);
    // The new object may have received the freed name again; only a different name tells whether
    // the old object was deleted.
    if (texture->getTexName() != first) {
        EXPECT_EQ(glIsTexture(first), GL_FALSE);
    }
    OrvexTest::release(gl);
    OrvexTest::release(scene);
}
