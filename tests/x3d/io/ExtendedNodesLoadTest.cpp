// The node types beyond the standard ones, switched on by the profile: created by both
// readers, saved plainly and losslessly, carried into inlined files, and switched off again
// without a trace. Also the image texture's wrapping flags under lossless loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "orvex/core/Profile.h"
#include "orvex/core/SFType.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/EnvironmentalEffects.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Navigation.h"
#include "orvex/x3d/Texturing.h"
#include "orvex/x3d/io/Creator.h"
#include "orvex/x3d/io/InlineLoader.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/SceneSaver.h"
#include "support/GraphCompare.h"
#include "support/Readers.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;
using OrvexTest::named;
using OrvexTest::profileWith;
using OrvexTest::Reader;
using OrvexTest::readers;

namespace {

// Each of the five classes with fields away from their defaults, a metadata child, an
// attribute no class reads, and a texture that does not repeat in S.
char const* const fixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<X3D profile='Immersive' version='3.3'><head><meta name='title' content='views'/></head><Scene>
<NavigationInfo DEF='nav' type='"WALK" "ANY"' headlight='false' speed='2'/>
<Viewpoint DEF='front' description='Front' position='0 1.6 8' orientation='0 1 0 0.3'
  fieldOfView='0.6' centerOfRotation='0 1 0'><MetadataString name='by' value='"me"'/></Viewpoint>
<OrthoViewpoint DEF='plan' position='0 20 0' orientation='1 0 0 -1.5708' fieldOfView='-5 -5 5 5'/>
<Background DEF='sky' skyColor='0.2 0.3 0.8 0.6 0.7 1' skyAngle='1.4' groundColor='0.3 0.2 0.1'
  topUrl='"top.png"'/>
<Fog DEF='mist' color='0.8 0.8 0.8' fogType='EXPONENTIAL' visibilityRange='30' class='haze'/>
<Shape><Appearance><ImageTexture DEF='wood' url='"wood.png"' repeatS='false'/></Appearance>
<Box/></Shape>
</Scene></X3D>
)";

char const* const extendedNames[] = {"NavigationInfo", "Viewpoint", "OrthoViewpoint", "Background",
                                     "Fog"};

Scene* loadFixture(X3DLoader& loader, std::string const& file = "views.x3d") {
    OrvexTest::writeFile(file, fixture);
    return loader.load(file.c_str(), false);
}

