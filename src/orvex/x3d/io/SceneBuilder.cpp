#include "orvex/x3d/io/SceneBuilder.h"

#include <algorithm>
#include <unordered_set>

#include "orvex/core/X3DOfstream.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/io/Creator.h"
#include "orvex/x3d/io/X3DXmlLoader.h"
#include "orvex/x3d/io/detail/LoaderTables.h"
#include "orvex/x3d/io/detail/Prototypes.h"
#include "orvex/x3d/io/detail/RecordingFileElement.h"

namespace Orvex {
namespace X3D {

X3DXmlLoader::~X3DXmlLoader() = default;

SceneBuilder::SceneBuilder(Creator* creator)
    : creator_(creator),
      defs_(new detail::DefTable()),
      scopeDefs_(defs_.get()),
      open_(new detail::NodeSet()),
      references_(new detail::ReferenceCounts()),
      protos_(new detail::Prototypes()) {}

SceneBuilder::~SceneBuilder() = default;

namespace {

MFAttribute allAttributes(X3DFileElement const& e) {
    MFAttribute list;
    int n = e.getNumberOfAttributes();
    for (int i = 0; i < n; ++i) list.push_back({e.getAttributeName(i), e.getAttribute(i)});
    return list;
}

// Runs of white space between elements are layout, not content.
SFString trimmed(SFString const& text) {
    char const* blanks = " \t\n\r";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == SFString::npos) return SFString();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Attaches `child` where its class goes, unless it would take the place of the node that
// a single field already holds (a second texture meant for a field the library lacks):
// the field the file filled first keeps its node.
bool attachWithoutDisplacing(X3DNode* parent, X3DNode* child) {
    // Children lists only grow; only single fields can lose their occupant.
    bool const list = dynamic_cast<X3DGroupingNode*>(parent) != nullptr;
    MFAbstractNode const before = list ? MFAbstractNode() : parent->getChildList();
    if (!parent->setChild(child)) return false;
    if (list) return true;
    MFAbstractNode const after = parent->getChildList();
    if (after.size() > before.size()) return true;
    for (X3DAbstractNode* occupant : before) {
        if (std::find(after.begin(), after.end(), occupant) != after.end()) continue;
        parent->removeChild(child);
        parent->setChild(occupant);
        break;
    }
    return false;
}

}  // namespace

void SceneBuilder::startDocument() {
    root_ = nullptr;
    started_ = false;
    skipDepth_ = 0;
    skipKeepsDefinitions_ = false;
    held_.clear();
    heldSkipDepth_ = 0;
    stack_.clear();
    defs_->clear();
    scopeDefs_ = defs_.get();
    protos_->clear();
    open_->clear();
    references_->clear();
    created_.clear();
    depthWarned_ = false;
    stopped_ = false;
    outerAttributes_.clear();
    head_.clear();
    openHead_.clear();
    text_.clear();
    exact_.reset();
    if (lossless_) exact_.reset(new ExactNumberReading());
    skipped_.clear();
    // The parent of the top level.
    stack_.push_back(nullptr);
}

void SceneBuilder::endDocument() {
    if (auto* scene = dynamic_cast<Scene*>(root_); scene && lossless_) {
        scene->setX3DAttributes(outerAttributes_);
        scene->setHeadElements(head_);
    }
    outerAttributes_.clear();
    head_.clear();
    openHead_.clear();
    text_.clear();
    exact_.reset();
    stack_.clear();
    held_.clear();
    heldSkipDepth_ = 0;
    defs_->clear();
    protos_->clear();
    open_->clear();
    references_->clear();
}

bool SceneBuilder::skipElement(SFString const& name) {
    // A reader's own work per element may grow with the nesting depth, so a file nested
    // much deeper would take hours even when skipped: stop reading it there.
    if (stack_.size() + heldSkipDepth_ + ++skipDepth_ > readDepthLimit) {
        LogLine() << "warning: elements nested deeper than " << readDepthLimit
                  << " levels: the rest of the file is not read!";
        stopped_ = true;
        return false;
    }
    ++skipped_[name];
    return true;
}

void SceneBuilder::skipContent(SFString const& name, bool keepsDefinitions) {
    skipDepth_ = 1;
    skipKeepsDefinitions_ = keepsDefinitions;
    ++skipped_[name];
}

void SceneBuilder::endDefinition() {
    if (held_.empty() || stack_.size() != held_.back().stackSize + 1) return;
    Held const back = held_.back();
    held_.pop_back();
    stack_.pop_back();
    skipDepth_ = back.skipDepth;
    skipKeepsDefinitions_ = back.keepsDefinitions;
    heldSkipDepth_ -= back.skipDepth;
}

void SceneBuilder::characters(SFString const& text) {
    if (recording()) {
        if (protos_->ignoredDepth == 0) protos_->open.back()->text += text;
    } else if (wantsText()) {
        text_ += text;
    }
}

void SceneBuilder::flushText() {
    if (text_.empty()) return;
    SFString text = trimmed(text_);
    text_.clear();
    if (text.empty()) return;
    if (!openHead_.empty()) {
        openHead_.back().text += text;
    } else if (auto* opaque = dynamic_cast<OpaqueNode*>(stack_.empty() ? nullptr : stack_.back())) {
        opaque->addText(text);
    }
}

OpaqueNode* SceneBuilder::makeOpaque(SFString const& name, X3DFileElement const& element,
                                     int useIndex) {
    auto* node = new OpaqueNode(name);
    created_.push_back(node);
    node->load(&element);
    // A USE stays a reference to the node it names, written back as it was.
    if (useIndex != -1) {
        MFAttribute attributes = node->getAttributes();
        attributes.insert(attributes.begin(), {"USE", element.getAttribute(useIndex)});
        node->setAttributes(attributes);
    }
    return node;
}

void SceneBuilder::startElement(SFString const& name, X3DFileElement const& element) {
    if (lossless_) flushText();
    if (!started_) {
        started_ = true;
        if (lossless_) outerAttributes_ = allAttributes(element);
        return;
    }
    if (recording()) return recordElement(name, element);
    if (skipDepth_ == 0 && startPrototype(name, element)) return;
    if (skipDepth_ != 0) {
        // A definition inside an element without a node class: built without a parent.
        held_.push_back({stack_.size(), skipDepth_, skipKeepsDefinitions_});
        heldSkipDepth_ += skipDepth_;
        skipDepth_ = 0;
        stack_.push_back(nullptr);
    }
    // Kept head elements nest as deep as nodes may: copying and writing them recurses.
    if (stack_.size() + openHead_.size() > maxDepth) {
        if (!depthWarned_)
            LogLine() << "warning: elements nested deeper than " << maxDepth
                      << " levels are skipped!";
        depthWarned_ = true;
        skipContent(name, false);
        return;
    }
    if (lossless_ && (!openHead_.empty() || (stack_.size() == 1 && !creator_->knows(name)))) {
        // Beside the scene: kept as plain elements, no nodes.
        openHead_.push_back(XmlElement{name, allAttributes(element), SFString(), {}});
        return;
    }
    X3DNode* parent = stack_.back();
    X3DNode* current = nullptr;
    detail::DefTable& defs = *scopeDefs_;
    // The DEF table is written once the node is loaded; fetch its slot meanwhile.
    int defIndex = element.findAttribute("DEF");
    SFString def;
    std::uint32_t defHash = 0;
    if (defIndex != -1) {
        def = element.getAttribute(defIndex);
        defHash = defs.prefetch(def);
    }
    // A containerField that names no field of the parent's class: the child goes where
    // its class puts it, as if the attribute were not there.
    SFString field;
    bool foreign = false;
    if (parent != nullptr && stack_.size() > 1) {
        int fieldIndex = element.findAttribute("containerField");
        if (fieldIndex != -1) {
            field = element.getAttribute(fieldIndex);
            foreign = !parent->hasChildField(field);
        }
    }
    int useIndex = element.findAttribute("USE");
    bool shared = false;  // a USE that links the node it names
    if (useIndex != -1) {
        SFString use = element.getAttribute(useIndex);
        current = defs.find(use);
        if (lossless_ && (!current || open_->contains(current))) {
            // A reference that cannot link (it names no node, or one still being
            // defined) stays the reference the file wrote.
            current = makeOpaque(name, element, useIndex);
        } else if (current && open_->contains(current)) {
            // The node is still being defined: linking it would make a cycle.
            LogLine() << "warning: USE=\"" << use << "\" inside the node it names is ignored!";
            if (!held_.empty()) ++skipped_[name];
            stack_.push_back(nullptr);
            return;
        } else {
            shared = current != nullptr;
        }
    } else if (lossless_) {
        current = creator_->createIfKnown(name);
        if (current) {
            created_.push_back(current);
            detail::RecordingFileElement recording(element);
            current->load(&recording);
            current->setKeptAttributes(recording.unread());
        } else {
            current = makeOpaque(name, element);
        }
    } else {
        current = creator_->createFromName(name);
        if (!current) {
            skipContent(name, creator_->getExtendedNodes());
            return;
        }
        created_.push_back(current);
        current->load(&element);
    }
    if (stack_.size() == 1) {
        if (current) root_ = current;
    } else if (parent != nullptr) {
        // A refused child stays outside the graph and is released at the end. Inside an
        // element that gave no node there is nothing to attach to.
        X3DAbstractNode* child = current;
        if (foreign) {
            if (!placeForeign(name, element, useIndex, field, current)) return;
            shared = shared && current == child;
        } else if (field.empty()) {
            parent->setChild(child);
        } else {
            parent->setChildField(field, child);
        }
        // A reference names its field itself; the node's own attributes cannot say it.
        if (lossless_ && shared)
            parent->keepLinkField(current, references_->count(parent, current), field);
    }
    // Named once placed: a child skipped above must not be found by a later USE.
    if (defIndex != -1 && current) {
        current->setName(def);
        defs.set(def, defHash, current);
    }
    // Read inside a skipped element: it still counts as skipped where it stands.
    if (!held_.empty()) ++skipped_[name];
    stack_.push_back(current);
    if (current) open_->insert(current);
}

bool SceneBuilder::placeForeign(SFString const& name, X3DFileElement const& element, int useIndex,
                                SFString const& field, X3DNode*& current) {
    X3DNode* parent = stack_.back();
    // An element kept opaque is written back as it was, containerField and all.
    if (dynamic_cast<OpaqueNode*>(current)) return parent->setChild(current), true;
    if (current && attachWithoutDisplacing(parent, current)) {
        LogLine() << "warning: " << name << " with containerField=\"" << field
                  << "\" has no field in " << parent->getTypeName()
                  << "; it goes where it would without the attribute!";
        return true;
    }
    // Its class fits no free field of the parent either. A lossless build keeps the element
    // as it was for saving; otherwise it is left out with its content.
    if (lossless_) {
        current = makeOpaque(name, element, useIndex);
        parent->setChild(current);
        return true;
    }
    LogLine() << "warning: " << name << " with containerField=\"" << field << "\" has no field in "
              << parent->getTypeName() << " and is skipped!";
    skipContent(name, false);
    return false;
}

void SceneBuilder::endElement() {
    if (!started_) return;
    if (recording()) return endRecorded();
    if (skipDepth_ != 0) {
        if (--skipDepth_ == 0) endDefinition();
        return;
    }
    if (lossless_) {
        flushText();
        if (!openHead_.empty()) {
            XmlElement done = std::move(openHead_.back());
            openHead_.pop_back();
            (openHead_.empty() ? head_ : openHead_.back().children).push_back(std::move(done));
            return;
        }
    }
    if (stack_.empty()) return;
    X3DNode* node = stack_.back();
    stack_.pop_back();
    if (node) open_->erase(node);
    endDefinition();
}

void SceneBuilder::releaseUnreturned(X3DAbstractNode* keep) {
    // Every node of the graph was created by this document, and the graph has no cycles,
    // so the nodes to release are those without parents (slot occupants replaced, refused
    // children, the root when it is not kept) and, once those are gone, their children
    // that are left without parents.
    std::vector<X3DAbstractNode*> todo;
    std::unordered_set<X3DAbstractNode*> queued;
    for (X3DNode* n : created_)
        if (n != keep && n->getParentNumber() == 0 && queued.insert(n).second) todo.push_back(n);
    while (!todo.empty()) {
        X3DAbstractNode* n = todo.back();
        todo.pop_back();
        MFAbstractNode children = n->getChildList();
        if (n == root_) root_ = nullptr;
        delete n;
        for (X3DAbstractNode* c : children)
            if (c != keep && c->getParentNumber() == 0 && queued.insert(c).second)
                todo.push_back(c);
    }
    created_.clear();
}

}  // namespace X3D
}  // namespace Orvex
