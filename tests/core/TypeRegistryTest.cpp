/*
 * Checks how long registered types, components and scene graphs live: nodes and component objects
 * create them on construction and give them up on destruction. The tests make such objects as
 * locals, look the entries up through SFType, SFComponent and SFSceneGraph, and end scopes to see
 * what vanishes. The registry is shared by the whole process, so the exact counts, the null
 * lookups and the tree dump hold only while no node from elsewhere is alive.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/TestNodes.h"
#include "orvex/core/SFType.h"
#include "orvex/core/X3DActor.h"
#include "orvex/core/X3DComponent.h"
#include "orvex/kernel/X3DComponentVisitor.h"

using namespace Orvex;
using namespace OrvexTest;

namespace {

// Starts at the type itself and ends at the root; a null type gives an empty chain.
std::vector<std::pair<std::string, int>> chainOf(SFType const* type) {
    std::vector<std::pair<std::string, int>> chain;
    for (; type; type = type->getParent())
        chain.emplace_back(type->getName(), type->getReferenceCount());
    return chain;
}

// Keeps the map's iteration order, so comparing the result with a vector checks the order of the
// keys as well as their presence.
template <class Map>
std::vector<std::string> keysOf(Map const& map) {
    std::vector<std::string> keys;
    for (auto const& entry : map) keys.push_back(entry.first);
    return keys;
}

// One log for all actors, so that the order between two of them shows too. It carries over from
// test to test, so a test clears it before relying on it.
std::vector<std::string> announcements;

/// Records every type it is told about as "<actor>:<type name>".
class RecordingActor : public X3DActor {
  public:
    // addActor reports the existing types at once through addType, so name_ has to be set by then.
    // The call is made in this class's own constructor body and therefore reaches the override
    // below.
    explicit RecordingActor(std::string name) : name_(std::move(name)) { addActor(this); }
    ~RecordingActor() override { removeActor(this); }
    void reset() override {}

  private:
    void addType(SFType const* type) override {
        X3DActor::addType(type);
        announcements.push_back(name_ + ":" + type->getName());
    }
    std::string name_;
};

// Only the definition of the enter function matters here: its parameter type names the node type,
// and its body is empty because no graph is traversed.
class GroupingProbe : public X3DComponentVisitor {
  public:
    GroupingProbe() {
        defineComponentName("Grouping", "Test");
        defineEnterFunction(&enterTestTransform);
    }
    static void enterTestTransform(TestTransform*) {}
};

// Has the type name and component of X3DNodeOfGL; the scene graph alone tells the two apart.
class X3DNodeOfX3D : public X3DAbstractNode {
  public:
    X3DNodeOfX3D() { defineTypeName("X3DNode", "Core", "X3D"); }
};
class X3DNodeOfGL : public X3DAbstractNode {
  public:
    X3DNodeOfGL() { defineTypeName("X3DNode", "Core", "GL"); }
};

// Declares its type from a buffer whose text the test changes between nodes.
char declaredName[32] = "BufferNodeA";
// Passes the array itself, where PointerNode passes pointers, so both argument types are covered.
class BufferNode : public X3DAbstractNode {
  public:
    BufferNode() { defineTypeName(declaredName, "Test"); }
};
// The same buffer seen through a pointer, and a component name in a writable buffer.
char const* declaredText = declaredName;
char componentName[16] = "Test";
class PointerNode : public X3DAbstractNode {
  public:
    PointerNode() { defineTypeName(declaredText, componentName); }
};

// The defaulted copy constructor leaves the counting of references to that of X3DComponent.
class ExtraComponent : public X3DComponent {
  public:
    ExtraComponent() { defineComponentName("Extra", "Test"); }
    ExtraComponent(ExtraComponent const&) = default;
};

}  // namespace

TEST(TypeRegistry, TypesLiveExactlyAsLongAsTheirNodes) {
    auto* leaf = new TestLeaf();
    SFType* nodeType = SFType::getTypeOfName("Test", "Core", "TestNode");
    ASSERT_NE(nodeType, nullptr);
    EXPECT_EQ(leaf->getType()->getParent(), nodeType);
    {
        TestTransform a, b;
        SFType* transform = a.getType();
        EXPECT_EQ(b.getType(), transform);
        EXPECT_EQ(SFType::getTypeOfName("Test", "Grouping", "TestTransform"), transform);
        // A node counts for its own type and for each base type. The two transforms give 2 to
        // TestTransform and TestGroup; the leaf adds one to TestNode and X3DAbstractNode, 2 + 1 =
        // 3.
        EXPECT_EQ(
            chainOf(transform),
            (std::vector<std::pair<std::string, int>>{
                {"TestTransform", 2}, {"TestGroup", 2}, {"TestNode", 3}, {"X3DAbstractNode", 3}}));
        EXPECT_EQ(transform->getComponentName(), "Grouping");
        EXPECT_EQ(transform->getSceneGraphName(), "Test");
        // Keys join scene graph, component and type name, so TestLeaf in Core sorts before
        // TestGroup in Grouping.
        EXPECT_EQ(keysOf(nodeType->getChildren()),
                  (std::vector<std::string>{"Test_Core_TestLeaf", "Test_Grouping_TestGroup"}));
        SFComponent* grouping = SFComponent::getComponent("Test", "Grouping");
        ASSERT_NE(grouping, nullptr);
        // Counts the types in the component, not the nodes: InheritanceTreeDump finds the same 2
        // with a single transform.
        EXPECT_EQ(grouping->getReferenceCount(), 2);
        EXPECT_EQ(keysOf(grouping->getTypeList()),
                  (std::vector<std::string>{"TestGroup", "TestTransform"}));
        EXPECT_EQ(keysOf(SFSceneGraph::getSceneGraph("Test")->getComponentList()),
                  (std::vector<std::string>{"Core", "Grouping"}));
    }
    // The sub-tree of the dead types is gone; the base type lives on for the leaf.
    EXPECT_EQ(SFType::getTypeOfName("Test", "Grouping", "TestTransform"), nullptr);
    EXPECT_EQ(SFType::getTypeOfName("Test", "Grouping", "TestGroup"), nullptr);
    EXPECT_EQ(SFType::getTypeOfName("Test", "Core", "TestNode"), nodeType);
    EXPECT_EQ(nodeType->getReferenceCount(), 1);
    EXPECT_EQ(keysOf(nodeType->getChildren()), (std::vector<std::string>{"Test_Core_TestLeaf"}));
    EXPECT_EQ(SFComponent::getComponent("Test", "Grouping"), nullptr);
    EXPECT_EQ(keysOf(SFSceneGraph::getSceneGraph("Test")->getComponentList()),
              (std::vector<std::string>{"Core"}));

    // The leaf holds the last references, so types, components and scene graphs all go with it.
    // nodeType must not be used after this.
    delete leaf;
    EXPECT_EQ(SFType::getTypeOfName("Abstract", "Abstract", "X3DAbstractNode"), nullptr);
    EXPECT_EQ(SFComponent::getComponent("Test", "Core"), nullptr);
    EXPECT_EQ(SFSceneGraph::getSceneGraph("Test"), nullptr);
    EXPECT_EQ(SFSceneGraph::getSceneGraph("Abstract"), nullptr);
}

TEST(TypeRegistry, ARecreatedTypeGetsALargerIdAndTheOldIdFindsNothing) {
    TestNode keeper;  // keeps the base types alive: only TestLeaf is re-created
    int oldId = -1;
    {
        TestLeaf leaf;
        oldId = leaf.getType()->getId();
        EXPECT_EQ(SFType::getTypeOfId(oldId), leaf.getType());
    }
    EXPECT_EQ(SFType::getTypeOfId(oldId), nullptr);
    // Same name, but a new entry: the old id is not handed out again, so a stored id cannot come
    // to mean the new type.
    TestLeaf again;
    EXPECT_GT(again.getType()->getId(), oldId);
    EXPECT_EQ(SFType::getTypeOfId(again.getType()->getId()), again.getType());
    EXPECT_EQ(SFType::getTypeOfId(keeper.getType()->getId()), keeper.getType());
    EXPECT_EQ(SFType::getTypeOfId(-1), nullptr);
}

TEST(TypeRegistry, ActorsAreToldOfExistingTypesInKeyOrderAndOfNewOnesInRegistrationOrder) {
    announcements.clear();
    TestLeaf leaf;
    {
        RecordingActor first("first");
        // Key order is not inheritance order: Test_Core_TestLeaf sorts before Test_Core_TestNode,
        // its own base type.
        EXPECT_EQ(announcements, (std::vector<std::string>{"first:X3DAbstractNode",
                                                           "first:TestLeaf", "first:TestNode"}));
        RecordingActor second("second");
        announcements.clear();
        TestGroup group;
        EXPECT_EQ(announcements, (std::vector<std::string>{"first:TestGroup", "second:TestGroup"}));
        announcements.clear();
        TestGroup sameType;
        EXPECT_TRUE(announcements.empty());
    }
    // The groups died with the block, so this registers TestGroup and TestTransform afresh; an
    // actor still listed would hear of both.
    TestTransform afterwards;  // the actors are gone and must not be called
    EXPECT_TRUE(announcements.empty());
}

TEST(TypeRegistry, TypesOfAFunctionDefinitionAreNeitherAnnouncedNorNumbered) {
    TestLeaf leaf;  // the most recently created type: the largest id so far
    int const nextId = leaf.getType()->getId() + 1;
    RecordingActor actor("actor");
    announcements.clear();

    GroupingProbe probe;  // builds a TestTransform, and so a TestGroup, while defining
    EXPECT_TRUE(announcements.empty());
    EXPECT_EQ(SFType::getTypeOfName("Test", "Grouping", "TestTransform"), nullptr);

    TestGroup group;
    // Had the probe's two types used up ids, this would be nextId + 2.
    EXPECT_EQ(group.getType()->getId(), nextId);
    EXPECT_EQ(announcements, (std::vector<std::string>{"actor:TestGroup"}));
}

TEST(TypeRegistry, OneTypeNameInTwoSceneGraphsGivesTwoTypes) {
    X3DNodeOfX3D x3d;
    X3DNodeOfGL gl;
    EXPECT_NE(x3d.getType(), gl.getType());
    EXPECT_EQ(x3d.getTypeName(), gl.getTypeName());
    EXPECT_EQ(SFType::getTypeOfName("X3D", "Core", "X3DNode"), x3d.getType());
    EXPECT_EQ(SFType::getTypeOfName("GL", "Core", "X3DNode"), gl.getType());
    EXPECT_EQ(keysOf(x3d.getType()->getParent()->getChildren()),
              (std::vector<std::string>{"GL_Core_X3DNode", "X3D_Core_X3DNode"}));
    EXPECT_NE(x3d.getType()->getSceneGraph(), gl.getType()->getSceneGraph());
}

TEST(TypeRegistry, InheritanceTreeDump) {
    TestTransform transform;
    // Component addresses differ from run to run, so the expected text takes them from the live
    // components; `transform` has to exist by then.
    auto address = [](char const* sceneGraph, char const* component) {
        std::ostringstream s;
        s << static_cast<void const*>(SFComponent::getComponent(sceneGraph, component));
        return s.str();
    };
    // Each level indents by two spaces. With one node every type counts 1, while a line ends with
    // the count of its component: 1 type in Core, 2 in Grouping.
    std::string const expected =
        "Inheritance tree:\n"
        "Abstract::X3DAbstractNode: 1, Abstract: " +
        address("Abstract", "Abstract") +
        ", : 1\n"
        "  Test::TestNode: 1, Core: " +
        address("Test", "Core") +
        ", : 1\n"
        "    Test::TestGroup: 1, Grouping: " +
        address("Test", "Grouping") +
        ", : 2\n"
        "      Test::TestTransform: 1, Grouping: " +
        address("Test", "Grouping") +
        ", : 2\n"
        "Inheritance tree finished\n";
    testing::internal::CaptureStdout();
    SFType::printInheritanceTree();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

TEST(TypeRegistry, ComponentObjectsHoldTheirComponent) {
    {
        ExtraComponent first;
        SFComponent* extra = SFComponent::getComponent("Test", "Extra");
        ASSERT_NE(extra, nullptr);
        EXPECT_EQ(first.getComponent(), extra);
        EXPECT_EQ(first.getName(), "Extra");
        EXPECT_EQ(extra->getReferenceCount(), 1);
        // Without this, the 0 expected of the copy below would hold even if the number were copied
        // along.
        first.addOneActor();
        ExtraComponent copy(first);
        EXPECT_EQ(copy.getComponent(), extra);
        EXPECT_EQ(extra->getReferenceCount(), 2);
        EXPECT_EQ(copy.getActorNumber(), 0u);
    }
    EXPECT_EQ(SFComponent::getComponent("Test", "Extra"), nullptr);
    EXPECT_EQ(SFSceneGraph::getSceneGraph("Test"), nullptr);
}

TEST(TypeRegistry, ADeclarationFromTheSameAddressFollowsTheTextBehindIt) {
    // The buffer reads A for a1 and a2, B for b, then A again for a3. Going by the address alone
    // would give b the type of a1.
    BufferNode a1, a2;
    std::snprintf(declaredName, sizeof declaredName, "BufferNodeB");
    BufferNode b;
    std::snprintf(declaredName, sizeof declaredName, "BufferNodeA");
    BufferNode a3;
    EXPECT_EQ(a1.getType(), a2.getType());
    EXPECT_EQ(a3.getType(), a1.getType());
    EXPECT_NE(b.getType(), a1.getType());
    EXPECT_EQ(b.getTypeName(), "BufferNodeB");
    EXPECT_EQ(a3.getTypeName(), "BufferNodeA");
    // These are a1, a2 and a3; b counts for its own type, and pa, declared with the same texts,
    // does not exist yet.
    EXPECT_EQ(a1.getType()->getReferenceCount(), 3);

    PointerNode pa;
    EXPECT_EQ(pa.getTypeName(), "BufferNodeA");
    EXPECT_EQ(pa.getType()->getComponentName(), "Test");
    std::snprintf(declaredName, sizeof declaredName, "BufferNodeC");
    std::snprintf(componentName, sizeof componentName, "Other");
    PointerNode pc;
    EXPECT_EQ(pc.getTypeName(), "BufferNodeC");
    EXPECT_EQ(pc.getType()->getComponentName(), "Other");
    // The buffers are globals, so their first texts are put back for a repeated run in the same
    // process.
    std::snprintf(declaredName, sizeof declaredName, "BufferNodeA");
    std::snprintf(componentName, sizeof componentName, "Test");
}
