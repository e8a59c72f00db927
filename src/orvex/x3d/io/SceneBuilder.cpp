#include "orvex/x3d/io/SceneBuilder.h"

#include <unordered_set>

#include "orvex/core/X3DOfstream.h"
#include "orvex/x3d/io/Creator.h"
#include "orvex/x3d/io/X3DXmlLoader.h"
#include "orvex/x3d/io/detail/LoaderTables.h"

namespace Orvex {
namespace X3D {

X3DXmlLoader::~X3DXmlLoader() = default;

SceneBuilder::SceneBuilder(Creator* creator)
    : creator_(creator), defs_(new detail::DefTable()), open_(new detail::NodeSet()) {}

SceneBuilder::~SceneBuilder() = default;

void SceneBuilder::startDocument() {
    root_ = nullptr;
    started_ = false;
    skipDepth_ = 0;
    stack_.clear();
    defs_->clear();
    open_->clear();
    created_.clear();
    depthWarned_ = false;
    stopped_ = false;
    skipped_.clear();
    // The parent of the top level.
    stack_.push_back(nullptr);
}

void SceneBuilder::endDocument() {
    stack_.clear();
    defs_->clear();
    open_->clear();
}

bool SceneBuilder::skipElement(SFString const& name) {
    // A reader's own work per element may grow with the nesting depth, so a file nested
    // much deeper would take hours even when skipped: stop reading it there.
    if (stack_.size() + ++skipDepth_ > readDepthLimit) {
        cx3d << "warning: elements nested deeper than " << readDepthLimit
             << " levels: the rest of the file is not read!" << std::endl;
        stopped_ = true;
        return false;
    }
    ++skipped_[name];
    return true;
}

void SceneBuilder::startElement(SFString const& name, X3DFileElement const& element) {
    if (!started_) {
        started_ = true;
        return;
    }
    if (stack_.size() > maxDepth) {
        if (!depthWarned_)
            cx3d << "warning: elements nested deeper than " << maxDepth << " levels are skipped!"
                 << std::endl;
        depthWarned_ = true;
        skipDepth_ = 1;
        ++skipped_[name];
        return;
    }
    X3DNode* parent = stack_.back();
    X3DNode* current = nullptr;
    detail::DefTable& defs = *defs_;
    // The DEF table is written once the node is loaded; fetch its slot meanwhile.
    int defIndex = element.findAttribute("DEF");
    SFString def;
    if (defIndex != -1) {
        def = element.getAttribute(defIndex);
        defs.prefetch(def);
    }
    int useIndex = element.findAttribute("USE");
    if (useIndex != -1) {
        SFString use = element.getAttribute(useIndex);
        current = defs.find(use);
        if (current && open_->contains(current)) {
            // The node is still being defined: linking it would make a cycle.
            cx3d << "warning: USE=\"" << use << "\" inside the node it names is ignored!"
                 << std::endl;
            stack_.push_back(nullptr);
            return;
        }
    } else {
        current = creator_->createFromName(name);
        if (!current) {
            skipDepth_ = 1;
            ++skipped_[name];
            return;
        }
        created_.push_back(current);
        current->load(&element);
    }
    if (defIndex != -1 && current) {
        current->setName(def);
        defs.set(def, current);
    }
    if (stack_.size() == 1) {
        if (current) root_ = current;
    } else if (parent != nullptr) {
        // A refused child stays outside the graph and is released at the end. Inside an
        // element that gave no node there is nothing to attach to.
        X3DAbstractNode* child = current;
        parent->setChild(child);
    }
    stack_.push_back(current);
    if (current) open_->insert(current);
}

void SceneBuilder::endElement() {
    if (!started_) return;
    if (skipDepth_ != 0) {
        --skipDepth_;
        return;
    }
    if (stack_.empty()) return;
    X3DNode* node = stack_.back();
    stack_.pop_back();
    if (node) open_->erase(node);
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
