#ifndef ORVEX_KERNEL_X3DPROCESSOR_H
#define ORVEX_KERNEL_X3DPROCESSOR_H

#include <map>
#include <typeinfo>
#include <vector>

#include "orvex/core/SFString.h"
#include "orvex/kernel/GraphTraversal.h"

namespace Orvex {

class Walker;
class X3DComponentVisitor;

/// Base of every processor: an object that computes something over a node graph with
/// one or more traversals. Also holds the registry of shared processor instances, one per
/// exact class and thread (a processor is used by one thread at a time): each thread
/// that takes instances deletes them with `removeAllInstances` before it ends.
class X3DProcessor {
  public:
    /// Withdraws the processor from the registry if it is listed there, so an instance
    /// deleted directly is not deleted again by `removeAllInstances`.
    virtual ~X3DProcessor() = 0;

    /// The registered processor of exact class T, created and registered on first use.
    template <class T>
    static T* getInstanceOf() {
        if (X3DProcessor* found = findInstance(typeid(T))) return dynamic_cast<T*>(found);
        T* created = new T();
        registerInstance(created);
        return created;
    }
    /// Deletes every processor registered by the calling thread, in registration order,
    /// and empties its list. Processors created directly are not affected.
    static void removeAllInstances();

  protected:
    X3DProcessor() = default;
    X3DProcessor(X3DProcessor const&) = default;
    X3DProcessor& operator=(X3DProcessor const&) = default;

  private:
    static X3DProcessor* findInstance(std::type_info const& type);
    static void registerInstance(X3DProcessor* processor);
};

/// A processor that walks with one traversal, which it owns: the concrete constructor
/// creates it and hands it over with `setGraphTraversal`; the base deletes it.
/// Setting a component visitor of a component the processor already handles replaces
/// the processor's own, which is how an application customises a processor.
class X3DOnePassProcessor : public X3DProcessor {
  public:
    ~X3DOnePassProcessor() override;
    /// Forward to the traversal; nothing without one.
    virtual void setWalker(Walker* walker);
    virtual void setComponentVisitor(X3DComponentVisitor* componentVisitor);

    GraphTraversal* getGraphTraversal() const { return graphTraversal_; }

  protected:
    X3DOnePassProcessor() = default;
    /// Copies the traversal (see GraphTraversal and DFSGraphTraversal copies).
    X3DOnePassProcessor(X3DOnePassProcessor const& other);
    X3DOnePassProcessor& operator=(X3DOnePassProcessor const& other);

    /// Takes ownership of `traversal`, deleting the previous one.
    void setGraphTraversal(GraphTraversal* traversal);

  private:
    GraphTraversal* graphTraversal_ = nullptr;
};

/// A processor that walks the graph several times with different visitors: one owned
/// traversal per pass name, handed over by the concrete constructor with
/// `setGraphTraversalOf`.
class X3DMultiPassProcessor : public X3DProcessor {
  public:
    ~X3DMultiPassProcessor() override;
    /// Forward to the traversal of that pass; nothing if the pass does not exist.
    virtual void setWalker(SFString const& pass, Walker* walker);
    virtual void setComponentVisitor(SFString const& pass, X3DComponentVisitor* componentVisitor);

    /// The traversal of that pass, or null.
    GraphTraversal* getGraphTraversalOf(SFString const& pass) const;

  protected:
    X3DMultiPassProcessor() = default;
    X3DMultiPassProcessor(X3DMultiPassProcessor const& other);
    X3DMultiPassProcessor& operator=(X3DMultiPassProcessor const& other);

    /// Takes ownership of `traversal` as the pass's traversal, deleting a previous one.
    void setGraphTraversalOf(SFString const& pass, GraphTraversal* traversal);

  private:
    void deletePasses();

    std::map<SFString, GraphTraversal*, ltSFString> passes_;
};

}  // namespace Orvex

#endif
