#include "orvex/x3d/io/SceneBuilder.h"

#include <cstring>
#include <functional>
#include <new>
#include <string_view>
#include <unordered_set>

#include "orvex/core/X3DOfstream.h"
#include "orvex/x3d/io/Creator.h"
#include "orvex/x3d/io/X3DXmlLoader.h"
#include "orvex/x3d/io/detail/LoadTables.h"

namespace Orvex {
namespace X3D {

X3DXmlLoader::~X3DXmlLoader() = default;

SceneBuilder::SceneBuilder(Creator* creator)
    : creator_(creator), tables_(new detail::LoadTables()) {}

SceneBuilder::~SceneBuilder() = default;

void SceneBuilder::startDocument() {
    root_ = nullptr;
    started_ = false;
    skipDepth_ = 0;
    stack_.clear();
    tables_->defs.clear();
    tables_->open.clear();
    created_.clear();
    depthWarned_ = false;
    stopped_ = false;
    // The parent of the top level.
    stack_.push_back(nullptr);
}

void SceneBuilder::endDocument() {
    stack_.clear();
    tables_->defs.clear();
    tables_->open.clear();
}

bool SceneBuilder::skipElement() {
    // A reader's own work per element may grow with the nesting depth, so a file nested
    // much deeper would take hours even when skipped: stop reading it there.
    if (stack_.size() + ++skipDepth_ > readDepthLimit) {
        cx3d << "warning: elements nested deeper than " << readDepthLimit
             << " levels: the rest of the file is not read!" << std::endl;
        stopped_ = true;
        return false;
    }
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
        return;
    }
    X3DNode* parent = stack_.back();
    X3DNode* current = nullptr;
    detail::DefTable& defs = tables_->defs;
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
        if (current && tables_->open.contains(current)) {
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
    if (current) tables_->open.insert(current);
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
    if (node) tables_->open.erase(node);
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

// DEF table

namespace detail {

namespace {

std::uint32_t hashName(char const* name) {
    std::size_t h = std::hash<std::string_view>()(std::string_view(name));
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

}  // namespace

std::size_t DefTable::slotOf(char const* name, std::uint32_t hash) const {
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot const& s = slots_[i];
        if (s.name == 0) return i;
        if (s.hash == hash && std::strcmp(names_.data() + s.name - 1, name) == 0) return i;
    }
}

void DefTable::prefetch(SFString const& name) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hashName(name.c_str()) & (slots_.size() - 1)]);
}

X3DNode* DefTable::find(SFString const& name) const {
    if (slots_.empty()) return nullptr;
    char const* text = name.c_str();
    Slot const& s = slots_[slotOf(text, hashName(text))];
    return s.name == 0 ? nullptr : s.node;
}

void DefTable::set(SFString const& name, X3DNode* node) {
    // At most three quarters full, so that every probe ends at an empty slot soon.
    if (4 * (size_ + 1) > 3 * slots_.size()) grow();
    char const* text = name.c_str();
    std::uint32_t hash = hashName(text);
    Slot& s = slots_[slotOf(text, hash)];
    if (s.name == 0) {
        // Offsets are 32 bits wide; that many bytes of names would not fit in memory anyway.
        std::size_t length = std::strlen(text);
        if (names_.size() + length + 1 >= UINT32_MAX) throw std::bad_alloc();
        s.hash = hash;
        s.name = static_cast<std::uint32_t>(names_.size() + 1);
        names_.append(text, length + 1);
        ++size_;
    }
    s.node = node;
}

void DefTable::grow() {
    std::vector<Slot> bigger(slots_.empty() ? 64 : 2 * slots_.size(), Slot{0, 0, nullptr});
    std::size_t mask = bigger.size() - 1;
    for (Slot const& s : slots_) {
        if (s.name == 0) continue;
        std::size_t i = s.hash & mask;
        while (bigger[i].name != 0) i = (i + 1) & mask;
        bigger[i] = s;
    }
    slots_.swap(bigger);
}

void DefTable::clear() {
    std::vector<Slot>().swap(slots_);
    std::string().swap(names_);
    size_ = 0;
}

// Open nodes

std::size_t NodeSet::home(X3DNode const* node) const {
    // Fibonacci hashing: the high bits of the product mix every bit of the address.
    std::uint64_t h =
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node)) * 0x9e3779b97f4a7c15ull;
    return static_cast<std::size_t>(h >> 32) & (slots_.size() - 1);
}

std::size_t NodeSet::slotOf(X3DNode const* node) const {
    std::size_t mask = slots_.size() - 1;
    std::size_t i = home(node);
    while (slots_[i] != nullptr && slots_[i] != node) i = (i + 1) & mask;
    return i;
}

bool NodeSet::contains(X3DNode const* node) const {
    return !slots_.empty() && slots_[slotOf(node)] == node;
}

void NodeSet::insert(X3DNode* node) {
    // At most half full, so that probes stay short.
    if (2 * (size_ + 1) > slots_.size()) {
        std::vector<X3DNode*> old(slots_.empty() ? 64 : 2 * slots_.size(), nullptr);
        old.swap(slots_);
        for (X3DNode* n : old)
            if (n) slots_[slotOf(n)] = n;
    }
    slots_[slotOf(node)] = node;
    ++size_;
}

void NodeSet::erase(X3DNode const* node) {
    if (slots_.empty()) return;
    std::size_t mask = slots_.size() - 1;
    std::size_t i = slotOf(node);
    if (slots_[i] == nullptr) return;
    // Shift the rest of the probe run back, so that no later node becomes unreachable.
    for (std::size_t j = (i + 1) & mask; slots_[j] != nullptr; j = (j + 1) & mask) {
        std::size_t k = home(slots_[j]);
        bool stays = i < j ? (i < k && k <= j) : (i < k || k <= j);
        if (!stays) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = nullptr;
    --size_;
}

void NodeSet::clear() {
    std::vector<X3DNode*>().swap(slots_);
    size_ = 0;
}

}  // namespace detail
}  // namespace X3D
}  // namespace Orvex