bool logHas(std::string const& line) {
    std::vector<std::string> const lines = OrvexTest::logLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Whether the log says of any of the five that it is not implemented.
bool someNotImplemented() {
    for (char const* name : extendedNames)
        if (logHas(std::string("warning: ") + name + " node not implemented!")) return true;
    return false;
}

std::string saved(Scene* scene, bool lossless, std::string const& file) {
    SceneSaver saver;
    saver.setLossless(lossless);
    EXPECT_TRUE(saver.saveAs(scene, file));
    return OrvexTest::readFile(file);
}

std::size_t count(std::string const& text, std::string const& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(ExtendedNodesLoading, StandardProfileLeavesThemUnimplemented) {
    for (Reader const& reader : readers) {
        SCOPED_TRACE(reader.name);
        std::unique_ptr<X3DLoader> loader = reader.make();
        loader->setProfile(Profile::standard());
        OrvexTest::clearLog();
        Scene* scene = loadFixture(*loader);
        ASSERT_NE(scene, nullptr);
        for (char const* name : extendedNames)
            EXPECT_TRUE(logHas(std::string("warning: ") + name + " node not implemented!")) << name;
        ASSERT_EQ(scene->getChildren().size(), 1u);
        EXPECT_EQ(scene->getChildren()[0]->getTypeName(), "Shape");
        OrvexTest::release(scene);

        // Lossless alone keeps them opaque, as any element without a class.
        loader->setProfile(profileWith(true, false));
        scene = loadFixture(*loader);
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->getChildren().size(), 6u);
        for (std::size_t i = 0; i < 5; ++i) {
            auto* opaque = dynamic_cast<OpaqueNode*>(scene->getChildren()[i]);
            ASSERT_NE(opaque, nullptr) << i;
            EXPECT_EQ(opaque->getElementName(), extendedNames[i]);
        }
        OrvexTest::release(scene);
    }
}

TEST(ExtendedNodesLoading, ProfileCreatesThemThroughBothReaders) {
    for (Reader const& reader : readers) {
        SCOPED_TRACE(reader.name);
        std::unique_ptr<X3DLoader> loader = reader.make();
        loader->setProfile(profileWith(false, true));
        OrvexTest::clearLog();
        Scene* scene = loadFixture(*loader);
        ASSERT_NE(scene, nullptr);
        EXPECT_FALSE(someNotImplemented());

        auto* nav = named<NavigationInfo>(scene, "nav");
        ASSERT_NE(nav, nullptr);
        EXPECT_EQ(nav->getType(), (MFString{"WALK", "ANY"}));
        EXPECT_FALSE(nav->getHeadlight());
        EXPECT_EQ(nav->getSpeed(), 2.0f);
        auto* front = named<Viewpoint>(scene, "front");
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front->getDescription(), "Front");
        EXPECT_EQ(front->getPosition(), SFVec3f(0, 1.6f, 8));
        EXPECT_EQ(front->getOrientation(), SFRotation(0, 1, 0, 0.3f));
        EXPECT_EQ(front->getCenterOfRotation(), SFVec3f(0, 1, 0));
        EXPECT_FLOAT_EQ(front->getFieldOfView(), 0.6f);
        auto* plan = named<OrthoViewpoint>(scene, "plan");
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->getFieldOfView(), (MFFloat{-5, -5, 5, 5}));
        auto* sky = named<Background>(scene, "sky");
        ASSERT_NE(sky, nullptr);
        EXPECT_EQ(sky->getSkyColor(), (MFColor{SFColor(0.2f, 0.3f, 0.8f), SFColor(0.6f, 0.7f, 1)}));
        EXPECT_EQ(sky->getSkyAngle(), (MFFloat{1.4f}));
        EXPECT_EQ(sky->getGroundColor(), (MFColor{SFColor(0.3f, 0.2f, 0.1f)}));
        EXPECT_EQ(sky->getTopUrl(), (MFString{"top.png"}));
        auto* mist = named<Fog>(scene, "mist");
        ASSERT_NE(mist, nullptr);
        EXPECT_EQ(mist->getColor(), SFColor(0.8f, 0.8f, 0.8f));
        EXPECT_EQ(mist->getFogType(), "EXPONENTIAL");
        EXPECT_EQ(mist->getVisibilityRange(), 30.0f);
        // Without lossless loading the texture keeps the standard reading.
        auto* wood = named<ImageTexture>(scene, "wood");
        ASSERT_NE(wood, nullptr);
        EXPECT_TRUE(wood->getRepeatS());
        OrvexTest::release(scene);

        // Switched off again: as before.
        loader->setProfile(Profile::standard());
        OrvexTest::clearLog();
        scene = loadFixture(*loader);
        EXPECT_TRUE(logHas("warning: Viewpoint node not implemented!"));
        EXPECT_TRUE(logHas("warning: Fog node not implemented!"));
        OrvexTest::release(scene);
    }
}

