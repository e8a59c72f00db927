// Which libraries a reader brings into the process: Xerces-C and what it links are loaded
// with the first standard loader, never by a program that reads with the fast one only.
// Each test runs in a process of its own, so the maps show that test's loads alone.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "orvex/kernel/MemReleaser.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/io/Loader.h"
#include "support/TestSupport.h"

using namespace Orvex;

namespace {

bool mapped(std::string const& library) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(library) != std::string::npos;
}

void loadWith(X3DLoader& loader) {
    OrvexTest::writeFile("box.x3d", "<X3D><Scene><Shape><Box/></Shape></Scene></X3D>");
    X3D::Scene* scene = loader.load("box.x3d", false);
    ASSERT_NE(scene, nullptr);
    MemReleaser().release(scene);
}

}  // namespace

TEST(ReaderLibraries, FastReaderLeavesXercesUnloaded) {
    ASSERT_FALSE(mapped("libxerces-c"));
    X3D::FastLoader loader;
    loadWith(loader);
    EXPECT_FALSE(mapped("libxerces-c"));
    EXPECT_FALSE(mapped("liborvex_xerces"));
}

TEST(ReaderLibraries, StandardLoaderOpensTheXercesReaderOnItsFirstLoad) {
    ASSERT_FALSE(mapped("liborvex_xerces"));
    X3D::Loader loader;
    loader.setLossless(true);
    // An inline loader makes a standard loader before it is told which reader to use.
    EXPECT_FALSE(mapped("liborvex_xerces"));
    loadWith(loader);
    EXPECT_TRUE(mapped("liborvex_xerces"));
    EXPECT_TRUE(mapped("libxerces-c"));
    EXPECT_TRUE(loader.getLossless());
    // A second loader shares the library opened by the first.
    X3D::Loader second;
    loadWith(second);
}
