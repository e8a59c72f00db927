#ifndef ORVEX_X3D_X3DNODE_H
#define ORVEX_X3D_X3DNODE_H

#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "orvex/core/ChildSlots.h"
#include "orvex/core/MFTypes.h"
#include "orvex/core/NodeList.h"
#include "orvex/core/SFString.h"
#include "orvex/core/SFTypes.h"
#include "orvex/core/X3DAbstractNode.h"
#include "orvex/x3d/X3DFileElement.h"

namespace Orvex {
namespace X3D {

class X3DNode;

/// A list of X3D nodes (children fields).
using MFNode = std::vector<X3DNode*>;

/// Storage of a children field.
using ChildList = Orvex::detail::NodeList<X3DNode*>;

/// One attribute as a file wrote it: its name and its value text.
struct X3DAttribute {
    SFString name;
    SFString value;
};

struct XmlElement;

/// The element a file wrote where the graph has other nodes (X3DNode::getSource).
struct SourceElement {
    std::shared_ptr<XmlElement const> element;
    /// The state of the nodes when built (an expansion's, see SceneBuilder); empty for a
    /// placeholder.
    SFString state;
};

/// Attributes in file order.
using MFAttribute = std::vector<X3DAttribute>;

/// Base of every X3D node class: reads its fields from a file element and
/// appends the non-default ones as attribute text. Also holds what this graph's child
/// slots and lists do with a child they do not take, so that each class only lists its
/// slots.
///
/// What a lossless load keeps beside the class's fields lives here too, allocated only
/// when there is some: the attributes the class does not read (in file order) and the
/// opaque nodes (`OpaqueNode`) that no field of the class can hold, which are listed
/// after the field children. Copies share the kept children like the others.
class X3DNode : public X3DAbstractNode {
  public:
    X3DNode();
    ~X3DNode() override;
    /// Copies the kept attributes; the kept children stay this node's own.
    X3DNode& operator=(X3DNode const& other);

    /// Reads the node's attributes; absent ones keep their values.
    virtual void load(X3DFileElement const* element);
    /// Appends ` name="value"` for every field that differs from its default; returns `s`.
    virtual SFString& write(SFString& s) const;

    /// The kept children (a class without child fields has no others).
    MFAbstractNode getChildList() override;
    /// An opaque node joins the kept children; any other node gets the default warning.
    bool addChild(X3DAbstractNode* const& child) override;
    bool setChild(X3DAbstractNode* const& child) override;
    /// Unlinks a kept child; any other node gets the default warning.
    bool removeChild(X3DAbstractNode* const& child) override;

    /// Whether the node keeps attributes or children beyond its class's fields.
    bool hasKept() const { return kept_ != nullptr; }
    /// Attributes of the file element that the class does not read, in file order.
    MFAttribute const& getKeptAttributes() const;
    void setKeptAttributes(MFAttribute const& attributes);
    /// The kept children, in order.
    MFNode getKeptChildren() const;
    /// The containerField that reference (USE) number `occurrence` to `child` in this
    /// node named (empty: none), kept so that a lossless save writes the references as
    /// they were; null when none is kept.
    SFString const* getKeptLinkField(X3DNode const* child, std::size_t occurrence) const;
    /// Appends the field of the next reference to `child`.
    void addKeptLinkField(X3DNode const* child, SFString const& field);
    /// Keeps the field of reference number `occurrence` to `child`; an empty field, which
    /// a save treats as none, is not stored.
    void keepLinkField(X3DNode const* child, std::size_t occurrence, SFString const& field);

    /// What the file wrote in this node's place, when the node is the expansion of a
    /// prototype's instance or a placeholder (an `OpaqueNode` without content) of a
    /// prototype's declaration: saves write it back instead of the node (see SceneSaver).
    /// Null for every other node; copies share it.
    std::shared_ptr<SourceElement const> const& getSource() const { return source_; }
    void setSource(std::shared_ptr<SourceElement const> source) { source_ = std::move(source); }

    /// Whether the class has a node field of this name ("children", "geometry", ...);
    /// a child element whose containerField names none cannot be stored in the node.
    virtual bool hasChildField(SFString const& name) const;

