// The loader reads number fields from the parser's own text in place, finds attributes
// without transcoding their names and keeps DEF names and open nodes in hashed tables.
// Whatever path it takes, a loaded field must hold what the field type's text
// constructor reads from the attribute's text in the local code page.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>

#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Interpolation.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/Texturing.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;
using OrvexTest::loadString;
using OrvexTest::logLines;
using OrvexTest::release;

namespace {

template <class T>
T* find(X3DAbstractNode* root) {
    std::vector<X3DAbstractNode*> todo{root};
    while (!todo.empty()) {
        X3DAbstractNode* n = todo.back();
        todo.pop_back();
        if (auto* t = dynamic_cast<T*>(n)) return t;
        for (X3DAbstractNode* c : n->getChildList()) todo.push_back(c);
    }
    return nullptr;
}

// The text getAttribute gives for UTF-8 attribute content: decoded by the parser, then
// converted to the local code page.
SFString localText(std::string const& utf8) {
    xercesc::TranscodeFromStr decoded(reinterpret_cast<XMLByte const*>(utf8.data()), utf8.size(),
                                      "UTF-8");
    char* local = xercesc::XMLString::transcode(decoded.str());
    SFString text(local ? local : "");
    xercesc::XMLString::release(&local);
    return text;
}

std::string replaceAll(std::string s, std::string const& from, std::string const& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

}  // namespace

TEST(ReadingInPlace, FieldsHoldWhatTheirTextConstructorsRead) {
    // Every field kind the loader reads in place, each attribute holding the same text.
    std::string const file = R"(<X3D><Scene>
<Transform translation="@" rotation="@" center="@">
  <Shape>
    <Appearance><Material diffuseColor="@"/><TextureTransform translation="@"/></Appearance>
    <IndexedFaceSet coordIndex="@" colorIndex="@">
      <Coordinate point="@"/><Color color="@"/><Normal vector="@"/>
      <TextureCoordinate point="@"/>
    </IndexedFaceSet>
  </Shape>
  <OrientationInterpolator key="@" keyValue="@"/>
  <ColorInterpolator keyValue="@"/>
</Transform></Scene></X3D>)";
    char const* const texts[] = {
        "0 1 2 -1 3 4 5 -1",
        "1,2,3, 4,5,6",
        "0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9",
        "2.5e2 -1E-1 +3 .5 1x2 1.2.3",
        "1 2",
        "",
        "1e99999 -1e-99999 0e99999 99999999999",
        u8"1\u00e92 3 4 5",      // a letter outside ASCII inside a number
        u8"1 2 3 \u4e00 4 5 6",  // and one between numbers
    };
    for (char const* text : texts) {
        Scene* scene = loadString(replaceAll(file, "@", text));
        ASSERT_NE(scene, nullptr) << text;
        SFString const t = localText(text);
        auto* transform = find<Transform>(scene);
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(transform->getTranslation(), SFVec3f(t)) << text;
        EXPECT_EQ(transform->getCenter(), SFVec3f(t)) << text;
        EXPECT_EQ(transform->getRotation(), SFRotation(t)) << text;
        EXPECT_EQ(find<Material>(scene)->getDiffuseColor(), SFColor(t)) << text;
        EXPECT_EQ(find<TextureTransform>(scene)->getTranslation(), SFVec2f(t)) << text;
        IndexedFaceSet expected;
        expected.setColorIndex(MFInt32(t));
        expected.setCoordIndex(MFInt32(t));
        auto* faces = find<IndexedFaceSet>(scene);
        EXPECT_EQ(faces->getCoordIndex(), expected.getCoordIndex()) << text;
        EXPECT_EQ(faces->getColorIndex(), expected.getColorIndex()) << text;
        EXPECT_EQ(find<Coordinate>(scene)->getPoint(), MFVec3f(t)) << text;
        EXPECT_EQ(find<Color>(scene)->getColor(), MFColor(t)) << text;
        EXPECT_EQ(find<Normal>(scene)->getVector(), MFVec3f(t)) << text;
        EXPECT_EQ(find<TextureCoordinate>(scene)->getPoint(), MFVec2f(t)) << text;
        auto* orientation = find<OrientationInterpolator>(scene);
        EXPECT_EQ(orientation->getKey(), MFFloat(t)) << text;
        EXPECT_EQ(orientation->getKeyValue(), MFRotation(t)) << text;
        EXPECT_EQ(find<ColorInterpolator>(scene)->getKeyValue(), MFColor(t)) << text;
        release(scene);
    }
}

