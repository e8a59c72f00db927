// Prototype declarations and instances under the extended node types: each instance is
// expanded into the nodes of its declaration's body, through both readers; saves write
// the file's prototypes back.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "orvex/core/Profile.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/SceneSaver.h"
#include "orvex/x3d/processors/BBoxUpdater.h"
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

// Matches any part of a captured line, so a case can name just the telling words of a message. It
// sees whatever was logged since the last clearLog, which is why a test that relies on it clears
// the log right before its load.
bool logHas(std::string const& part) {
    for (std::string const& line : OrvexTest::logLines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// A material prototype with a colour field, and a shape prototype that places it inside
// a transform and takes its geometry through an SFNode field.
char const* const declarations = R"(
<ProtoDeclare name="Col"><ProtoInterface>
  <field name="c" type="SFColor" accessType="inputOutput" value="1 0 0"/>
  <field name="t" type="SFFloat" accessType="inputOutput" value="0.25"/>
</ProtoInterface><ProtoBody>
  <Material DEF="inner"><IS><connect nodeField="diffuseColor" protoField="c"/>
    <connect nodeField="transparency" protoField="t"/></IS></Material>
</ProtoBody></ProtoDeclare>
<ProtoDeclare name="Thing"><ProtoInterface>
  <field name="where" type="SFVec3f" accessType="inputOutput" value="0 0 0"/>
  <field name="geometry" type="SFNode" accessType="inputOutput"><Sphere/></field>
  <field name="more" type="MFNode" accessType="inputOutput"/>
</ProtoInterface><ProtoBody>
  <Transform><IS><connect nodeField="translation" protoField="where"/>
    <connect nodeField="children" protoField="more"/></IS>
    <Shape DEF="s"><IS><connect nodeField="geometry" protoField="geometry"/></IS>
      <Appearance><Material DEF="m"/></Appearance></Shape>
    <Transform translation="0 2 0"><Shape USE="s"/></Transform>
  </Transform>
  <TimeSensor DEF="notPlaced"/>
</ProtoBody></ProtoDeclare>
)";

// One scene body and what must hold once it is loaded. The body is placed after the shared
// declarations, so it may instance Col and Thing without declaring them. The check returns void
// because the ASSERT macros can only leave a function of that type.
struct Case {
    char const* name;
    char const* body;
    std::function<void(Scene*)> check;
};

// An instance's DEF takes the place of the DEF on its body's first node: Col's Material is written
// as "inner", yet it is found under "A". The callers treat null as "no such material".
Material* materialOf(Scene* scene, char const* def) { return named<Material>(scene, def); }

// The order counts: other tests take cases[0], cases[1] and cases[2] by index, and one of them
// joins 1 and 2 into a single scene, so the DEF names of those two must stay distinct. New cases
// belong at the end.
std::vector<Case> const cases = {
    {"field defaults",
     R"(<Shape><Appearance><ProtoInstance DEF="A" name="Col"/></Appearance><Box/></Shape>)",
     [](Scene* scene) {
         Material* m = materialOf(scene, "A");
         ASSERT_NE(m, nullptr);
         // The instance gives no fieldValue, so both numbers come from Col's interface by way of
         // its IS connections. They differ from the X3D defaults of Material (0.8 0.8 0.8 and 0),
         // so an unconnected field would show here.
         EXPECT_EQ(m->getDiffuseColor(), SFColor(1, 0, 0));
         EXPECT_FLOAT_EQ(m->getTransparency(), 0.25f);
     }},
    {"fieldValue overrides",
     R"(<Shape><Appearance><ProtoInstance DEF="A" name="Col"><fieldValue name="c" value="0 1 0"/>
        </ProtoInstance></Appearance><Box/></Shape>)",
     [](Scene* scene) {
         Material* m = materialOf(scene, "A");
         ASSERT_NE(m, nullptr);
         EXPECT_EQ(m->getDiffuseColor(), SFColor(0, 1, 0));
         // Only c is overridden; t must keep the default of the declaration, not fall back to the
         // Material's own 0.
         EXPECT_FLOAT_EQ(m->getTransparency(), 0.25f);
     }},
    {"node fields and IS inside a transform",
     R"(<ProtoInstance DEF="T" name="Thing"><fieldValue name="where" value="1 2 3"/>
          <fieldValue name="geometry"><Box DEF="b"/></fieldValue>
          <fieldValue name="more"><Group DEF="g1"/><Group DEF="g2"/></fieldValue></ProtoInstance>)",
     [](Scene* scene) {
         auto* t = named<Transform>(scene, "T");
         ASSERT_NE(t, nullptr);
         EXPECT_EQ(t->getTranslation(), SFVec3f(1, 2, 3));
         // The search starts at the instance's transform, so a shape found here was placed by the
         // body of Thing.
         auto* shape = named<Shape>(t, "s");
         ASSERT_NE(shape, nullptr);
         // Pointers are compared: the geometry must be the very Box given in the fieldValue, which
         // also rules out the default Sphere of the field.
         EXPECT_EQ(shape->getGeometry(), named<X3DNode>(scene, "b"));
         // The field "more" is connected to children, a field that the body fills as well. The two
         // groups must join the body's own shape and inner transform, not replace them, and the
         // shape "s" was already found above.
         EXPECT_TRUE(OrvexTest::hasNamed(t, "g1"));
         EXPECT_TRUE(OrvexTest::hasNamed(t, "g2"));
         // The body's other nodes are built, not placed.
         EXPECT_FALSE(OrvexTest::hasNamed(scene, "notPlaced"));
     }},
    {"a USE of an outer DEF in a node field",
     R"(<Shape DEF="outer"><Cone DEF="cone"/></Shape>
        <ProtoInstance DEF="T" name="Thing"><fieldValue name="geometry"><Cone USE="cone"/></fieldValue>
        </ProtoInstance>)",
     [](Scene* scene) {
         auto* shape = named<Shape>(named<Transform>(scene, "T"), "s");
         ASSERT_NE(shape, nullptr);
         // The USE stands in the file, outside the body, so it is resolved among the file's names.
         // The instance and the shape "outer" then share one Cone node.
         EXPECT_EQ(shape->getGeometry(), named<X3DNode>(scene, "cone"));
     }},
    {"two instances do not share DEFs",
     R"(<ProtoInstance DEF="T1" name="Thing"/><ProtoInstance DEF="T2" name="Thing"/>)",
     [](Scene* scene) {
         auto* t1 = named<Transform>(scene, "T1");
         auto* t2 = named<Transform>(scene, "T2");
         ASSERT_NE(t1, nullptr);
         ASSERT_NE(t2, nullptr);
         // Each search is rooted at its own instance, since the name "s" now occurs in both
         // expansions and a search from the scene could not tell them apart.
         auto* s1 = named<Shape>(t1, "s");
         auto* s2 = named<Shape>(t2, "s");
         ASSERT_NE(s1, nullptr);
         ASSERT_NE(s2, nullptr);
         EXPECT_NE(s1, s2);
         // Each USE inside the body finds its own instance's shape, with the default sphere.
         EXPECT_EQ(s1->getParentNumber(), 2u);
         // The two parents are the instance's outer transform, which holds the shape, and the
         // inner one at 0 2 0, which uses it again. Had the USE of the second instance found the
         // first one's shape, the counts would be 3 and 1.
         EXPECT_EQ(s2->getParentNumber(), 2u);
         // The default Sphere of the geometry field is built anew for each instance, not shared
         // through the declaration.
         EXPECT_NE(s1->getGeometry(), s2->getGeometry());
     }},
    {"nested prototypes",
     R"(<ProtoDeclare name="Outer"><ProtoInterface><field name="oc" type="SFColor" value="0 0 1"/>
        </ProtoInterface><ProtoBody><Shape DEF="os"><Appearance>
          <ProtoInstance name="Col" containerField="material"><IS><connect nodeField="c" protoField="oc"/></IS>
          </ProtoInstance></Appearance><Box/></Shape></ProtoBody></ProtoDeclare>
        <ProtoInstance DEF="O" name="Outer"><fieldValue name="oc" value="0 1 1"/></ProtoInstance>)",
     [](Scene* scene) {
         // The shape is "os" in the body, but as its first node it answers to the instance's name
         // "O".
         auto* shape = named<Shape>(scene, "O");
         ASSERT_NE(shape, nullptr);
         // The inner instance of Col carries no DEF, so its Material keeps the name from Col's
         // body.
         auto* m = named<Material>(shape, "inner");
         ASSERT_NE(m, nullptr);
         // The value passes through two interfaces: the fieldValue sets oc, oc feeds c, and c
         // feeds diffuseColor. Each break would leave another colour: 0 0 1 if oc kept its
         // default, 1 0 0 if c did.
         EXPECT_EQ(m->getDiffuseColor(), SFColor(0, 1, 1));
     }},
    {"a declaration inside a body, seen only there",
     R"(<ProtoDeclare name="Holder"><ProtoBody>
          <ProtoDeclare name="Local"><ProtoBody><Material diffuseColor="1 1 0"/></ProtoBody></ProtoDeclare>
          <Shape><Appearance><ProtoInstance name="Local"/></Appearance><Box/></Shape>
        </ProtoBody></ProtoDeclare>
        <ProtoInstance DEF="H" name="Holder"/><ProtoInstance DEF="outside" name="Local"/>)",
     [](Scene* scene) {
         auto* shape = named<Shape>(scene, "H");
         ASSERT_NE(shape, nullptr);
         // The Material of Local has no DEF, so it is reached through the shape's fields instead
         // of by name.
         auto* appearance = dynamic_cast<Appearance*>(shape->getAppearance());
         ASSERT_NE(appearance, nullptr);
         auto* m = dynamic_cast<Material*>(appearance->getMaterial());
         ASSERT_NE(m, nullptr);
         EXPECT_EQ(m->getDiffuseColor(), SFColor(1, 1, 0));
         // The second instance of Local stands outside Holder's body, where that declaration is
         // not visible. It yields no node and a log line, while the instance inside the body is
         // expanded.
         EXPECT_FALSE(OrvexTest::hasNamed(scene, "outside"));
         EXPECT_TRUE(logHas("\"Local\" names no prototype declared before it"));
     }},
    {"external prototypes",
     R"(<ExternProtoDeclare name="Ext" url='"https://example.org/p.x3d#Ext" "p.wrl#Ext" "ext.x3d#Ext"'>
          <field name="c" type="SFColor"/></ExternProtoDeclare>
        <Shape><Appearance><ProtoInstance DEF="E" name="Ext"><fieldValue name="c" value="0.5 0.5 0.5"/>
        </ProtoInstance></Appearance><Box/></Shape>)",
     [](Scene* scene) {
         Material* m = materialOf(scene, "E");
         ASSERT_NE(m, nullptr);
         // The instance's value wins over 1 1 1, the default written in the external file; the
         // extern declaration itself gives no value.
         EXPECT_EQ(m->getDiffuseColor(), SFColor(0.5f, 0.5f, 0.5f));
         // The shininess appears only in the body in ext.x3d, so this value shows that the third
         // url was the one read.
         EXPECT_FLOAT_EQ(m->getShininess(), 0.5f);
         // The urls before the usable one each leave their line although the load succeeds: the
         // https address is not fetched, and the .wrl file is in the classic encoding.
         EXPECT_TRUE(logHas("not fetched"));
         EXPECT_TRUE(logHas("classic encoding"));
     }},
    {"recursion refused",
     R"(<ProtoDeclare name="R"><ProtoBody><Group DEF="rg"><ProtoInstance name="R"/></Group>
        </ProtoBody></ProtoDeclare><ProtoInstance DEF="R1" name="R"/>)",
     [](Scene* scene) {
         EXPECT_TRUE(logHas("recursion"));
         auto* g = named<Group>(scene, "R1");
         ASSERT_NE(g, nullptr);
         // Only the inner instance is refused. The outer one still gives its Group, renamed from
         // "rg" to "R1", with nothing inside.
         EXPECT_TRUE(g->getChildren().empty());
     }},
    {"use before declaration refused",
     R"(<ProtoInstance DEF="L" name="Late"/><ProtoDeclare name="Late"><ProtoBody><Group/></ProtoBody>
        </ProtoDeclare>)",
     [](Scene* scene) {
         // The declaration follows later in the same file, but an instance sees only those before
         // it.
         EXPECT_TRUE(logHas("declared before"));
         EXPECT_FALSE(OrvexTest::hasNamed(scene, "L"));
     }},
};

