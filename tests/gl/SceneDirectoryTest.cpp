// A scene's relative names (its inline, its textures) are found beside the scene file while
// the process's working directory stays where the application put it, even while the
// library reads, builds and updates.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "gl/SceneSupport.h"
#include "orvex/core/X3DOfstream.h"
#include "orvex/core/detail/WorkingDirectory.h"
#include "orvex/gl/Core.h"
#include "orvex/gl/GLBuilder.h"
#include "orvex/gl/Grouping.h"
#include "orvex/gl/Shape.h"
#include "orvex/gl/Texturing.h"
#include "orvex/gl/Updater.h"
#include "orvex/kernel/Progress.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/io/InlineLoader.h"
#include "orvex/x3d/io/Loader.h"
#include "support/ImageFixtures.h"
#include "support/TestSupport.h"

using namespace Orvex;
using Orvex::detail::WorkingDirectory;
using OrvexTest::hasNamed;
using OrvexTest::quad;
using OrvexTest::x3d;

namespace {

std::string processDirectory() {
    std::string path;
    return WorkingDirectory::processDirectory(path) ? path : std::string();
}

// Where the process and the library stood each time the library called back.
struct Probe {
    std::vector<std::string> process;
    std::vector<std::string> library;
    void note() {
        process.push_back(processDirectory());
        library.push_back(WorkingDirectory::current());
    }
};

// Notes every log line written while it lives.
class LineProbe {
  public:
    explicit LineProbe(Probe& probe)
        : handle_(cx3d.addSink([&probe](std::string const&) { probe.note(); })) {}
    LineProbe(LineProbe const&) = delete;
    LineProbe& operator=(LineProbe const&) = delete;
    ~LineProbe() { cx3d.removeSink(handle_); }

  private:
    std::size_t handle_;
};

GL::ImageTexture* textureOf(GL::Scene* gl, std::size_t shape) {
    auto* s = dynamic_cast<GL::Shape*>(gl->getChildren().at(shape));
    auto* a = s ? dynamic_cast<GL::Appearance*>(s->getAppearance()) : nullptr;
    return a ? dynamic_cast<GL::ImageTexture*>(a->getTexture()) : nullptr;
}

}  // namespace

TEST(SceneDirectory, LoadInlineBuildAndUpdateNeverMoveTheProcess) {
    ASSERT_TRUE(OrvexTest::glReady());
    std::string const start = processDirectory();
    std::string const site = start + "/site";
    ASSERT_EQ(mkdir("site", 0755), 0);
    ASSERT_EQ(mkdir("site/parts", 0755), 0);
    ASSERT_TRUE(OrvexTest::writePng("site/tex.png", OrvexTest::solidPicture(2, 2, {0, 0, 255})));
    // The same names in the process's directory would be found by mistake.
    ASSERT_EQ(mkdir("parts", 0755), 0);
    OrvexTest::writeFile("parts/part.x3d", x3d("<Group DEF='wrong'/>"));
    OrvexTest::writeFile("site/parts/part.x3d", x3d("<Group DEF='part'/>"));
    // The second texture is missing: its line is a moment in the middle of the work.
    OrvexTest::writeFile(
        "site/main.x3d",
        x3d("<Shape><Appearance><ImageTexture url='\"tex.png\"'/></Appearance>" +
            quad(0, 0, 1, 1, 0, true) +
            "</Shape><Shape><Appearance><ImageTexture url='\"missing.png\"'/></Appearance>" +
            quad(0, 0, 1, 1, 0, true) + "</Shape><Inline url='\"parts/part.x3d\"'/>"));

    for (bool const fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast reader" : "Xerces reader");
        std::unique_ptr<X3DLoader> loader(fast ? static_cast<X3DLoader*>(new X3D::FastLoader())
                                               : new X3D::Loader());
        Probe reading;
        Progress progress;
        progress.addTotalStepsObserver([&reading] { reading.note(); });
        loader->setProgress(&progress);
        X3D::Scene* scene = loader->load("site/main.x3d", false);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getFileName(), "site/main.x3d");
        EXPECT_EQ(reading.process, std::vector<std::string>{start});
        EXPECT_EQ(reading.library, std::vector<std::string>{site});

        X3D::InlineLoader inlines;
        inlines.setFastReader(fast);
        inlines.load(scene, false);
        EXPECT_TRUE(hasNamed(scene, "part"));
        EXPECT_FALSE(hasNamed(scene, "wrong"));

        Probe building;
        GL::Scene* gl = nullptr;
        {
            LineProbe lines(building);
            gl = X3D::GLBuilder().build(scene);
            ASSERT_NE(gl, nullptr);
            GL::Updater().update(gl);
        }
        ASSERT_NE(textureOf(gl, 0), nullptr);
        EXPECT_NE(textureOf(gl, 0)->getTexName(), 0u);
        // "cannot load the image missing.png!" once from the build, once from the update.
        EXPECT_EQ(building.process, std::vector<std::string>(2, start));
        EXPECT_EQ(building.library, std::vector<std::string>(2, site));

        EXPECT_EQ(processDirectory(), start);
        EXPECT_EQ(WorkingDirectory::current(), "");
        OrvexTest::release(gl);
        OrvexTest::release(scene);
    }
}