    /// Stores `child` in the node field `field`, as a child element with that
    /// containerField asks; the default ignores the name and calls setChild, since the
    /// child's class chooses the field in all but a few cases.
    virtual bool setChildField(SFString const& field, X3DAbstractNode* const& child);

  protected:
    /// Shares the source's kept children and copies its kept attributes.
    X3DNode(X3DNode const& other);

    /// Stores an opaque node among the kept children; false, storing nothing, for null
    /// and for nodes of other classes.
    bool keepChild(X3DAbstractNode* child);
    /// Unlinks the first kept child that is `child`; false when there is none.
    bool removeKeptChild(X3DAbstractNode* child);
    /// Appends the kept children to a child list.
    void appendKeptChildren(MFAbstractNode& list) const;

    /// This graph's single-valued child fields (see ChildSlots).
    template <std::size_t N>
    using Slots = ChildSlots<X3DNode, N>;

    /// The hook of this graph's slots and lists for a child that none of them takes: an
    /// opaque node is kept (keepChild), anything else gets the refusal line under `who`.
    auto keepOpaque(char const* who) {
        return
            [this, who](X3DAbstractNode* child) { return keepChild(child) || Refusal{who}(child); };
    }

    /// A class's own children followed by the kept ones.
    MFAbstractNode withKept(MFAbstractNode list) const {
        appendKeptChildren(list);
        return list;
    }

    /// List fields: append when accepted (duplicates allowed); an opaque node that the
    /// list does not accept is kept; anything else gets the refusal line.
    bool addToList(ChildList& list, X3DAbstractNode* child, Accepts ok, char const* who);
    // removeFromList, unlinkList and listChildren come from X3DAbstractNode.

  private:
    struct LinkField {
        X3DNode const* child;
        std::size_t occurrence;  // among the references to the child
        SFString field;
    };
    struct Kept {
        MFAttribute attributes;
        ChildList children;
        std::vector<LinkField> linkFields;
    };
    Kept& kept();

    std::unique_ptr<Kept> kept_;
    std::shared_ptr<SourceElement const> source_;
};

/// Root of the non-node mix-ins.
class X3DObject {
  public:
    virtual ~X3DObject();
};

/// Mix-in of nodes with a bounding box: bboxCenter and bboxSize (-1 -1 -1: no box known).
class X3DBoundedObject : public X3DObject {
  public:
    X3DBoundedObject();
    X3DBoundedObject(SFVec3f const& bboxCenter, SFVec3f const& bboxSize);
    ~X3DBoundedObject() override;

    SFVec3f const& getBBoxCenter() const { return bboxCenter_; }
    SFVec3f const& getBBoxSize() const { return bboxSize_; }
    void setBBoxCenter(SFVec3f const& c) { bboxCenter_ = c; }
    void setBBoxSize(SFVec3f const& s) { bboxSize_ = s; }

    /// Reads "bboxCenter" then "bboxSize".
    virtual void load(X3DFileElement const* element);
    /// Appends the bounding-box items that differ from their defaults.
    virtual SFString& write(SFString& s) const;

    /// The values of a new node; write() leaves out the fields that hold them.
    struct Defaults {
        static constexpr SFVec3f bboxCenter{0, 0, 0};
        static constexpr SFVec3f bboxSize{-1, -1, -1};
    };

  private:
    SFVec3f bboxCenter_ = Defaults::bboxCenter;
    SFVec3f bboxSize_ = Defaults::bboxSize;
};

/// Mix-in of nodes that name files: the "url" list, written in single quotes.
class X3DUrlObject : public X3DObject {
  public:
    X3DUrlObject();
    ~X3DUrlObject() override;

    MFString const& getUrl() const { return url_; }
    void setUrl(MFString const& url) { url_ = url; }

    /// Reads "url".
    virtual void load(X3DFileElement const* element);
    /// Appends ` url='"a", "b"'` when the list is not empty.
    virtual SFString& write(SFString& s) const;

  private:
    MFString url_;
};

}  // namespace X3D
}  // namespace Orvex

#endif