// The target of the url "ext.x3d#Ext". Its default colour and its shininess differ from what the
// "external prototypes" case sets or would get from a plain Material, so each value there can be
// traced to its source.
char const* const externalFile = R"(<X3D><Scene><ProtoDeclare name="Ext"><ProtoInterface>
  <field name="c" type="SFColor" value="1 1 1"/></ProtoInterface><ProtoBody>
  <Material shininess="0.5"><IS><connect nodeField="diffuseColor" protoField="c"/></IS></Material>
  </ProtoBody></ProtoDeclare></Scene></X3D>)";

// The external file is written before every load, under the relative name that the url uses. The
// caller owns the scene returned and has to release it.
Scene* load(X3DLoader& loader, std::string const& file, std::string const& body) {
    OrvexTest::writeFile("ext.x3d", externalFile);
    OrvexTest::writeFile(file, OrvexTest::scene(declarations + body));
    return loader.load(file.c_str(), false);
}

// A file that cannot be opened gives an empty string. That would satisfy a check that some text is
// absent, so the save must be asserted before its result is read.
std::string readAll(std::string const& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(Prototypes, InstancesAreExpanded) {
    for (Reader const& reader : readers) {
        for (bool lossless : {true, false}) {
            for (Case const& c : cases) {
                SCOPED_TRACE(std::string(reader.name) + (lossless ? " lossless: " : ": ") + c.name);
                std::unique_ptr<X3DLoader> loader = reader.make();
                loader->setProfile(profileWith(lossless, true));
                // The log is shared by all the cases; without this, a line from an earlier case
                // could satisfy a logHas in this one.
                OrvexTest::clearLog();
                Scene* scene = load(*loader, "protos.x3d", c.body);
                ASSERT_NE(scene, nullptr);
                // A failed ASSERT inside the check leaves only the lambda, so the scene is still
                // released and the next case runs.
                c.check(scene);
                OrvexTest::release(scene);
            }
        }
    }
}

TEST(Prototypes, StandardProfileDoesNotExpand) {
    for (Reader const& reader : readers) {
        SCOPED_TRACE(reader.name);
        std::unique_ptr<X3DLoader> loader = reader.make();
        loader->setProfile(Profile::standard());
        // This is the "field defaults" body, which gives a Material named "A" under the extended
        // profile. Here the file must still load, but without that node.
        Scene* scene = load(*loader, "protos.x3d", cases[0].body);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(materialOf(scene, "A"), nullptr);
        OrvexTest::release(scene);
    }
}

// Saved, the file's declarations and instances come back, so a second load builds the same
// nodes; asked for, the expansion is written instead.
TEST(Prototypes, SavesWriteThePrototypesBack) {
    for (Reader const& reader : readers) {
        for (bool lossless : {true, false}) {
            SCOPED_TRACE(std::string(reader.name) + (lossless ? " lossless" : " plain"));
            std::unique_ptr<X3DLoader> loader = reader.make();
            loader->setProfile(profileWith(lossless, true));
            // The box of the second instance is used after it.
            Scene* scene = load(*loader, "protos.x3d",
                                std::string(cases[1].body) + cases[2].body +
                                    "<Shape DEF='after'><Box USE='b'/></Shape>");
            ASSERT_NE(scene, nullptr);
            SceneSaver saver;
            saver.setLossless(lossless);
            ASSERT_TRUE(saver.saveAs(scene, "saved.x3d"));
            std::string const saved = readAll("saved.x3d");
            // Both the declaration and the instance must be in the text, since a save of the
            // expanded nodes alone could pass the value checks further down.
            EXPECT_NE(saved.find("<ProtoDeclare name=\"Thing\""), std::string::npos);
            EXPECT_NE(saved.find("<ProtoInstance DEF=\"T\" name=\"Thing\""), std::string::npos);
            // The setting stays on the saver, so the plain save has to come first. Both files are
            // written from the same scene, which shows that the first save left its nodes usable
            // for the second.
            saver.setExpandPrototypes(true);
            ASSERT_TRUE(saver.saveAs(scene, "expanded.x3d"));
            std::string const expanded = readAll("expanded.x3d");
            // The bare word covers every prototype element: declaration, interface, body and
            // instance.
            EXPECT_EQ(expanded.find("Proto"), std::string::npos);
            for (char const* file : {"saved.x3d", "expanded.x3d"}) {
                SCOPED_TRACE(file);
                Scene* again = loader->load(file, false);
                ASSERT_NE(again, nullptr);
                Material* m = materialOf(again, "A");
                ASSERT_NE(m, nullptr);
                EXPECT_EQ(m->getDiffuseColor(), SFColor(0, 1, 0));
                auto* t = named<Transform>(again, "T");
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->getTranslation(), SFVec3f(1, 2, 3));
                EXPECT_TRUE(OrvexTest::hasNamed(t, "g2"));
                auto* after = named<Shape>(again, "after");
                ASSERT_NE(after, nullptr);
                // The Box "b" lies inside the instance and is used by a shape after it. Equal
                // pointers show that both files kept the DEF ahead of its USE, and did not write a
                // second Box.
                EXPECT_EQ(after->getGeometry(), named<X3DNode>(t, "b"));
                // Written back as read, the file builds the same graph.
                if (std::string(file) == "saved.x3d") {
                    EXPECT_EQ(OrvexTest::graphDifference(scene, again), "");
                }
                OrvexTest::release(again);
            }
            OrvexTest::release(scene);
        }
    }
}

