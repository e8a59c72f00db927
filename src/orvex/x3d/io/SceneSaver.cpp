#include "orvex/x3d/io/SceneSaver.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include "orvex/core/X3DOfstream.h"
#include "orvex/core/detail/AtomicFile.h"
#include "orvex/core/detail/NumberText.h"
#include "orvex/kernel/ProcessorSupport.h"
#include "orvex/x3d/CADGeometry.h"
#include "orvex/x3d/Navigation.h"
#include "orvex/x3d/detail/Fields.h"
#include "orvex/x3d/io/detail/Prototypes.h"

namespace Orvex {
namespace X3D {

namespace {

// One level of indentation.
constexpr char indent[] = "  ";
// The array size counts the terminating zero, so two blanks give 3 - 1 = 2.
constexpr std::size_t indentSize = sizeof indent - 1;

// ` DEF="name"` or ` USE="name"`: names may hold any character, so they are escaped too.
void appendReference(SFString& line, char const* kind, SFString const& name) {
    line += ' ';
    line += kind;
    line += "=\"";
    detail::appendEscaped(line, name);
    line += '"';
}

// Compares the exact dynamic type, so a class derived from OpaqueNode would not match. The node
// must not be null: typeid throws on a dereferenced null pointer.
bool isOpaque(X3DNode const* node) { return typeid(*node) == typeid(OpaqueNode); }

SFString elementName(X3DNode const* node) {
    return isOpaque(node) ? static_cast<OpaqueNode const*>(node)->getElementName()
                          : node->getTypeName();
}

void appendAttributes(SFString& line, MFAttribute const& attributes) {
    for (X3DAttribute const& a : attributes) detail::writeItem(line, a.name.c_str(), a.value);
}

bool namesContainerField(MFAttribute const& attributes) {
    return std::any_of(attributes.begin(), attributes.end(),
                       [](X3DAttribute const& a) { return a.name == "containerField"; });
}

// Character content: in a CDATA section when it holds markup characters (scripts do),
// otherwise escaped.
SFString textContent(SFString const& text) {
    // A lone '>' does not ask for CDATA: "a<b" becomes "<![CDATA[a<b]]>", while "a>b" becomes
    // "a&gt;b". Text holding "]]>" would end the section early, so it is escaped character by
    // character instead.
    bool markup = text.find_first_of("<&") != SFString::npos;
    if (markup && text.find("]]>") == SFString::npos) return "<![CDATA[" + text + "]]>";
    SFString s;
    for (char ch : text) {
        if (ch == '&')
            s += "&amp;";
        else if (ch == '<')
            s += "&lt;";
        else if (ch == '>')
            s += "&gt;";
        else
            s += ch;
    }
    return s;
}

// Writes the texts of an opaque node that stand before its children number `from` up to
// (not including) `to`, each as a line of its own.
void writeTexts(SceneSaverStateVariables* s, X3DNode* node, std::size_t from, std::size_t to) {
    // A text's position is the number of children that precede it, so the range 1 to 2 picks what
    // stands between the first and the second child.
    if (!isOpaque(node)) return;
    for (OpaqueNode::Text const& t : static_cast<OpaqueNode*>(node)->getTexts())
        if (t.position >= from && t.position < to) s->newRawLine(textContent(t.text));
}

// Iterative: kept elements may nest thousands deep. Appends the element's lines to
// `lines`.
void writeXmlElement(std::vector<SFString>& lines, XmlElement const& root, SFString const& tab) {
    struct Open {
        XmlElement const* element;
        std::size_t next;  // the child to write next
    };
    std::vector<Open> open;
    auto start = [&](XmlElement const& e) {
        SFString indentation = tab;
        for (std::size_t k = 0; k < open.size(); ++k) indentation += indent;
        SFString line = indentation + "<" + e.name;
        appendAttributes(line, e.attributes);
        if (e.text.empty() && e.children.empty()) {
            lines.push_back(line + "/>");
            return;
        }
        lines.push_back(line + ">");
        if (!e.text.empty()) lines.push_back(indentation + indent + textContent(e.text));
        open.push_back({&e, 0});
    };
    start(root);
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next < top.element->children.size()) {
            start(top.element->children[top.next++]);
            continue;
        }
        SFString indentation = tab;
        for (std::size_t k = 1; k < open.size(); ++k) indentation += indent;
        lines.push_back(indentation + "</" + top.element->name + ">");
        open.pop_back();
    }
}

}  // namespace

X3DSceneSaver::~X3DSceneSaver() = default;

// State

SceneSaverStateVariables::SceneSaverStateVariables() : tab_(indent) {}

SceneSaverStateVariables::~SceneSaverStateVariables() = default;

