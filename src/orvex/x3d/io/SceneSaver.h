#ifndef ORVEX_X3D_IO_SCENESAVER_H
#define ORVEX_X3D_IO_SCENESAVER_H

#include <cstddef>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "orvex/core/MFTypes.h"
#include "orvex/core/SFString.h"
#include "orvex/kernel/ProcessorSupport.h"
#include "orvex/kernel/StateVariables.h"
#include "orvex/kernel/X3DProcessor.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/X3DNode.h"

namespace Orvex {
namespace detail {
class AtomicFile;
}
namespace X3D {

/// Writes X3D graphs to X3D files. Both operations return true when the whole file
/// was written and closed without error.
class X3DSceneSaver : public X3DMultiPassProcessor {
  public:
    ~X3DSceneSaver() override;
    /// Writes the scene to `fileName`, replacing its contents.
    virtual bool saveAs(Scene* scene, SFString const& fileName) = 0;
    /// Writes the scene back to the file it was loaded from.
    virtual bool save(Scene* scene) = 0;

    /// Lossless saving (off by default): opaque nodes are written back as they were read
    /// (element name, attributes, character content, children), so are the attributes
    /// that known classes keep without reading them, the head and the attributes of the
    /// outermost element, and numbers are written with the shortest text that reads back
    /// to the same value. Off, opaque nodes and all below them are left out, but for the
    /// kept elements of prototypes (see setExpandPrototypes).
    void setLossless(bool lossless) { lossless_ = lossless; }
    bool getLossless() const { return lossless_; }
    /// Writing the expansion of prototypes (off by default): the nodes that a file's
    /// prototype instances became are written as nodes, and the declarations are left out.
    /// Off, the declarations and instances are written as the file wrote them, in either
    /// mode, but for an instance whose nodes changed since they were built (a processor's
    /// bounding box, say): its nodes are written, so that nothing is lost.
    void setExpandPrototypes(bool expand) { expandPrototypes_ = expand; }
    bool getExpandPrototypes() const { return expandPrototypes_; }

  protected:
    X3DSceneSaver() = default;
    X3DSceneSaver(X3DSceneSaver const&) = default;
    X3DSceneSaver& operator=(X3DSceneSaver const&) = default;

    bool lossless_ = false;
    bool expandPrototypes_ = false;
};

/// Working data of the scene saver: the output, the indentation, one entry per open
/// element on the line and USE stacks, the nodes already handled in the current pass and
/// the taken node names. `init` and `finish` bracket each save; only the name counter
/// carries over from one save to the next. Lines go to the output file as soon as they
/// are complete: only the current line is held, and its reference is valid until the
/// next `newLine`.
class SceneSaverStateVariables : public StateVariables {
  public:
    SceneSaverStateVariables();
    ~SceneSaverStateVariables() override;

    /// No line yet; indentation back to two blanks; lines go to `file` (none: dropped).
    void init(Orvex::detail::AtomicFile* file = nullptr);
    /// Forgets the handled nodes.
    void initNodes();
    /// Writes the current line out, then empties both stacks, the handled nodes and the
    /// taken names.
    void finish();

    /// Appends a line holding the indentation and makes it the current line. The line
    /// before is complete then: an opening line without a child line so far gets its
    /// '>', since this line is its first child's.
    void newLine();
    SFString& getCurrentLine();
    void pushCurrentLine();
    void popLine();
    /// True when no line was added since the opening line of the innermost open
    /// element, that is when that element has no child lines (its opening line is then
    /// the current line).
    bool hasChild() const;

    void pushHasUSE(bool use);
    void popHasUSE();
    /// Whether the innermost open element was written as a USE.
    bool getHasUSE() const;

    void addTab();
    void removeTab();
    SFString const& getTab() const;

    void addNode(X3DNode* node);
    bool findNode(X3DNode* node) const;

    void addName(SFString const& name);
    /// "_orvexN" and the counter, moved past every taken name; the result is taken too.
    SFString generateName();

    /// Writes text of the current line out ahead of the line's end, after the complete
    /// lines: the text that a node's big number lists hand over while they are formatted.
    void writeAhead(char const* data, std::size_t size);