// Files whose geometry lies in prototypes: expanded, it has a box. (Chopper.x3d draws its
// geometry through inlines, outside this test.)
TEST(Prototypes, CorpusFilesHaveTheirGeometry) {
    ORVEX_REQUIRE_CORPUS();
    for (char const* file :
         {"xj3d/parsetest/exporter/Rotor.x3d", "converted-castle/switches_and_transforms.x3d"}) {
        for (Reader const& reader : readers) {
            SCOPED_TRACE(std::string(reader.name) + " " + file);
            std::unique_ptr<X3DLoader> loader = reader.make();
            loader->setProfile(Profile::full());
            std::string const path = std::string(ORVEX_CORPUS_DIR) + "/" + file;
            Scene* scene = loader->load(path.c_str(), false);
            ASSERT_NE(scene, nullptr);
            // The size has to be computed before it is read: X3D's default bboxSize is -1 -1 -1,
            // which stands for a size not given, so a positive x can only come from geometry that
            // was found.
            BBoxUpdater().update(scene, true);
            EXPECT_GT(scene->getBBoxSize().x, 0);
            OrvexTest::release(scene);
        }
    }
}

// Each prototype holding two instances of the one before: the expansions stop at their
// bound, with a line, instead of growing with the powers of two.
TEST(Prototypes, InstancesThatMultiplyAreBounded) {
    std::string body =
        "<ProtoDeclare name='P0'><ProtoBody><Shape><Box/></Shape></ProtoBody></ProtoDeclare>";
    // Declarations are appended in rising order because a body can only instance what is declared
    // before it. P1 holds 2 boxes, P2 holds 4, and P39 would hold 2 to the power 39, about 550
    // billion.
    for (int i = 1; i < 40; ++i) {
        std::string const inner = "<ProtoInstance name='P" + std::to_string(i - 1) + "'/>";
        body += "<ProtoDeclare name='P" + std::to_string(i) + "'><ProtoBody><Group>" + inner +
                inner + "</Group></ProtoBody></ProtoDeclare>";
    }
    body += "<ProtoInstance DEF='top' name='P39'/>";
    OrvexTest::writeFile("many.x3d", OrvexTest::scene(body));
    FastLoader loader;
    loader.setProfile(Profile::full());
    OrvexTest::clearLog();
    Scene* scene = loader.load("many.x3d", false);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(logHas("beyond their bound"));
    // Reaching the bound cuts the expansion short but does not undo it: the outermost Group is
    // still there under the instance's name.
    EXPECT_NE(named<Group>(scene, "top"), nullptr);
    OrvexTest::release(scene);
}