// A plain save writes the fields; a lossless one also what no class reads (metadata, an
// unknown attribute, the head). Each reads back to a graph that saves to the same text.
TEST(ExtendedNodesLoading, SavedPlainAndLosslessAndReadBack) {
    for (bool lossless : {false, true}) {
        SCOPED_TRACE(lossless ? "lossless" : "plain");
        FastLoader loader;
        loader.setProfile(profileWith(lossless, true));
        Scene* scene = loadFixture(loader);
        ASSERT_NE(scene, nullptr);
        std::string const first = saved(scene, lossless, "first.x3d");
        OrvexTest::release(scene);

        EXPECT_NE(first.find("<NavigationInfo DEF=\"nav\" headlight=\"FALSE\" speed=\"2\""
                             " type='\"WALK\", \"ANY\"'/>"),
                  std::string::npos)
            << first;
        EXPECT_NE(first.find("<Viewpoint DEF=\"front\" centerOfRotation=\"0 1 0\""
                             " description=\"Front\" orientation=\"0 1 0 0.3\""
                             " position=\"0 1.6 8\" fieldOfView=\"0.6\""),
                  std::string::npos)
            << first;
        EXPECT_NE(first.find("<OrthoViewpoint DEF=\"plan\" orientation=\"1 0 0 -1.5708\""
                             " position=\"0 20 0\" fieldOfView=\"-5 -5 5 5\"/>"),
                  std::string::npos)
            << first;
        EXPECT_NE(first.find("<Background DEF=\"sky\" groundColor=\"0.3 0.2 0.1\" skyAngle=\"1.4\""
                             " skyColor=\"0.2 0.3 0.8, 0.6 0.7 1\" topUrl='\"top.png\"'"),
                  std::string::npos)
            << first;
        EXPECT_NE(first.find("<Fog DEF=\"mist\" color=\"0.8 0.8 0.8\" fogType=\"EXPONENTIAL\""
                             " visibilityRange=\"30\""),
                  std::string::npos)
            << first;
        EXPECT_EQ(count(first, "<MetadataString name=\"by\""), lossless ? 1u : 0u) << first;
        EXPECT_EQ(count(first, "class=\"haze\""), lossless ? 1u : 0u) << first;
        EXPECT_EQ(count(first, "<meta name=\"title\""), lossless ? 1u : 0u) << first;

        Scene* again = loader.load("first.x3d", false);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(saved(again, lossless, "second.x3d"), first);
        OrvexTest::release(again);
    }
}

// Read from the file only by a lossless load, which also writes it back once.
TEST(ExtendedNodesLoading, LosslessLoadReadsTextureWrapping) {
    for (Reader const& reader : readers) {
        SCOPED_TRACE(reader.name);
        std::unique_ptr<X3DLoader> loader = reader.make();
        for (bool lossless : {false, true}) {
            loader->setProfile(profileWith(lossless, false));
            Scene* scene = loadFixture(*loader);
            ASSERT_NE(scene, nullptr);
            auto* wood = named<ImageTexture>(scene, "wood");
            ASSERT_NE(wood, nullptr);
            EXPECT_EQ(wood->getRepeatS(), !lossless);
            EXPECT_TRUE(wood->getRepeatT());
            std::string const text = saved(scene, lossless, "wood.x3d");
            EXPECT_EQ(count(text, "repeatS=\"FALSE\""), lossless ? 1u : 0u) << text;
            OrvexTest::release(scene);
        }
    }
}

TEST(ExtendedNodesLoading, InlinedFilesGetTheProfile) {
    std::string const dir = OrvexTest::makeTempDir("extinl");
    OrvexTest::writeFile(dir + "/inner.x3d", OrvexTest::scene("<Viewpoint DEF='inner'/><Fog/>"));
    OrvexTest::writeFile(dir + "/main.x3d",
                         OrvexTest::scene("<Group><Inline url='\"inner.x3d\"'/></Group>"));
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "xerces");
        Loader loader;
        loader.setProfile(profileWith(false, true));
        Scene* scene = loader.load((dir + "/main.x3d").c_str(), false);
        ASSERT_NE(scene, nullptr);
        InlineLoader inliner;
        inliner.setProfile(loader.getProfile());
        // Changing the reader keeps the profile.
        inliner.setFastReader(fast);
        EXPECT_EQ(inliner.getProfile(), loader.getProfile());
        OrvexTest::clearLog();
        inliner.load(scene, false);
        EXPECT_FALSE(someNotImplemented());
        EXPECT_NE(named<Viewpoint>(scene, "inner"), nullptr);
        X3DAbstractNode* group = scene->getChildList()[0];
        ASSERT_EQ(group->getChildList().size(), 2u);
        EXPECT_EQ(group->getChildList()[1]->getTypeName(), "Fog");
        OrvexTest::release(scene);
    }

    // An inline loader left with the standard profile reads the inlined file the standard way.
    Loader loader;
    loader.setProfile(profileWith(false, true));
    Scene* scene = loader.load((dir + "/main.x3d").c_str(), false);
    ASSERT_NE(scene, nullptr);
    InlineLoader inliner;
    inliner.setProfile(Profile::standard());
    OrvexTest::clearLog();
    inliner.load(scene, false);
    EXPECT_TRUE(logHas("warning: Viewpoint node not implemented!"));
    EXPECT_EQ(named<Viewpoint>(scene, "inner"), nullptr);
    OrvexTest::release(scene);
}

