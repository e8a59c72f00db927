// The prototype expansion of SceneBuilder: declarations and instances read into memory,
// then the bodies fed back to the builder as elements.

#include <algorithm>
#include <optional>
#include <utility>

#include "orvex/core/X3DOfstream.h"
#include "orvex/core/detail/WorkingDirectory.h"
#include "orvex/x3d/io/Creator.h"
#include "orvex/x3d/io/SceneBuilder.h"
#include "orvex/x3d/io/detail/LoaderTables.h"
#include "orvex/x3d/io/detail/MemoryFileElement.h"
#include "orvex/x3d/io/detail/Prototypes.h"

namespace Orvex {
namespace X3D {

namespace {

// An absent attribute and one with an empty value both give an empty string, so callers that must
// tell them apart ask hasAttribute. With duplicate names the first entry wins.
SFString attributeOf(XmlElement const& e, char const* name) {
    for (X3DAttribute const& a : e.attributes)
        if (a.name == name) return a.value;
    return SFString();
}

bool hasAttribute(XmlElement const& e, char const* name) {
    return std::any_of(e.attributes.begin(), e.attributes.end(),
                       [name](X3DAttribute const& a) { return a.name == name; });
}

// The first attribute of that name is overwritten in place, which keeps the order of the list; a
// new name goes to the end. This lets bound values override what the element itself states.
void setAttribute(MFAttribute& attributes, SFString const& name, SFString const& value) {
    for (X3DAttribute& a : attributes)
        if (a.name == name) {
            a.value = value;
            return;
        }
    attributes.push_back({name, value});
}

// Looks at direct children only and returns the first match, or null. The pointer leads into the
// element's own child list, so it holds only while that list is unchanged.
XmlElement const* childNamed(XmlElement const& e, char const* name) {
    for (XmlElement const& c : e.children)
        if (c.name == name) return &c;
    return nullptr;
}

bool isNodeType(SFString const& type) { return type == "SFNode" || type == "MFNode"; }

// Elements of a body that are not nodes of it.
bool isNodeElement(SFString const& name) {
    return !detail::isDeclaration(name) && name != "ROUTE" && name != "IS" && name != "connect" &&
           name != "IMPORT" && name != "EXPORT";
}

SFString trimmed(SFString const& text) {
    char const* blanks = " \t\n\r";
    std::size_t first = text.find_first_not_of(blanks);
    // Text of blanks alone must leave here, because substr cannot start at npos. Otherwise the
    // inner blanks stay: for "  a b " the first character is at 2 and the last at 4, so 3
    // characters are taken, "a b".
    if (first == SFString::npos) return SFString();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

MFAttribute allAttributes(X3DFileElement const& e) {
    MFAttribute list;
    int n = e.getNumberOfAttributes();
    for (int i = 0; i < n; ++i) list.push_back({e.getAttributeName(i), e.getAttribute(i)});
    return list;
}

}  // namespace

bool SceneBuilder::expandsPrototypes() const { return creator_->getExtendedNodes(); }

// The open list is the path from the recorded root to the innermost element still open; it is
// empty exactly when nothing is being recorded.
bool SceneBuilder::recording() const { return !protos_->open.empty(); }

bool SceneBuilder::startPrototype(SFString const& name, X3DFileElement const& element) {
    if (!expandsPrototypes() || !openHead_.empty() || stack_.size() < 2) return false;
    // Asked for every element: the first letter answers for nearly all of them.
    if (name[0] != 'P' && name[0] != 'E') return false;
    if (!detail::isDeclaration(name) && name != "ProtoInstance") return false;
    // The recorded pointer owns the whole tree, while the open list only points into it. Later
    // starts and ends are matched against that list until the root itself is closed.
    protos_->recorded.reset(new XmlElement{name, allAttributes(element), SFString(), {}});
    protos_->open.push_back(protos_->recorded.get());
    return true;
}

void SceneBuilder::recordElement(SFString const& name, X3DFileElement const& element) {
    // Kept as deep as any element: copying, expanding and writing them recurses.
    if (protos_->ignoredDepth != 0 || stack_.size() + protos_->open.size() > maxDepth) {
        if (!depthWarned_)
            LogLine() << "warning: elements nested deeper than " << maxDepth
                      << " levels are skipped!";
        depthWarned_ = true;
        // Counts the dropped element and each one inside it, so that endRecorded can pair their
        // ends. A dropped element holding one child goes 1, 2, then back to 1 and 0, and the next
        // end closes the right recorded element.
        ++protos_->ignoredDepth;
        return;
    }
    XmlElement* parent = protos_->open.back();
    // Growing this list may move the earlier siblings, but they are closed and no longer on the
    // open path. The parent itself stays put, since its own list of siblings does not grow while
    // it is open.
    parent->children.push_back(XmlElement{name, allAttributes(element), SFString(), {}});
    protos_->open.push_back(&parent->children.back());
}

void SceneBuilder::endRecorded() {
    if (protos_->ignoredDepth != 0) {
        --protos_->ignoredDepth;
        return;
    }
    XmlElement* done = protos_->open.back();
    done->text = trimmed(done->text);
    protos_->open.pop_back();
    if (!protos_->open.empty()) return;
    // Ownership passes to a shared pointer, because the declaration table and the source kept on a
    // node may both hold the element. The open list is empty by now, so recording() is already
    // false when an expansion feeds elements back to the builder.
    std::shared_ptr<XmlElement const> element(protos_->recorded.release());
    if (element->name == "ProtoInstance") {
        SFString field = attributeOf(*element, "containerField");
        expandInstance(element, field.empty() ? nullptr : &field, nullptr);
    } else {
        declarePrototype(element);
        // The declaration also gets an opaque node in the scene, even when it had no name and was
        // not registered. Its kept source is what the saver writes back when it does not expand
        // prototypes.
        placePlaceholder(element);
    }
}

void SceneBuilder::declarePrototype(std::shared_ptr<XmlElement const> const& element) {
    SFString name = attributeOf(*element, "name");
    if (name.empty()) {
        LogLine() << "warning: " << element->name << " without a name is ignored!";
        return;
    }
    auto declaration = std::make_shared<detail::ProtoDeclaration>();
    declaration->element = element;
    declaration->external = element->name == "ExternProtoDeclare";
    // The innermost scope receives the name, and a second declaration of the same name in that
    // scope replaces the first.
    protos_->scopes.back()[name] = declaration;
}

void SceneBuilder::placePlaceholder(std::shared_ptr<XmlElement const> const& element) {
    auto* node = new OpaqueNode(element->name);
    created_.push_back(node);
    node->setSource(std::make_shared<SourceElement const>(SourceElement{element, SFString()}));
    // A null entry on the stack stands for a parent that is not placed; the node is then created
    // but attached to nothing.
    if (X3DNode* parent = stack_.back()) parent->setChild(node);
}

X3DNode* SceneBuilder::expandInstance(std::shared_ptr<XmlElement const> const& instance,
                                      SFString const* containerField,
                                      detail::ProtoContext const* context) {
    // Only the outermost instance leaves a placeholder when refused and keeps its source when
    // expanded. Nested ones are already contained in the source of the outermost.
    bool const top = protos_->expanding.empty();
    SFString const name = attributeOf(*instance, "name");
    auto refuse = [&](char const* why) -> X3DNode* {
        LogLine() << "warning: ProtoInstance of \"" << name << "\" " << why << " and is skipped!";
        if (top) placePlaceholder(instance);
        return nullptr;
    };
    if (hasAttribute(*instance, "USE")) {
        // A reference to an instance named before: the node that took its place.
        SFString use = attributeOf(*instance, "USE");
        X3DNode* named = scopeDefs_->find(use);
        if (!named) return refuse("refers to no instance named before");
        MFAttribute attributes{{"USE", use}};
        if (containerField) attributes.push_back({"containerField", *containerField});
        // The reference is fed as an ordinary element with the type name of the node found and a
        // USE attribute. Other attributes and the children of the instance are not passed on.
        XmlElement reference{named->getTypeName(), attributes, SFString(), {}};
        return feedBody(reference, context, nullptr);
    }
    detail::ProtoDeclaration* declaration = protos_->find(name);
    if (!declaration) return refuse("names no prototype declared before it");
    // The list holds every declaration now being expanded, so indirect recursion is caught too: if
    // A holds B and B holds A, the inner A is refused.
    if (std::find(protos_->expanding.begin(), protos_->expanding.end(), declaration) !=
        protos_->expanding.end())
        return refuse("is inside that prototype's own expansion (recursion)");
    if (protos_->expanding.size() >= maxPrototypeDepth) return refuse("nests prototypes too deep");
    // Instances that each hold several of the next would grow without bound.
    if (protos_->fed > maxExpandedElements)
        return refuse("would take the file's expansions beyond their bound of elements");
    XmlElement const* declare = declaration->element.get();
    if (declaration->external) {
        if (!declaration->resolved) {
            // Set before the outcome is known, so a declaration that cannot be read is tried once
            // and later instances are refused without reading again.
            declaration->resolved = true;
            std::vector<SFString> busy;
            for (detail::ProtoDeclaration const* d : protos_->expanding)
                if (!d->file.empty()) busy.push_back(d->file);
            declaration->found = detail::readExternalDeclaration(*declare, busy, declaration->file);
        }
        if (!declaration->found) return refuse("has no external declaration that could be read");
        declare = declaration->found.get();
    }
    // Relative urls inside an external declaration name files beside its own.
    std::optional<Orvex::detail::WorkingDirectory> directory;
    if (!declaration->file.empty()) {
        directory.emplace("ExternProtoDeclare");
        SFString const& file = declaration->file;
        // The directory is cut after the last slash: "a/b.x3d" gives "a/". If it cannot be saved
        // or entered, the expansion goes on without the change. The object lives until this method
        // returns, so it covers the feeding of the whole body.
        if (!directory->saved() || !directory->enter(file.substr(0, file.rfind('/') + 1)))
            directory.reset();
    }
    XmlElement const* body = childNamed(*declare, "ProtoBody");
    if (!body) return refuse("names a prototype without a body");

    // The bindings: the interface's defaults, then the instance's field values.
    auto bodyDefs = std::make_unique<detail::DefTable>();
    detail::ProtoContext bindings;
    // An external declaration's interface states the fields; the file's gives the defaults.
    XmlElement const* externFields = declaration->external ? declaration->element.get() : nullptr;
    // The order matters, as later entries overwrite earlier ones. If the file's interface gives a
    // field the value "2" and the external declaration states only its type, the value stays "2".
    for (XmlElement const* interface : {childNamed(*declare, "ProtoInterface"), externFields}) {
        if (!interface) continue;
        for (XmlElement const& field : interface->children) {
            if (field.name != "field") continue;
            SFString fieldName = attributeOf(field, "name");
            detail::ProtoBinding& b = bindings.fields[fieldName];
            SFString type = attributeOf(field, "type");
            if (!type.empty()) b.type = type;
            // Presence is tested, not content, so an empty value still counts as bound.
            if (hasAttribute(field, "value")) {
                b.value = attributeOf(field, "value");
                b.hasValue = true;
            }
            if (!field.children.empty()) {
                b.nodes = &field.children;
                b.defs = bodyDefs.get();
                // Default nodes stand outside any body, so they get no bindings, and an IS inside
                // them is passed over.
                b.context = nullptr;
            }
        }
    }
    for (XmlElement const& value : instance->children) {
        if (value.name != "fieldValue") continue;
        SFString fieldName = attributeOf(value, "name");
        auto it = bindings.fields.find(fieldName);
        if (it == bindings.fields.end()) {
            LogLine() << "warning: fieldValue \"" << fieldName
                      << "\" names no field of prototype \"" << name << "\" and is ignored!";
            continue;
        }
        if (hasAttribute(value, "value")) {
            it->second.value = attributeOf(value, "value");
            it->second.hasValue = true;
        }
        if (!value.children.empty()) {
            // The instance's nodes replace the default ones as a whole. They were written where
            // the instance stands, so they are read with that place's names and bindings;
            // scopeDefs_ still refers to the outer table here.
            it->second.nodes = &value.children;
            it->second.defs = scopeDefs_;
            it->second.context = context;
        }
    }

    // These three changes are undone below in step, so no return may be added in between. The new
    // scope also keeps declarations in the body from replacing the one being expanded, to which
    // raw pointers are held.
    detail::DefTable* outerDefs = scopeDefs_;
    scopeDefs_ = bodyDefs.get();
    protos_->scopes.emplace_back();
    protos_->expanding.push_back(declaration);
    X3DNode* placed = nullptr;
    bool first = true;
    for (XmlElement const& element : body->children) {
        if (detail::isDeclaration(element.name)) {
            declarePrototype(std::make_shared<XmlElement const>(element));
        } else if (first && isNodeElement(element.name)) {
            // Cleared before the outcome is known: if the first node yields nothing, a later one
            // does not take its place. In a body of Transform, Script and ROUTE, only the
            // Transform is placed.
            first = false;
            placed = feedBody(element, &bindings, containerField);
        } else {
            // Built but not placed: nothing draws it.
            stack_.push_back(nullptr);
            feedBody(element, &bindings, nullptr);
            stack_.pop_back();
        }
    }
    protos_->expanding.pop_back();
    protos_->scopes.pop_back();
    scopeDefs_ = outerDefs;

    if (!placed) {
        if (top) placePlaceholder(instance);
        return nullptr;
    }
    // Taken after the whole body is fed. The saver compares this state with the node's state at
    // that time, and writes the original instance only if the two agree.
    if (top)
        placed->setSource(std::make_shared<SourceElement const>(
            SourceElement{instance, detail::expansionState(placed)}));
    // The outer table is back in force, so elements after the instance can refer to this name. Set
    // any earlier, the name would go into the body's table and be lost with it.
    if (hasAttribute(*instance, "DEF")) {
        SFString def = attributeOf(*instance, "DEF");
        placed->setName(def);
        scopeDefs_->set(def, placed);
    }
    return placed;
}

namespace {

// A nested instance inside a body: the values bound through its IS become its field values.
std::shared_ptr<XmlElement const> boundInstance(
    XmlElement const& element, MFAttribute const& attributes, detail::ProtoContext const* context,
    std::vector<std::pair<SFString, detail::ProtoBinding const*>> const& nodeBindings) {
    // Works on a copy, because the body belongs to the declaration and serves further instances.
    // The attributes passed in already carry the values feedBody has bound.
    auto nested = std::make_shared<XmlElement>(element);
    nested->attributes = attributes;
    auto valueOf = [&](SFString const& name) {
        auto fv = std::find_if(nested->children.begin(), nested->children.end(),
                               [&](XmlElement const& c) {
                                   return c.name == "fieldValue" && attributeOf(c, "name") == name;
                               });
        // An existing fieldValue is reused, so a bound value overrides the one written there;
        // otherwise an empty one is appended. An insertion may invalidate earlier iterators, so
        // each result is used at once.
        if (fv != nested->children.end()) return fv;
        return nested->children.insert(nested->children.end(),
                                       XmlElement{"fieldValue", {{"name", name}}, SFString(), {}});
    };
    for (auto const& binding : nodeBindings)
        valueOf(binding.first)->children = *binding.second->nodes;
    if (XmlElement const* is = childNamed(element, "IS"); is && context) {
        for (XmlElement const& connect : is->children) {
            auto it = context->fields.find(attributeOf(connect, "protoField"));
            // A field without a value leaves the nested prototype's default in force. Connections
            // to unknown fields have already been reported by feedBody.
            if (it == context->fields.end() || !it->second.hasValue) continue;
            setAttribute(valueOf(attributeOf(connect, "nodeField"))->attributes, "value",
                         it->second.value);
        }
    }
    return nested;
}

}  // namespace

X3DNode* SceneBuilder::feedBody(XmlElement const& element, detail::ProtoContext const* context,
                                SFString const* containerField) {
    // Bodies nest as deep as a file: an explicit stack, not recursion. Each element's start
    // is followed by its children, then the nodes bound to its fields (read with the names
    // of the binding's scope), then its end.
    struct Item {
        enum Kind { start, end, scope } kind;
        XmlElement const* element;
        detail::ProtoContext const* context;
        SFString field;  // the containerField a binding sets; empty: the element's own
        detail::DefTable* defs;
    };
    // The last item pushed is handled first, so work is pushed in the reverse of the order it
    // should run in. The items point to elements and bindings owned by the callers, which must
    // outlive the loop.
    std::vector<Item> todo;
    todo.push_back(
        {Item::start, &element, context, containerField ? *containerField : SFString(), nullptr});
    X3DNode* first = nullptr;
    bool started = false;
    while (!todo.empty()) {
        Item item = todo.back();
        todo.pop_back();
        if (item.kind == Item::end) {
            --protos_->feedDepth;
            endElement();
            continue;
        }
        if (item.kind == Item::scope) {
            scopeDefs_ = item.defs;
            continue;
        }
        bool const isFirst = !started;
        started = true;
        XmlElement const& e = *item.element;
        if (e.name == "IS" || e.name == "connect") continue;
        // Nested bodies add up their depths: bounded like a file's nesting.
        if (protos_->feedDepth >= maxDepth) {
            if (!depthWarned_)
                LogLine() << "warning: elements nested deeper than " << maxDepth
                          << " levels are skipped!";
            depthWarned_ = true;
            continue;
        }
        ++protos_->fed;
        if (detail::isDeclaration(e.name)) {
            declarePrototype(std::make_shared<XmlElement const>(e));
            continue;
        }
        // The IS bindings of this element: values become attributes, nodes children.
        MFAttribute attributes = e.attributes;
        if (!item.field.empty()) setAttribute(attributes, "containerField", item.field);
        std::vector<std::pair<SFString, detail::ProtoBinding const*>> nodeBindings;
        if (XmlElement const* is = childNamed(e, "IS"); is && item.context) {
            for (XmlElement const& connect : is->children) {
                if (connect.name != "connect") continue;
                SFString nodeField = attributeOf(connect, "nodeField");
                SFString protoField = attributeOf(connect, "protoField");
                auto it = item.context->fields.find(protoField);
                if (it == item.context->fields.end()) {
                    LogLine() << "warning: IS of \"" << nodeField
                              << "\" names no prototype field \"" << protoField
                              << "\" and is ignored!";
                    continue;
                }
                detail::ProtoBinding const& b = it->second;
                // A node field never becomes an attribute, and one without nodes adds nothing. A
                // plain value overrides the element's own: radius="1" connected to a field with
                // value "2" is fed as "2".
                if (isNodeType(b.type) || b.nodes) {
                    if (b.nodes) nodeBindings.emplace_back(nodeField, &b);
                } else if (b.hasValue) {
                    setAttribute(attributes, nodeField, b.value);
                }
            }
        }
        if (e.name == "ProtoInstance") {
            SFString field = item.field.empty() ? attributeOf(e, "containerField") : item.field;
            // This recursion is bounded by the limit on nested prototypes. The instance's children
            // travel in the copy and are not pushed here, and no end item is needed.
            X3DNode* node = expandInstance(boundInstance(e, attributes, item.context, nodeBindings),
                                           field.empty() ? nullptr : &field, item.context);
            if (isFirst) first = node;
            continue;
        }
        detail::MemoryFileElement file(e.name, attributes);
        if (inSkipped() && !(readsDefinitions() && file.findAttribute("DEF") != -1)) {
            skipElement(e.name);
        } else {
            startElement(e.name, file);
            // Read right after the start, while the root's own node is on top of the stack. If the
            // builder is skipping, the top is not the root's node and the result stays null.
            if (isFirst && skipDepth_ == 0) first = stack_.back();
        }
        ++protos_->feedDepth;
        if (!e.text.empty()) characters(e.text);
        // With children A and B and one bound node N, the pushes are end, outer scope, N,
        // binding's scope, B, A. They run as A, B, binding's scope, N, outer scope, end. The end
        // is pushed for skipped elements too, to balance the depth.
        todo.push_back({Item::end, nullptr, nullptr, SFString(), nullptr});
        for (auto b = nodeBindings.rbegin(); b != nodeBindings.rend(); ++b) {
            detail::ProtoBinding const& binding = *b->second;
            // The table in force now is stored in the item, so it is restored after the bound
            // nodes, whatever table they were read with.
            todo.push_back({Item::scope, nullptr, nullptr, SFString(), scopeDefs_});
            for (auto n = binding.nodes->rbegin(); n != binding.nodes->rend(); ++n)
                todo.push_back({Item::start, &*n, binding.context, b->first, nullptr});
            todo.push_back({Item::scope, nullptr, nullptr, SFString(),
                            binding.defs ? binding.defs : scopeDefs_});
        }
        for (auto c = e.children.rbegin(); c != e.children.rend(); ++c)
            todo.push_back({Item::start, &*c, item.context, SFString(), nullptr});
    }
    // Null when the root was skipped, was not a node, or was an instance that could not be
    // expanded; expandInstance then treats the body as having placed nothing.
    return first;
}

}  // namespace X3D
}  // namespace Orvex
