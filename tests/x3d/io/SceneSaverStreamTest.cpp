// The saver writes its lines to the file as they are complete: a mesh whose arrays are
// megabytes long on one line comes back bit for bit, and the file is the same on the next
// save.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "orvex/core/MFTypes.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/SceneSaver.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;

namespace {

std::string saveLossless(Scene* scene, std::string const& file) {
    SceneSaver saver;
    saver.setLossless(true);
    EXPECT_TRUE(saver.saveAs(scene, file));
    return OrvexTest::readFile(file);
}

template <class T>
T* firstOf(X3DAbstractNode* root) {
    if (auto* t = dynamic_cast<T*>(root)) return t;
    for (X3DAbstractNode* child : root->getChildList())
        if (T* found = firstOf<T>(child)) return found;
    return nullptr;
}

bool sameBits(MFVec3f const& a, MFVec3f const& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
}

}  // namespace

TEST(SceneSaverStream, BigMeshComesBackBitForBit) {
    // Random bit patterns: every exponent, subnormals and -0 among them.
    std::mt19937 bits(11);
    auto randomFloat = [&bits] {
        for (;;) {
            std::uint32_t b = bits();
            float v;
            std::memcpy(&v, &b, sizeof v);
            if (std::isfinite(v)) return v;
        }
    };
    MFVec3f points;
    MFInt32 indices;
    for (int i = 0; i < 200000; ++i) {
        points.emplace_back(randomFloat(), randomFloat(), randomFloat());
        for (int k : {i, (i + 1) % 200000, (i + 7) % 200000, -1}) indices.push_back(k);
    }
    points[5] = SFVec3f(-0.0f, 0.0f, 1.5707963f);

    Scene scene;
    Shape shape;
    IndexedFaceSet faces;
    Coordinate coord;
    coord.setPoint(points);
    faces.setCoordIndex(indices);
    faces.setCoord(&coord);
    X3DAbstractNode* child = &faces;
    ASSERT_TRUE(shape.addChild(child));
    child = &shape;
    ASSERT_TRUE(scene.addChild(child));

    std::string const text = saveLossless(&scene, "big.x3d");
    {
        ExactNumberText exact;
        // The lines as the small path builds them, each array on its element's line.
        EXPECT_NE(text.find(" coordIndex=\"" + toSFString(indices) + "\""), std::string::npos);
        EXPECT_NE(text.find("<Coordinate point=\"" + toSFString(points) + "\"/>\n"),
                  std::string::npos);
    }
    EXPECT_EQ(text.compare(text.size() - 31, 31, "    </Shape>\n  </Scene>\n</X3D>\n"), 0);

    Loader loader;
    loader.setLossless(true);
    Scene* again = loader.load("big.x3d", false);
    ASSERT_NE(again, nullptr);
    auto* readFaces = firstOf<IndexedFaceSet>(again);
    auto* readCoord = firstOf<Coordinate>(again);
    ASSERT_TRUE(readFaces && readCoord);
    EXPECT_TRUE(sameBits(readCoord->getPoint(), points));
    EXPECT_EQ(readFaces->getCoordIndex(), indices);
    EXPECT_EQ(saveLossless(again, "again.x3d"), text);
    MemReleaser().release(again);
}