TEST(ReadingInPlace, AttributeNamesCompareExactly) {
    // Near misses of a name are other attributes; an empty value is present and read.
    std::string many;
    for (int i = 0; i < 20; ++i) many += " a" + std::to_string(i) + "=\"9 9 9\"";
    Scene* scene = loadString(R"(<X3D><Scene>
<Transform DEF="near" Translation="9 9 9" translationX="8 8 8" translatio="7 7 7" rotation=""
           center="4 5 6"/>
<Transform DEF="far")" + many +
                              R"( translation="1 2 3"/>
</Scene></X3D>)");
    ASSERT_NE(scene, nullptr);
    auto* near = dynamic_cast<Transform*>(scene->getChildList().at(0));
    auto* far = dynamic_cast<Transform*>(scene->getChildList().at(1));
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(near->getTranslation(), SFVec3f(0, 0, 0));
    EXPECT_EQ(near->getRotation(), SFRotation(0, 0, 0, 0));
    EXPECT_EQ(near->getCenter(), SFVec3f(4, 5, 6));
    EXPECT_EQ(near->getScale(), SFVec3f(1, 1, 1));
    EXPECT_EQ(far->getTranslation(), SFVec3f(1, 2, 3));  // the 21st attribute
    release(scene);
}

TEST(ReadingInPlace, ThousandsOfDefNamesResolve) {
    // Enough names to grow the DEF table many times; a later DEF of a name wins.
    int const count = 3000;
    std::string xml = "<X3D><Scene><Group DEF=\"defs\">";
    for (int i = 0; i < count; ++i) xml += "<Group DEF=\"G" + std::to_string(i) + "\"/>";
    xml += "<Transform DEF=\"G7\"/></Group><Group DEF=\"uses\">";
    for (int i = count - 1; i >= 0; --i) xml += "<Group USE=\"G" + std::to_string(i) + "\"/>";
    xml += "</Group></Scene></X3D>";
    OrvexTest::clearLog();
    Scene* scene = loadString(xml);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(logLines().empty());
    MFAbstractNode defs = scene->getChildList().at(0)->getChildList();
    MFAbstractNode uses = scene->getChildList().at(1)->getChildList();
    ASSERT_EQ(uses.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        X3DAbstractNode* expected = i == 7 ? defs.back() : defs[static_cast<std::size_t>(i)];
        EXPECT_EQ(uses[static_cast<std::size_t>(count - 1 - i)], expected) << i;
    }
    EXPECT_NE(dynamic_cast<Transform*>(uses[count - 1 - 7]), nullptr);
    release(scene);
}

TEST(ReadingInPlace, UseOfAnOpenNodeIsRefusedWhileOthersOpenAndClose) {
    // A chain of open nodes, many nodes below it that open and close, then the lower half
    // of the chain closed: every USE of a node still open must be recognised as one, and
    // a closed node may be used again.
    int const depth = 300, leaves = 900, kept = 150;
    auto name = [](char const* stem, int i) { return stem + std::to_string(i); };
    std::string xml = "<X3D><Scene>";
    for (int i = 0; i < depth; ++i) xml += "<Group DEF=\"" + name("N", i) + "\">";
    for (int i = 0; i < leaves; ++i)
        xml += "<Group DEF=\"" + name("L", i) + "\"><Group USE=\"" + name("N", (i * 7) % depth) +
               "\"/></Group>";
    xml += "<Group USE=\"L5\"/>";
    for (int i = kept; i < depth; ++i) xml += "</Group>";
    for (int i = 0; i < depth; ++i) xml += "<Group USE=\"" + name("N", i) + "\"/>";
    for (int i = 0; i < kept; ++i) xml += "</Group>";
    xml += "</Scene></X3D>";
    OrvexTest::clearLog();
    Scene* scene = loadString(xml);
    ASSERT_NE(scene, nullptr);
    std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(leaves + kept));
    EXPECT_EQ(lines[0], "warning: USE=\"N0\" inside the node it names is ignored!");
    EXPECT_EQ(lines.back(), "warning: USE=\"N149\" inside the node it names is ignored!");
    std::vector<X3DAbstractNode*> chain{scene};
    for (int i = 0; i < depth; ++i) chain.push_back(chain.back()->getChildList().at(0));
    MFAbstractNode below = chain.back()->getChildList();
    ASSERT_EQ(below.size(), static_cast<std::size_t>(leaves + 1));
    for (int i = 0; i < leaves; ++i)
        EXPECT_TRUE(below[static_cast<std::size_t>(i)]->getChildList().empty()) << i;
    EXPECT_EQ(below.back(), below[5]);
    // Below the last open node: its first child, then the closed nodes used again.
    MFAbstractNode used = chain[kept]->getChildList();
    ASSERT_EQ(used.size(), static_cast<std::size_t>(1 + depth - kept));
    for (int i = kept; i < depth; ++i)
        EXPECT_EQ(used[static_cast<std::size_t>(1 + i - kept)],
                  chain[static_cast<std::size_t>(i + 1)]);
    release(scene);
}
