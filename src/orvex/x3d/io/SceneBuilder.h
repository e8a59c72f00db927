#ifndef ORVEX_X3D_IO_SCENEBUILDER_H
#define ORVEX_X3D_IO_SCENEBUILDER_H

#include <cstddef>
#include <memory>
#include <vector>

#include "orvex/core/MFTypes.h"
#include "orvex/core/SFString.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/X3DFileElement.h"
#include "orvex/x3d/X3DNode.h"
#include "orvex/x3d/io/Loader.h"

namespace Orvex {
namespace X3D {

class Creator;

namespace detail {
class DefTable;
class NodeSet;
class ReferenceCounts;
struct Prototypes;
struct ProtoContext;
}  // namespace detail

/// Builds the scene graph of one document from its elements, as an XML reader meets them
/// in document order; every reader drives one, so all of them build the same graph. The
/// outermost element gives no node; each element below it gets a node of its name from
/// the creator, which reads its attributes, or is the node its "USE" names; "DEF" names
/// it for the rest of the document. Nodes attach to the node of the enclosing element;
/// an element without a node class is skipped with its content. A USE of a node whose
/// element is still open is refused (the graph stays free of cycles), and nesting is
/// bounded. The nodes a document leaves outside the returned graph are released by
/// `releaseUnreturned`, so nothing leaks on broken files.
///
/// With the extended node types on (Creator::setExtendedNodes) and lossless building off,
/// a definition inside an element without a node class stays usable: an element with a
/// "DEF" attribute there is built with its content all the same, outside the graph, and
/// named, so that a later USE gets the node. Nodes no USE took are released with the
/// document's other leftovers. Such elements still count as skipped (`getSkipped`).
///
/// A child element whose "containerField" names no node field of its parent's class goes,
/// with a warning, where it would go without the attribute; when its class fits no field
/// of the parent either, or only one that already holds a node, it is skipped with its
/// content. "proxy" under a Collision fills
/// its proxy slot.
///
/// Lossless building (`setLossless`, off by default) keeps what the library has no
/// class for: an element without a node class becomes an `OpaqueNode` holding its
/// attributes, character content and children (DEF and USE work for it as for any node),
/// and so does a child whose containerField and class both fit no free field of its
/// parent; known classes keep the attributes they do not read, containerField among them
/// (`X3DNode::getKeptAttributes`); the attributes of the outermost element and its
/// elements other than nodes (the head) go to the Scene, and numbers are read as the
/// nearest float (ExactNumberReading) during the document.
///
/// With the extended node types on, prototypes are expanded: a ProtoDeclare or
/// ExternProtoDeclare is kept as its element (an `OpaqueNode` placeholder without content
/// holds it, see X3DNode::getSource), and each ProtoInstance becomes the nodes of
/// the declaration's body, built from the body's elements as if the file wrote them there
/// with the instance's field values bound through IS: the first node takes the instance's
/// place, the others are built but not placed. DEF names inside a body are the
/// instance's own. The node that takes the place keeps the instance's element, so that
/// saves can write the file's prototypes back.
class SceneBuilder {
  public:
    explicit SceneBuilder(Creator* creator);
    SceneBuilder(SceneBuilder const&) = delete;
    SceneBuilder& operator=(SceneBuilder const&) = delete;
    ~SceneBuilder();

    /// Elements nested deeper than this are skipped: every walk of the graph recurses.
    static constexpr std::size_t maxDepth = 10000;
    /// Nesting at which reading stops altogether (see `skipElement`).
    static constexpr std::size_t readDepthLimit = 4 * maxDepth;

    /// Starts a document from a clean state: no root, no DEF names, nothing open.
    void startDocument();
    /// Ends a document; the root stays for `getRoot`.
    void endDocument();

    /// Whether the element now starting lies inside a skipped element. Such an element
    /// needs no file element: the reader calls `skipElement` with its name.
    bool inSkipped() const { return skipDepth_ != 0; }
    /// Whether an element inside a skipped one that has a "DEF" attribute is still wanted
    /// (see above): the reader then calls `startElement` for it, not `skipElement`.
    bool readsDefinitions() const { return skipDepth_ != 0 && skipKeepsDefinitions_; }
    /// An element inside a skipped one, counted under `name`. False when it nests too
    /// deep to read on (a reader's work per element may grow with the depth): the warning
    /// is written, and the reader stops reading, keeping the nodes built so far.
    bool skipElement(SFString const& name);
    /// An element outside skipped ones: its name as written and its attributes, which
    /// are read before this returns.
    void startElement(SFString const& name, X3DFileElement const& element);
    /// The end of any element, skipped or not.
    void endElement();
    /// Character content of the current element; only a lossless build keeps any, so
    /// readers may skip converting it when `wantsText` is false.
    void characters(SFString const& text);
    bool wantsText() const { return (lossless_ && skipDepth_ == 0) || recording(); }

    /// Whether prototypes are expanded (the extended node types are on): their elements'
    /// character content (scripts) is wanted then, in every mode.
    bool expandsPrototypes() const;