void SceneSaverStateVariables::init(Orvex::detail::AtomicFile* file) {
    currentLine_ = -1;
    tab_ = indent;
    file_ = file;
    unsynced_ = 0;
    line_.clear();
    out_.clear();
}

void SceneSaverStateVariables::initNodes() { visited_.clear(); }

void SceneSaverStateVariables::finish() {
    endLine();
    flush();
    file_ = nullptr;
    currentLine_ = -1;
    lineStack_.clear();
    useStack_.clear();
    visited_.clear();
    names_.clear();
    childCounts_.clear();
    path_.clear();
    openNames_.clear();
    references_.clear();
}

namespace {
// Complete lines are handed to the file in pieces of about this size.
constexpr std::size_t outputPiece = std::size_t{1} << 20;
// After this many bytes the file's pages are handed to the disk, without waiting: the sync
// at the end then has little left to do.
constexpr std::size_t writebackPiece = std::size_t{16} << 20;
}  // namespace

void SceneSaverStateVariables::write(char const* data, std::size_t size) {
    if (!file_ || size == 0) return;
    std::fwrite(data, 1, size, file_->file());
    unsynced_ += size;
    // The disk takes it while the next text is formatted.
    if (unsynced_ >= writebackPiece) {
        file_->startWriteback();
        unsynced_ = 0;
    }
}

void SceneSaverStateVariables::flush() {
    write(out_.data(), out_.size());
    out_.clear();
}

void SceneSaverStateVariables::writeAhead(char const* data, std::size_t size) {
    flush();
    write(data, size);
}

void SceneSaverStateVariables::endLine() {
    if (currentLine_ < 0) return;
    // The innermost open element has a child line from now on.
    if (hasChild()) line_ += '>';
    line_ += '\n';
    if (line_.size() >= outputPiece) {
        // A big line goes out as it is, without a copy.
        flush();
        write(line_.data(), line_.size());
    } else {
        out_ += line_;
        if (out_.size() >= outputPiece) flush();
    }
    line_.clear();
}

void SceneSaverStateVariables::newLine() {
    endLine();
    ++currentLine_;
    line_ += tab_;
}

SFString& SceneSaverStateVariables::getCurrentLine() { return line_; }

void SceneSaverStateVariables::newRawLine(SFString const& text) {
    endLine();
    ++currentLine_;
    line_ += text;
}

void SceneSaverStateVariables::popChildCount() {
    if (!childCounts_.empty()) childCounts_.pop_back();
}

void SceneSaverStateVariables::pushCurrentLine() { lineStack_.push_back(currentLine_); }

void SceneSaverStateVariables::popLine() {
    if (!lineStack_.empty()) lineStack_.pop_back();
}

bool SceneSaverStateVariables::hasChild() const {
    return !lineStack_.empty() && currentLine_ == lineStack_.back();
}

void SceneSaverStateVariables::pushHasUSE(bool use) { useStack_.push_back(use); }

void SceneSaverStateVariables::popHasUSE() {
    if (!useStack_.empty()) useStack_.pop_back();
}

bool SceneSaverStateVariables::getHasUSE() const { return !useStack_.empty() && useStack_.back(); }

void SceneSaverStateVariables::addTab() { tab_ += indent; }

// The indentation is all blanks, so cutting at the front equals cutting at the end. Each call must
// pair with an earlier addTab.
void SceneSaverStateVariables::removeTab() { tab_.erase(0, indentSize); }

SFString const& SceneSaverStateVariables::getTab() const { return tab_; }

void SceneSaverStateVariables::addNode(X3DNode* node) { visited_.insert(node); }

bool SceneSaverStateVariables::findNode(X3DNode* node) const { return visited_.count(node) != 0; }

void SceneSaverStateVariables::addName(SFString const& name) { names_.push_back(name); }

SFString SceneSaverStateVariables::generateName() {
    SFString candidate;
    for (;;) {
        candidate = "_orvexN" + SFString::number(nameCounter_);
        auto taken = std::count(names_.begin(), names_.end(), candidate);
        if (taken == 0) break;
        // A name can be listed more than once, and the counter then jumps by that number: with
        // "_orvexN0" listed twice the next candidate is "_orvexN2". A number may be skipped, but
        // the loop ends only on a name that is not in the list.
        nameCounter_ += static_cast<unsigned int>(taken);
    }
    // The counter stays: the next call meets this name among the taken ones.
    names_.push_back(candidate);
    return candidate;
}

// Visitors

SceneSaverGetCoreVisitor::SceneSaverGetCoreVisitor() { defineEnterFunction(&enterX3DNode); }