// A body nested deeper than any file may be: cut at the same depth, without exhausting the
// call stack, through both readers.
TEST(Prototypes, DeepBodiesAreCut) {
    // The groups are opened and closed in equal number, so the file is well formed and its depth
    // is the only thing to stop at.
    std::string body;
    for (int i = 0; i < 12000; ++i) body += "<Group>";
    body += "<Shape><Box/></Shape>";
    for (int i = 0; i < 12000; ++i) body += "</Group>";
    OrvexTest::writeFile("deep.x3d",
                         OrvexTest::scene("<ProtoDeclare name='D'><ProtoBody>" + body +
                                          "</ProtoBody></ProtoDeclare><ProtoInstance name='D'/>"));
    for (Reader const& reader : readers) {
        SCOPED_TRACE(reader.name);
        std::unique_ptr<X3DLoader> loader = reader.make();
        loader->setProfile(Profile::full());
        OrvexTest::clearLog();
        Scene* scene = loader->load("deep.x3d", false);
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(logHas("levels are skipped"));
        OrvexTest::release(scene);
    }
}

// An external declaration's own external declarations are read beside its file; a file
// that names itself through them is a cycle, refused with a line.
TEST(Prototypes, ExternalDeclarationsNestAndCyclesAreRefused) {
    std::string const dir = OrvexTest::makeTempDir("externals");
    OrvexTest::writeFile(dir + "/inner.x3d", R"(<X3D><Scene><ProtoDeclare name="In"><ProtoBody>
  <Material DEF="deep" diffuseColor="0 0 1"/></ProtoBody></ProtoDeclare></Scene></X3D>)");
    // Out names inner.x3d by a bare file name, which is found only if it is resolved beside
    // outer.x3d and not beside the file being loaded. Loop's body declares Loop again from this
    // same file, which closes the cycle.
    OrvexTest::writeFile(dir + "/outer.x3d", R"(<X3D><Scene><ProtoDeclare name="Out"><ProtoBody>
  <ExternProtoDeclare name="In" url='"inner.x3d#In"'/><ProtoInstance name="In"/>
  </ProtoBody></ProtoDeclare>
  <ProtoDeclare name="Loop"><ProtoBody>
  <ExternProtoDeclare name="Loop" url='"outer.x3d#Loop"'/><ProtoInstance name="Loop"/>
  </ProtoBody></ProtoDeclare></Scene></X3D>)");
    // Good and cyclic declarations share one scene, so refusing the one must not disturb the
    // other. The inner quotes belong to the url list, whose strings are double quoted within the
    // attribute.
    OrvexTest::writeFile("nested.x3d",
                         OrvexTest::scene("<ExternProtoDeclare name='Out' url='\"" + dir +
                                          "/outer.x3d#Out\"'/><ExternProtoDeclare name='Loop' "
                                          "url='\"" +
                                          dir +
                                          "/outer.x3d#Loop\"'/>"
                                          "<Shape><Appearance><ProtoInstance DEF='A' name='Out'/>"
                                          "</Appearance></Shape><ProtoInstance name='Loop'/>"));
    for (Reader const& reader : readers) {
        SCOPED_TRACE(reader.name);
        std::unique_ptr<X3DLoader> loader = reader.make();
        loader->setProfile(Profile::full());
        OrvexTest::clearLog();
        Scene* scene = loader->load("nested.x3d", false);
        ASSERT_NE(scene, nullptr);
        Material* m = materialOf(scene, "A");
        ASSERT_NE(m, nullptr);
        // The blue comes from inner.x3d, two files away. The name "A" is carried along too: the
        // first node of Out's body is itself an instance, whose Material was written as "deep".
        EXPECT_EQ(m->getDiffuseColor(), SFColor(0, 0, 1));
        EXPECT_TRUE(logHas("a cycle")) << "the loop";
        OrvexTest::release(scene);
    }
}