    void setLossless(bool lossless) { lossless_ = lossless; }
    bool getLossless() const { return lossless_; }

    /// The root of the last document: the node of the last element directly inside the
    /// outermost one.
    X3DAbstractNode* getRoot() const { return root_; }
    /// Whether reading stopped at too deep a nesting (the rest of the file was not read).
    bool stoppedTooDeep() const { return stopped_; }
    /// The elements of the last document skipped with their content, by name, the
    /// elements inside them included.
    LoadReport::Counts const& getSkipped() const { return skipped_; }
    /// Nodes created by the last document that are not reachable from `keep` (null: none
    /// is kept) are deleted; called once the caller knows what it returns.
    void releaseUnreturned(X3DAbstractNode* keep);

    /// Nested prototype instances deeper than this are refused (recursion is refused
    /// before; this bounds chains of distinct prototypes).
    static constexpr std::size_t maxPrototypeDepth = 64;
    /// Instances are refused once the document's expansions have fed this many elements.
    static constexpr std::size_t maxExpandedElements = 250000;

  private:
    /// Whether a prototype's element is being read into memory.
    bool recording() const;
    /// Starts reading a prototype's element into memory when `name` is one (true).
    bool startPrototype(SFString const& name, X3DFileElement const& element);
    /// Reads an element inside a prototype's element into memory.
    void recordElement(SFString const& name, X3DFileElement const& element);
    /// Ends an element read into memory; at the end of the outermost one, declares or
    /// expands it.
    void endRecorded();
    /// Declares a prototype (its element complete) and places its placeholder.
    void declarePrototype(std::shared_ptr<XmlElement const> const& element);
    /// Expands an instance where the builder stands; `containerField` (null: none) sets
    /// the field of the node that takes its place. The node, or null when refused.
    X3DNode* expandInstance(std::shared_ptr<XmlElement const> const& instance,
                            SFString const* containerField, detail::ProtoContext const* context);
    /// Feeds an element of a prototype's body and its content to the builder, the bindings
    /// of the expansion on top of `context` applied; returns the element's node or null.
    X3DNode* feedBody(XmlElement const& element, detail::ProtoContext const* context,
                      SFString const* containerField);
    /// Places a node for a kept prototype element (a placeholder) in the open parent.
    void placePlaceholder(std::shared_ptr<XmlElement const> const& element);

    /// The node of an element that a lossless build keeps opaque; with `useIndex` not -1,
    /// a reference that keeps its USE attribute.
    OpaqueNode* makeOpaque(SFString const& name, X3DFileElement const& element, int useIndex = -1);
    /// Attaches `current`, whose containerField `field` names no field of the open parent,
    /// where its class puts it, with a warning. When the parent refuses it, or it would
    /// take the place of a single field's node, a lossless build keeps the element opaque
    /// (`current` becomes that node); otherwise the element is skipped with its content
    /// and false returned.
    bool placeForeign(SFString const& name, X3DFileElement const& element, int useIndex,
                      SFString const& field, X3DNode*& current);
    /// Hands the character content read since the last tag to its element.
    void flushText();
    /// Skips the element now starting with its content; `keepsDefinitions`: the element
    /// has no node class, so definitions inside it are still read.
    void skipContent(SFString const& name, bool keepsDefinitions);
    /// After an element's end: when it was a definition read inside a skipped element,
    /// goes back to skipping that element.
    void endDefinition();

    std::vector<X3DNode*> stack_;  // nodes of the open elements; null: no node
    X3DAbstractNode* root_ = nullptr;
    Creator* creator_;
    std::unique_ptr<detail::DefTable> defs_;
    detail::DefTable* scopeDefs_;  // the names in scope: the document's or a body's
    std::unique_ptr<detail::NodeSet> open_;
    std::unique_ptr<detail::ReferenceCounts> references_;  // lossless: USE links so far
    bool started_ = false;
    bool depthWarned_ = false;
    bool stopped_ = false;
    std::size_t skipDepth_ = 0;
    bool skipKeepsDefinitions_ = false;
    // A definition read inside skipped elements: the stack's size below the entry that
    // stands for its missing parent, and the skipping to go back to at its end.
    struct Held {
        std::size_t stackSize;
        std::size_t skipDepth;
        bool keepsDefinitions;
    };
    std::vector<Held> held_;
    std::size_t heldSkipDepth_ = 0;  // the skip depths in held_, added up
    std::vector<X3DNode*> created_;  // every node of this document, for releaseUnreturned
    bool lossless_ = false;
    // Lossless only: the outermost element's attributes, the finished head elements, the
    // open ones (innermost last) and the text read since the last tag.
    MFAttribute outerAttributes_;
    std::vector<XmlElement> head_;
    std::vector<XmlElement> openHead_;
    SFString text_;
    std::unique_ptr<ExactNumberReading> exact_;  // numbers read exactly, during the document
    LoadReport::Counts skipped_;
    std::unique_ptr<detail::Prototypes> protos_;
};

}  // namespace X3D
}  // namespace Orvex

#endif