void SceneSaverGetCoreVisitor::enterX3DNode(X3DNode* node) {
    if (!node->getName().empty()) stateOf<SceneSaverStateVariables>()->addName(node->getName());
    // Any value may be a node name that a ROUTE or an EXPORT refers to: a generated name
    // must not capture it.
    if (isOpaque(node))
        for (X3DAttribute const& a : static_cast<OpaqueNode*>(node)->getAttributes())
            stateOf<SceneSaverStateVariables>()->addName(a.value);
}

SceneSaverSetCoreVisitor::SceneSaverSetCoreVisitor() { defineEnterFunction(&enterX3DNode); }

void SceneSaverSetCoreVisitor::enterX3DNode(X3DNode* node) {
    SceneSaverStateVariables* s = stateOf<SceneSaverStateVariables>();
    if (s->findNode(node)) return;
    // A node with several parents is written again as a USE, which needs a name to refer to. The
    // name is set on the node itself and so outlasts the save.
    if (node->getParentNumber() >= 2 && node->getName().empty()) node->setName(s->generateName());
    s->addNode(node);
}

namespace {

// Only its field tells a Collision's proxy from its children: without it a reload would
// draw the proxy as one more child. The proxy is the last entry the walk meets under the
// collision, after the children (which may hold the same node).
bool isProxyEntry(SceneSaverStateVariables* s, X3DNode const* node) {
    if (s->path().empty()) return false;
    auto* collision = dynamic_cast<Collision*>(s->path().back());
    if (!collision || collision->getProxy() != node) return false;
    return s->childCount() == collision->getChildList().size();
}

// A CADFace's child lies in its "shape" field, which no child class names by default.
bool isFaceShape(SceneSaverStateVariables* s, X3DNode const* node) {
    if (s->path().empty()) return false;
    auto* face = dynamic_cast<CADFace*>(s->path().back());
    return face && face->getShape() == node;
}

}  // namespace

SceneSaverWriteCoreVisitor::SceneSaverWriteCoreVisitor() {
    defineEnterFunction(&enterX3DNode);
    defineWalkOnFunction(&walkOnX3DNode);
    defineLeaveFunction(&leaveX3DNode);
}

void SceneSaverWriteCoreVisitor::enterX3DNode(X3DNode* node) {
    SceneSaverStateVariables* s = stateOf<SceneSaverStateVariables>();
    s->newLine();
    s->pushCurrentLine();
    // A prototype's instance or declaration is written as the file wrote it.
    XmlElement const* source = nullptr;
    if (SourceElement const* kept = node->getSource().get();
        kept && !s->getExpandPrototypes() && !s->findNode(node)) {
        source = kept->element.get();
        if (!isOpaque(node)) {
            // An expansion that processors changed is written as it is now.
            if (detail::expansionState(node) != kept->state) source = nullptr;
        }
    }
    s->openNames().push_back(source ? source->name : elementName(node));
    SFString& line = s->getCurrentLine();
    line += '<';
    line += s->openNames().back();
    bool named = false;             // whether a containerField was written
    std::vector<SFString> content;  // the lines of a kept element's content
    if (source) {
        appendAttributes(line, source->attributes);
        // The element writes the nodes below too: a later reference to one that the file
        // named there (a field value's DEF) is a USE of it.
        std::vector<X3DAbstractNode*> below{node};
        while (!below.empty()) {
            auto* n = dynamic_cast<X3DNode*>(below.back());
            below.pop_back();
            if (!n || s->findNode(n)) continue;
            s->addNode(n);
            for (X3DAbstractNode* c : n->getChildList()) below.push_back(c);
        }
        // Its children are the element's, not the node's; their lines follow the opening
        // line's last attribute.
        s->pushHasUSE(true);
        if (!source->text.empty())
            content.push_back(s->getTab() + indent + textContent(source->text));
        for (XmlElement const& child : source->children)
            writeXmlElement(content, child, s->getTab() + indent);
    } else if (s->findNode(node)) {
        s->pushHasUSE(true);
        appendReference(line, "USE", node->getName());
        if (s->getLossless() && !s->path().empty()) {
            X3DNode* parent = s->path().back();
            SFString const* field = parent->getKeptLinkField(node, s->countReference(parent, node));
            if (field && !field->empty()) detail::writeItem(line, "containerField", *field);
            named = field && !field->empty();
        }
    } else {
        s->pushHasUSE(false);
        if (!node->getName().empty()) appendReference(line, "DEF", node->getName());
        {
            // Big number lists go to the file as they are formatted, not into the line.
            Orvex::detail::TextSpill::Sink const ahead = [s](char const* data, std::size_t size) {
                s->writeAhead(data, size);
            };
            Orvex::detail::TextSpill spill(line, ahead);
            node->write(line);
        }
        if (s->getLossless()) {
            appendAttributes(line, node->getKeptAttributes());
            named = namesContainerField(node->getKeptAttributes());
        }
        s->addNode(node);
    }
    if (!named && isProxyEntry(s, node)) detail::writeItem(line, "containerField", "proxy");
    if (!named && isFaceShape(s, node)) detail::writeItem(line, "containerField", "shape");
    for (SFString const& text : content) s->newRawLine(text);
    s->pushChildCount();
    s->path().push_back(node);
    s->addTab();
}