    /// Whether the current save is lossless.
    void setLossless(bool lossless) { lossless_ = lossless; }
    bool getLossless() const { return lossless_; }
    void setExpandPrototypes(bool expand) { expandPrototypes_ = expand; }
    bool getExpandPrototypes() const { return expandPrototypes_; }
    /// The element names of the open elements, innermost last.
    std::vector<SFString>& openNames() { return openNames_; }
    /// Appends a line as it stands, without indentation, and makes it the current line.
    void newRawLine(SFString const& text);
    /// Children walked so far under each open element, for placing opaque nodes' text.
    void pushChildCount() { childCounts_.push_back(0); }
    void popChildCount();
    std::size_t& childCount() { return childCounts_.back(); }
    /// The nodes of the open elements, innermost last.
    std::vector<X3DNode*>& path() { return path_; }
    /// References to `child` written so far under `parent` (counted by the call).
    std::size_t countReference(X3DNode const* parent, X3DNode const* child) {
        return references_[{parent, child}]++;
    }

  private:
    // Completes the current line and moves it to the output.
    void endLine();
    void flush();
    // Writes straight to the file, handing every few megabytes to the disk.
    void write(char const* data, std::size_t size);

    int currentLine_ = -1;
    SFString line_;  // the current line
    SFString out_;   // complete lines not yet handed to the file
    Orvex::detail::AtomicFile* file_ = nullptr;
    std::size_t unsynced_ = 0;  // bytes written since the disk was last handed any
    SFString tab_;
    std::vector<int> lineStack_;
    std::vector<bool> useStack_;
    // Looked up for every element, so a set rather than a list.
    std::unordered_set<X3DNode const*> visited_;
    MFString names_;
    unsigned int nameCounter_ = 0;
    bool lossless_ = false;
    bool expandPrototypes_ = false;
    std::vector<SFString> openNames_;
    std::vector<std::size_t> childCounts_;
    std::vector<X3DNode*> path_;
    std::map<std::pair<X3DNode const*, X3DNode const*>, std::size_t> references_;
};

/// "Get" pass: collects the names already used in the scene, including the attribute
/// values of opaque nodes, which may name nodes (ROUTE, IMPORT, EXPORT).
class SceneSaverGetCoreVisitor : public CoreVisitor {
  public:
    SceneSaverGetCoreVisitor();
    static void enterX3DNode(X3DNode* node);
};

/// "Set" pass: names every unnamed node with two or more parents, once.
class SceneSaverSetCoreVisitor : public CoreVisitor {
  public:
    SceneSaverSetCoreVisitor();
    static void enterX3DNode(X3DNode* node);
};

/// "Write" pass: one element per node, in full with DEF on its first occurrence and as
/// a childless USE element afterwards.
class SceneSaverWriteCoreVisitor : public CoreVisitor {
  public:
    SceneSaverWriteCoreVisitor();
    static void enterX3DNode(X3DNode* node);
    static bool walkOnX3DNode(X3DNode* node, X3DAbstractNode* child);
    static void leaveX3DNode(X3DNode* node);
};

/// Writes an X3D graph as an X3D file in its XML encoding, in the passes "Get", "Set"
/// and "Write". Attribute values and names are XML-escaped so that the loader reads
/// back exactly what was written. Shared nodes without a name receive a generated one,
/// which stays on them; nothing else in the scene changes. A file that cannot be
/// opened or written is reported with one line and makes the operation return false.
class SceneSaver : public X3DSceneSaver {
  public:
    SceneSaver();
    SceneSaver(SceneSaver const& other) = default;
    SceneSaver& operator=(SceneSaver const& other) = default;
    /// Deletes the shared state variables, for every saver.
    ~SceneSaver() override;

    /// The file replaces what was at `fileName` only once it is written whole; after a
    /// failure the name is as it was. A symbolic link stays a link to the new file; a
    /// device or a FIFO is written directly.
    bool saveAs(Scene* scene, SFString const& fileName) override;
    /// Writes to the scene's file name; a scene without one (built in memory) is refused.
    bool save(Scene* scene) override;

  private:
    void traverse(char const* pass, Scene* scene) const;

    StateOwner<SceneSaverStateVariables> stateOwner_;
};

}  // namespace X3D
}  // namespace Orvex

#endif