// The real files that hold any of the five, through both readers: a plain save reads back
// to the same graph, which saves to the same text.
TEST(ExtendedNodesLoading, CorpusFilesWithThemRoundTrip) {
    ORVEX_REQUIRE_CORPUS();
    for (Reader const& reader : readers) {
        SCOPED_TRACE(reader.name);
        std::unique_ptr<X3DLoader> loader = reader.make();
        loader->setProfile(profileWith(false, true));
        std::size_t files = 0;
        for (OrvexTest::CorpusEntry const& e : OrvexTest::corpusManifest()) {
            bool const holds =
                std::any_of(std::begin(extendedNames), std::end(extendedNames),
                            [&e](char const* name) { return e.elements.count(name); });
            if (e.malformed || !holds) continue;
            std::string const path = std::string(ORVEX_CORPUS_DIR) + "/" + e.file;
            Scene* first = loader->load(path.c_str(), false);
            if (!first) continue;
            ++files;
            // Saved beside the file's own, so that its relative urls still lead somewhere.
            std::string const copy = OrvexTest::besideTheOriginal(path) + "/orvex-first.x3d";
            std::string const text = saved(first, false, copy);
            Scene* second = loader->load(copy.c_str(), false);
            ASSERT_NE(second, nullptr) << e.file;
            EXPECT_EQ(OrvexTest::graphDifference(first, second), "") << e.file;
            EXPECT_EQ(saved(second, false, "second.x3d"), text) << e.file;
            OrvexTest::release(first);
            OrvexTest::release(second);
        }
        EXPECT_GT(files, 20u);
    }
}

namespace {

// A Navigation creator of an application's own: only Collision.
class OwnNavigationCreator : public X3DComponentCreator {
  public:
    OwnNavigationCreator() {
        defineComponentName("Navigation", "X3D");
        defineNode<Collision>();
    }
};

}  // namespace

TEST(ExtendedCreators, SwitchOnAndOffRestoresWhatWasInstalled) {
    Creator creator;
    EXPECT_FALSE(creator.getExtendedNodes());
    creator.setExtendedNodes(true);
    EXPECT_TRUE(creator.getExtendedNodes());
    for (char const* name : extendedNames) {
        std::unique_ptr<X3DNode> node(creator.createFromName(name));
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->getTypeName(), name);
        EXPECT_EQ(creator.getComponentNameOf(name), node->getType()->getComponentName());
    }
    // The standard classes of the replaced component are still there.
    EXPECT_TRUE(creator.knows("Collision"));
    EXPECT_TRUE(creator.knows("Transform"));

    // A copy made while on switches off on its own; the original stays on.
    {
        Creator copy(creator);
        EXPECT_TRUE(copy.knows("Viewpoint"));
        copy.setExtendedNodes(false);
        EXPECT_FALSE(copy.knows("Viewpoint"));
        EXPECT_FALSE(copy.knows("Background"));
        EXPECT_EQ(copy.getComponentNameOf("Fog"), "");
        EXPECT_TRUE(copy.knows("Collision"));
        EXPECT_TRUE(creator.knows("Viewpoint"));
    }
    Creator assigned;
    assigned = creator;
    EXPECT_TRUE(assigned.knows("Fog"));
    assigned.setExtendedNodes(false);
    EXPECT_FALSE(assigned.knows("Fog"));

    creator.setExtendedNodes(false);
    for (char const* name : extendedNames) EXPECT_FALSE(creator.knows(name)) << name;
    EXPECT_TRUE(creator.knows("Collision"));
    EXPECT_EQ(creator.getComponentNameOf("Collision"), "Navigation");
    creator.setExtendedNodes(true);  // and on again
    EXPECT_TRUE(creator.knows("Viewpoint"));

    // A creator installed by the application while on is left alone when switched off.
    creator.setComponentCreator(new OwnNavigationCreator());
    EXPECT_FALSE(creator.knows("Viewpoint"));
    creator.setExtendedNodes(false);
    EXPECT_TRUE(creator.knows("Collision"));
    EXPECT_FALSE(creator.knows("Background"));
    creator.reset();
    EXPECT_FALSE(creator.getExtendedNodes());
    EXPECT_FALSE(creator.knows("Collision"));
}