bool SceneSaverWriteCoreVisitor::walkOnX3DNode(X3DNode* node, X3DAbstractNode* child) {
    SceneSaverStateVariables* s = stateOf<SceneSaverStateVariables>();
    if (s->getHasUSE()) return false;
    // Counted in every mode: the proxy of a Collision is told by its place.
    std::size_t& count = s->childCount();
    if (s->getLossless()) writeTexts(s, node, count, count + 1);
    ++count;
    auto* childNode = static_cast<X3DNode*>(child);
    // A placeholder of a prototype's declaration has no place in the expansion.
    if (isOpaque(childNode) && childNode->getSource()) return !s->getExpandPrototypes();
    return s->getLossless() || !isOpaque(childNode);
}

void SceneSaverWriteCoreVisitor::leaveX3DNode(X3DNode* node) {
    SceneSaverStateVariables* s = stateOf<SceneSaverStateVariables>();
    if (s->getLossless() && !s->getHasUSE())
        writeTexts(s, node, s->childCount(), std::numeric_limits<std::size_t>::max());
    s->popChildCount();
    s->path().pop_back();
    s->removeTab();
    if (s->hasChild()) {
        s->getCurrentLine() += "/>";
    } else {
        // The opening line got its '>' with the first child line.
        s->newLine();
        SFString& line = s->getCurrentLine();
        line += "</";
        line += s->openNames().back();
        line += '>';
    }
    s->openNames().pop_back();
    s->popLine();
    s->popHasUSE();
}

// Processor

SceneSaver::SceneSaver() {
    setGraphTraversalOf("Get", newTraversal({new SceneSaverGetCoreVisitor()}));
    setGraphTraversalOf("Set", newTraversal({new SceneSaverSetCoreVisitor()}));
    setGraphTraversalOf("Write", newTraversal({new SceneSaverWriteCoreVisitor()}));
}

SceneSaver::~SceneSaver() = default;

void SceneSaver::traverse(char const* pass, Scene* scene) const {
    // A pass name without a traversal is passed over silently, so the names used in saveAs must
    // match those set in the constructor.
    if (GraphTraversal* traversal = getGraphTraversalOf(pass)) traversal->traverse(scene);
}

bool SceneSaver::saveAs(Scene* scene, SFString const& fileName) {
    if (!scene) {
        LogLine() << "unable to write to file, because the Scene is NULL!";
        return false;
    }
    // Opened first, so that a save that cannot happen leaves the scene unnamed. The file
    // replaces the old one only once it is whole.
    Orvex::detail::AtomicFile file(fileName);
    if (!file.isOpen()) {
        LogLine() << "X3D::SceneSaver::saveAs : unable to open the file " << fileName
                  << " for writing!";
        return false;
    }
    SceneSaverStateVariables* s = stateOf<SceneSaverStateVariables>();
    s->init(&file);
    s->setLossless(lossless_);
    s->setExpandPrototypes(expandPrototypes_);
    traverse("Get", scene);
    traverse("Set", scene);
    s->initNodes();
    s->newRawLine("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    if (lossless_) {
        SFString x3d = "<X3D";
        appendAttributes(x3d, scene->getX3DAttributes());
        s->newRawLine(x3d + ">");
        std::vector<SFString> head;
        for (XmlElement const& e : scene->getHeadElements()) writeXmlElement(head, e, indent);
        for (SFString const& line : head) s->newRawLine(line);
        ExactNumberText exact;
        traverse("Write", scene);
    } else {
        s->newRawLine("<X3D>");
        traverse("Write", scene);
    }
    s->newRawLine("</X3D>");
    s->finish();
    if (!file.commit()) {
        LogLine() << "X3D::SceneSaver::saveAs : unable to write the whole file " << fileName << "!";
        return false;
    }
    return true;
}

bool SceneSaver::save(Scene* scene) {
    if (scene && scene->getFileName().empty()) {
        LogLine() << "X3D::SceneSaver::save : the Scene has no file name to save to!";
        return false;
    }
    return saveAs(scene, scene ? scene->getFileName() : SFString());
}

}  // namespace X3D
}  // namespace Orvex
