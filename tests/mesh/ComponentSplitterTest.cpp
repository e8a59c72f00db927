/*
 * Checks that a shape whose faces fall into unconnected parts is replaced by one shape per part,
 * while the rest of the scene stays as it was. Most tests load X3D text lossless, call build,
 * split and rewrite in that order, and compare the result with what was recorded beforehand. Two
 * measures do the comparing: the saved text, and a sorted list of face strings that does not
 * depend on how faces are spread over face sets. The last test checks the mesh builder and the
 * component computer directly. Scenes belong to the test that loads them and are released by it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "orvex/kernel/X3DProcessor.h"
#include "orvex/mesh/ComponentSplitter.h"
#include "orvex/mesh/ConnectedComComputer.h"
#include "orvex/mesh/MeshBuilder.h"
#include "orvex/mesh/MeshWriter.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Lighting.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/Texturing.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/SceneSaver.h"
#include "support/SharedInstances.h"
#include "support/TestSupport.h"

using namespace Orvex;

namespace {

using OrvexTest::named;

// Goes through a file because the loader is given a path; a second load under the same name
// overwrites the first text. Lossless mode matters to the tests that look for kept attributes and
// children or compare saved text. The caller owns the scene and checks it for null before use.
X3D::Scene* loadLossless(std::string const& xml, std::string const& file = "split.x3d") {
    OrvexTest::writeFile(file, xml);
    X3D::FastLoader loader;
    loader.setLossless(true);
    return loader.load(file.c_str(), false);
}

// Uses the non-fatal EXPECT_TRUE because gtest's ASSERT macros need a function returning void.
// After a failed save the test therefore goes on with whatever can be read from the file.
std::string save(X3D::Scene* scene, std::string const& file = "split-out.x3d") {
    X3D::SceneSaver saver;
    saver.setLossless(true);
    EXPECT_TRUE(saver.saveAs(scene, file));
    return OrvexTest::readFile(file);
}

/// Two triangles meeting at one point: two components.
std::string const bowtiePoints = "0 0 0 1 0 0 1 1 0 2 0 0 2 1 0";
// Point 2 closes the first triangle and opens the second, but the two have no edge in common,
// which is why they count as separate. The list "0 1 2 -1 1 3 2 -1", used further down, shares
// edge 1-2 and gives one component.
std::string const bowtieIndex = "0 1 2 -1 2 3 4 -1";

// The attributes land inside the IndexedFaceSet tag and the properties become children after the
// Coordinate. Values in both need single quotes around them, as in the rest of the text. The five
// points stay the same whatever index is passed, so an index may leave some of them unused.
std::string shape(std::string const& def, std::string const& faceSetAttributes,
                  std::string const& properties = "", std::string const& index = bowtieIndex) {
    return "<Shape DEF='" + def +
           "'><Appearance><Material DEF='M' diffuseColor='1 0 0'/></Appearance>"
           "<IndexedFaceSet coordIndex='" +
           index + "' " + faceSetAttributes + "><Coordinate point='" + bowtiePoints + "'/>" +
           properties + "</IndexedFaceSet></Shape>";
}

/// Every face of a face set with the values it shows at each corner, as X3D reads the
/// index lists; sorted, so that the faces of several sets compare as one bag.
std::vector<std::string> faces(std::vector<X3D::IndexedFaceSet*> const& sets) {
    std::vector<std::string> out;
    for (X3D::IndexedFaceSet* set : sets) {
        // Corners are written in index order from the first one, so a piece with reversed or
        // rotated corners would not match its original. The Coordinate must exist once the list
        // holds a point index; normals, colours and texture coordinates may be missing and are
        // then left out of the string.
        auto const& ci = set->getCoordIndex();
        auto* coord = dynamic_cast<X3D::Coordinate*>(set->getCoord());
        auto* normal = dynamic_cast<X3D::Normal*>(set->getNormal());
        auto* color = dynamic_cast<X3D::Color*>(set->getColor());
        auto* rgba = dynamic_cast<X3D::ColorRGBA*>(set->getColor());
        auto* uv = dynamic_cast<X3D::X3DTextureCoordinateNode*>(set->getTexCoord());
        // The value at a corner (position `pos`, face `face`) of one property.
        auto index = [&](MFInt32 const& list, bool perVertex, std::size_t pos, int face) {
            // A per-vertex list runs parallel to coordIndex, with its -1 entries in the same
            // places, so one position serves both. For the bowtie, position 5 is point 3: without
            // a list it takes value 3, while colorIndex "1 1 0 -1 0 2 1 -1" gives it value 2.
            if (perVertex) return list.empty() ? ci[pos] : list[pos];
            // Per face, the list has one entry for each face and no -1. With colorIndex "1 0",
            // face 0 takes colour 1 and face 1 takes colour 0; without a list the face number
            // itself is the index.
            return list.empty() ? face : list[static_cast<std::size_t>(face)];
        };
        std::ostringstream f;
        int face = 0;
        for (std::size_t pos = 0; pos < ci.size(); ++pos) {
            // A negative entry ends the face and moves the face counter on, which keeps the
            // per-face lookups in step. The stream is emptied so that the next face starts with a
            // fresh string.
            if (ci[pos] < 0) {
                out.push_back(f.str());
                f.str("");
                ++face;
                continue;
            }
            SFVec3f const& p = coord->getPoint()[static_cast<std::size_t>(ci[pos])];
            f << "(" << p.x << " " << p.y << " " << p.z;
            if (normal) {
                int i = index(set->getNormalIndex(), set->getNormalPerVertex(), pos, face);
                SFVec3f const& n = normal->getVector()[static_cast<std::size_t>(i)];
                f << " n " << n.x << " " << n.y << " " << n.z;
            }
            if (color || rgba) {
                int i = index(set->getColorIndex(), set->getColorPerVertex(), pos, face);
                // Both colour kinds are brought to RGBA so that they print alike; alpha is part of
                // the string, so a piece that lost its transparency would differ.
                SFColorRGBA c = color ? SFColorRGBA(color->getColor()[static_cast<std::size_t>(i)])
                                      : rgba->getColor()[static_cast<std::size_t>(i)];
                f << " c " << c.red << " " << c.green << " " << c.blue << " " << c.alpha;
            }
            if (uv) {
                // Texture coordinates have no per-face mode, hence the fixed true.
                int i = index(set->getTexCoordIndex(), true, pos, face);
                SFVec2f const& t = uv->getPoint()[static_cast<std::size_t>(i)];
                f << " t " << t.x << " " << t.y;
            }
            f << ")";
        }
        // The last face may come without a closing -1, and its corners are then still in the
        // stream. After a closing -1 the stream is empty and nothing is added.
        if (!f.str().empty()) out.push_back(f.str());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Gives null for a null node, for a node that is not a Shape and for a Shape with other geometry
// such as a Box, so a lookup result can be passed in unchecked.
X3D::IndexedFaceSet* faceSetOf(X3DAbstractNode* shape) {
    auto* s = dynamic_cast<X3D::Shape*>(shape);
    return s ? dynamic_cast<X3D::IndexedFaceSet*>(s->getGeometry()) : nullptr;
}

/// The saved text without the Shape elements: what a rewrite must leave as it was.
std::string withoutShapes(std::string const& text) {
    std::istringstream in(text);
    std::string line, out;
    int depth = 0;
    while (std::getline(in, line)) {
        // Works line by line. A Shape that opens and closes on one line, or a USE reference, is
        // dropped without touching the depth. One that spans lines raises the depth, which drops
        // its inner lines until the closing tag lowers it again; the closing line is dropped too.
        bool const opens = line.find("<Shape") != std::string::npos;
        if (opens && line.find("/>") == std::string::npos &&
            line.find("</Shape>") == std::string::npos)
            ++depth;
        else if (depth > 0 && line.find("</Shape>") != std::string::npos)
            --depth;
        else if (depth == 0 && !opens)
            out += line + "\n";
    }
    return out;
}

}  // namespace

// Gives the face set non-default fields, an unknown attribute and a metadata child, and puts
// siblings around it, so that anything lost or moved by the split shows up.
TEST(ComponentSplitter, SplitShapeBecomesPiecesKeepingItsFieldsAndTheRestOfTheScene) {
    std::string const xml =
        "<?xml version='1.0' encoding='UTF-8'?>\n"
        "<X3D profile='Immersive' version='3.2'><head><meta name='title' content='t'/></head>"
        "<Scene><Viewpoint description='front' position='0 0 9'/><WorldInfo title='w'/>"
        "<Transform DEF='T' translation='1 2 3'>" +
        shape("S",
              "solid='false' ccw='false' convex='false' creaseAngle='0.5' colorPerVertex='false' "
              "vendorFlag='yes'",
              "<MetadataString name='kind' value='\"plate\"'/>") +
        "<PointLight/></Transform></Scene></X3D>";
    X3D::Scene* scene = loadLossless(xml);
    ASSERT_NE(scene, nullptr);
    std::string const before = save(scene, "split-before.x3d");
    // Kept as strings, because the rewrite replaces the shape and its face set can't be read
    // afterwards.
    std::vector<std::string> const original = faces({faceSetOf(named(scene, "S"))});

    X3D::ComponentSplitter splitter;
    EXPECT_EQ(splitter.build(scene), 1u);
    splitter.split();
    ASSERT_EQ(splitter.getShapes().size(), 1u);
    EXPECT_EQ(splitter.getShapes()[0].name, "S");
    ASSERT_EQ(splitter.getShapes()[0].components.size(), 2u);
    // The sizes add up to six vertices although the shape has five points: point 2 belongs to both
    // triangles and is counted in each.
    for (X3D::ComponentSize const& c : splitter.getShapes()[0].components) {
        EXPECT_EQ(c.faces, 1u);
        EXPECT_EQ(c.vertices, 3u);
    }
    EXPECT_EQ(splitter.getComponentCount(), 2u);
    // The result counts the shapes replaced, not the pieces made: one shape here, though it
    // becomes two.
    EXPECT_EQ(splitter.rewrite(scene), 1u);
    std::string const after = save(scene);
    OrvexTest::release(scene);

    EXPECT_EQ(withoutShapes(after), withoutShapes(before)) << after;
    X3D::Scene* back = loadLossless(after, "split-back.x3d");
    ASSERT_NE(back, nullptr);
    // The old name is gone; the pieces carry it with a number added, counting from 1.
    EXPECT_EQ(named(back, "S"), nullptr);
    auto* t = named<X3D::Transform>(back, "T");
    ASSERT_NE(t, nullptr);
    std::vector<X3D::IndexedFaceSet*> sets;
    std::vector<std::string> names;
    std::vector<X3D::X3DNode*> appearances;
    for (X3D::X3DNode* child : t->getChildren()) {
        auto* s = dynamic_cast<X3D::Shape*>(child);
        if (!s) continue;
        names.push_back(s->getName());
        auto* set = faceSetOf(s);
        ASSERT_NE(set, nullptr);
        sets.push_back(set);
        EXPECT_FALSE(set->getSolid());
        EXPECT_FALSE(set->getCcw());
        EXPECT_FALSE(set->getConvex());
        EXPECT_FLOAT_EQ(set->getCreaseAngle(), 0.5f);
        ASSERT_EQ(set->getKeptAttributes().size(), 1u);
        EXPECT_EQ(set->getKeptAttributes()[0].name, "vendorFlag");
        EXPECT_EQ(set->getKeptChildren().size(), 1u);
        // Each piece holds just the points its own face uses, three of the five, so its indices
        // have to be renumbered to match.
        EXPECT_EQ(dynamic_cast<X3D::Coordinate*>(set->getCoord())->getPoint().size(), 3u);
        appearances.push_back(s->getAppearance());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"S_1", "S_2"}));
    // One appearance, shared by the pieces.
    ASSERT_EQ(appearances.size(), 2u);
    EXPECT_NE(appearances[0], nullptr);
    // Compares node addresses after a reload. They can be equal only if the saved text defines the
    // appearance once and refers to it from the second piece; two written copies would load as two
    // nodes.
    EXPECT_EQ(appearances[0], appearances[1]);
    EXPECT_EQ(faces(sets), original);
    // The light stays after the pieces, where it was.
    EXPECT_NE(dynamic_cast<X3D::PointLight*>(t->getChildren().back()), nullptr);
    OrvexTest::release(back);
}

// Normals, colours and texture coordinates, per vertex and per face, through their index
// lists or without: the pieces show every face with the values the original showed.
TEST(ComponentSplitter, PiecesShowTheOriginalsAttributes) {
    struct Case {
        char const* what;
        std::string attributes;
        std::string properties;
    };
    // One colour for each of the five points: without a colorIndex, coordIndex picks the colours
    // and reaches up to 4.
    std::string const fiveColors = "1 0 0 0 1 0 0 0 1 1 1 0 0 1 1";
    std::vector<Case> const cases = {
        {"colours per vertex", "", "<Color color='" + fiveColors + "'/>"},
        {"RGBA colours per vertex, indexed", "colorIndex='1 1 0 -1 0 2 1 -1'",
         "<ColorRGBA color='1 0 0 1 0 1 0 0.5 0 0 1 0.25'/>"},
        {"colours per face", "colorPerVertex='false'", "<Color color='1 0 0 0 0 1'/>"},
        {"colours per face, indexed", "colorPerVertex='false' colorIndex='1 0'",
         "<Color color='1 0 0 0 0 1'/>"},
        {"normals per vertex, indexed", "normalIndex='0 0 1 -1 1 1 0 -1'",
         "<Normal vector='0 0 1 0 1 0'/>"},
        {"normals per face", "normalPerVertex='false'", "<Normal vector='0 0 1 0 0 -1'/>"},
        {"texture coordinates", "", "<TextureCoordinate point='0 0 1 0 1 1 0.5 0.5 0 1'/>"},
        {"texture coordinates, indexed", "texCoordIndex='0 1 2 -1 2 1 0 -1'",
         "<TextureCoordinate point='0 0 1 0 1 1'/>"},
        {"everything, clockwise", "ccw='false' normalPerVertex='false'",
         "<Normal vector='0 0 1 0 0 -1'/><Color color='" + fiveColors +
             "'/><TextureCoordinate point='0 0 1 0 1 1 0.5 0.5 0 1'/>"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        X3D::Scene* scene = loadLossless(OrvexTest::scene(shape("S", c.attributes, c.properties)));
        ASSERT_NE(scene, nullptr);
        X3D::IndexedFaceSet* model = faceSetOf(named(scene, "S"));
        std::vector<std::string> const original = faces({model});
        ASSERT_EQ(original.size(), 2u);
        // The model is released with its shape by the rewrite.
        bool const rgba = dynamic_cast<X3D::ColorRGBA*>(model->getColor()) != nullptr;
        bool const normal = model->getNormal(), color = model->getColor(),
                   texCoord = model->getTexCoord();
        bool const normalPerVertex = model->getNormalPerVertex(),
                   colorPerVertex = model->getColorPerVertex();

        X3D::ComponentSplitter splitter;
        splitter.build(scene);
        splitter.split();
        EXPECT_EQ(splitter.rewrite(scene), 1u);
        std::vector<X3D::IndexedFaceSet*> sets;
        // The shape was the scene's only child, so whatever is found here after the rewrite must
        // be a piece with a face set.
        for (X3D::X3DNode* child : scene->getChildren()) {
            X3D::IndexedFaceSet* set = faceSetOf(child);
            ASSERT_NE(set, nullptr);
            sets.push_back(set);
            EXPECT_EQ(set->getNormal() != nullptr, normal);
            EXPECT_EQ(set->getColor() != nullptr, color);
            EXPECT_EQ(dynamic_cast<X3D::ColorRGBA*>(set->getColor()) != nullptr, rgba);
            EXPECT_EQ(set->getTexCoord() != nullptr, texCoord);
            EXPECT_EQ(set->getNormalPerVertex(), normalPerVertex);
            EXPECT_EQ(set->getColorPerVertex(), colorPerVertex);
        }
        EXPECT_EQ(sets.size(), 2u);
        EXPECT_EQ(faces(sets), original);
        OrvexTest::release(scene);
    }
}

// A shape used in several places is reported once and replaced everywhere; under a
// Switch its pieces sit in one Group, so that the choice still names the same child.
TEST(ComponentSplitter, SharedShapeIsReplacedEverywhere) {
    X3D::Scene* scene = loadLossless(OrvexTest::scene(
        "<Transform DEF='A'>" + shape("S", "") +
        "</Transform><Transform DEF='B'><Shape USE='S'/><PointLight/></Transform>"
        "<Switch DEF='W' whichChoice='1'><Shape><Box/></Shape><Shape USE='S'/></Switch>"));
    ASSERT_NE(scene, nullptr);
    // The single call reports and, as the checks below show, also replaces the shapes in the
    // scene.
    std::vector<X3D::ShapeComponents> const report = X3D::splitComponents(scene, true);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].name, "S");
    EXPECT_EQ(report[0].components.size(), 2u);

    X3D::Scene* back = loadLossless(save(scene), "split-back.x3d");
    OrvexTest::release(scene);
    ASSERT_NE(back, nullptr);
    auto* a = named<X3D::Transform>(back, "A");
    auto* b = named<X3D::Transform>(back, "B");
    auto* w = named<X3D::Switch>(back, "W");
    ASSERT_TRUE(a && b && w);
    X3DAbstractNode* s1 = named(back, "S_1");
    X3DAbstractNode* s2 = named(back, "S_2");
    ASSERT_TRUE(s1 && s2);
    // Equal node addresses under A, B and the Group show that the pieces are shared between the
    // places, as the original was, and not copied for each use.
    EXPECT_EQ(a->getChildren(),
              (X3D::MFNode{static_cast<X3D::X3DNode*>(s1), static_cast<X3D::X3DNode*>(s2)}));
    ASSERT_EQ(b->getChildren().size(), 3u);
    EXPECT_EQ(b->getChildren()[0], s1);
    EXPECT_EQ(b->getChildren()[1], s2);
    // Put directly under the Switch, the pieces would make three children, and choice 1 would show
    // S_1 alone. With the Group there are still two, and choice 1 shows both pieces.
    ASSERT_EQ(w->getChildren().size(), 2u);
    EXPECT_EQ(w->getWhichChoice(), 1);
    auto* group = dynamic_cast<X3D::Group*>(w->getChildren()[1]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getChildren(), a->getChildren());
    OrvexTest::release(back);
}

// What the split does not change stays as loaded: scenes without face sets, shapes of
// one component, face sets without a face.
TEST(ComponentSplitter, ShapesNotSplitStayAsLoaded) {
    struct Case {
        char const* what;
        std::string body;
        std::vector<std::size_t> components;  // per reported shape
        std::vector<X3D::ComponentSize> sizes;
    };
    std::vector<Case> const cases = {
        {"no face set", "<Shape DEF='S'><Box/></Shape><Viewpoint/>", {}, {}},
        {"one component", shape("S", "solid='false'", "", "0 1 2 -1 1 3 2 -1"), {1}, {{2, 4}}},
        {"no face", shape("S", "", "", "0 1 -1"), {0}, {}},
        {"two shapes over one Coordinate, joined along an edge",
         "<Shape DEF='P'><IndexedFaceSet coordIndex='0 1 2'><Coordinate DEF='C' point='" +
             bowtiePoints +
             "'/></IndexedFaceSet></Shape>"
             "<Shape DEF='Q'><IndexedFaceSet coordIndex='2 1 3'><Coordinate USE='C'/>"
             "</IndexedFaceSet></Shape>",
         {1, 1},
         {{1, 3}, {1, 3}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        X3D::Scene* scene = loadLossless(OrvexTest::scene(c.body));
        ASSERT_NE(scene, nullptr);
        std::string const before = save(scene, "split-before.x3d");
        X3DAbstractNode* s = named(scene, "S");

        X3D::ComponentSplitter splitter;
        // A face set without a usable face is still counted and reported, with zero components;
        // the Box is not reported at all.
        EXPECT_EQ(splitter.build(scene), c.components.size());
        splitter.split();
        std::vector<std::size_t> components;
        std::vector<X3D::ComponentSize> sizes;
        for (X3D::ShapeComponents const& shape : splitter.getShapes()) {
            components.push_back(shape.components.size());
            sizes.insert(sizes.end(), shape.components.begin(), shape.components.end());
        }
        EXPECT_EQ(components, c.components);
        ASSERT_EQ(sizes.size(), c.sizes.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(sizes[i].faces, c.sizes[i].faces);
            EXPECT_EQ(sizes[i].vertices, c.sizes[i].vertices);
        }
        EXPECT_EQ(splitter.rewrite(scene), 0u);
        // The same node must still be in place, not an equal copy. Where no shape is called S,
        // both lookups give null.
        EXPECT_EQ(named(scene, "S"), s);
        EXPECT_EQ(save(scene), before);
        OrvexTest::release(scene);
    }
}

// The two records the splitter relies on: the builder's shapes, in file order and each
// once, and the computer's pieces per shape named before the run.
TEST(ComponentSplitter, BuilderAndComputerTellWhereEachPieceCameFrom) {
    X3D::Scene* scene = loadLossless(OrvexTest::scene(
        "<Shape DEF='Plain'><Box/></Shape>" + shape("Bowtie", "") +
        shape("Square", "", "", "0 1 2 -1 1 3 2 -1") + "<Group><Shape USE='Bowtie'/></Group>"));
    ASSERT_NE(scene, nullptr);
    X3D::LibraryMeshBuilder builder;
    auto* root = dynamic_cast<MESH::Scene*>(builder.build(scene));
    ASSERT_NE(root, nullptr);
    auto const& records = builder.getShapeRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].x3d, named(scene, "Bowtie"));
    EXPECT_EQ(records[1].x3d, named(scene, "Square"));
    EXPECT_EQ(records[0].mesh->getName(), "Bowtie");
    EXPECT_EQ(records[0].mesh->getParentNumber(), 2u);  // one MESH shape, used twice
    // The third shape is never put in the graph, so the test owns it and releases it at the end.
    // It stands for an origin the run does not meet.
    std::vector<MESH::Shape*> const origins{records[0].mesh, records[1].mesh, new MESH::Shape()};
    OrvexTest::release(scene);

    MESH::ConnectedComComputer computer;
    computer.setOrigins(origins);
    computer.compute(root);
    // The outer list runs parallel to the origins, so pieces[0] belongs to the Bowtie, pieces[1]
    // to the Square and pieces[2] to the loose shape.
    auto const& pieces = computer.getPieces();
    ASSERT_EQ(pieces.size(), 3u);
    ASSERT_EQ(pieces[0].size(), 2u);
    ASSERT_EQ(pieces[1].size(), 1u);
    EXPECT_TRUE(pieces[2].empty());  // not in the graph
    for (MESH::Shape* piece : pieces[0]) {
        // The original hung under two parents, so each of its pieces must hang under both as well.
        EXPECT_EQ(piece->getParentNumber(), 2u);
        EXPECT_EQ(dynamic_cast<MESH::LibraryMesh*>(piece->getMesh())->getFaces().size(), 1u);
    }
    EXPECT_EQ(dynamic_cast<MESH::LibraryMesh*>(pieces[1][0]->getMesh())->getFaces().size(), 2u);
    // The names apply to one run.
    computer.compute(root);
    // Origins have to be set again before each run whose pieces are wanted; a run without them
    // records none.
    EXPECT_TRUE(computer.getPieces().empty());
    OrvexTest::release(origins[2]);
    OrvexTest::release(root);
}
