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
/// one or more traversals. Also holds the process-wide registry of shared processor
/// instances, one per exact class.
class X3DProcessor {
  public:
    /// Withdraws the processor from the registry if it is listed there, so an instance
    /// deleted directly is not deleted again by `removeAllInstances`.
    virtual ~X3DProcessor() = 0;

    /// The registered processor of exact class T, created and registered on first use.
    template <class T>
    static T* getInstanceOf() {
        for (X3DProcessor* p : _X3DProcessorList) {
            if (typeid(*p) == typeid(T)) return dynamic_cast<T*>(p);
        }
        T* created = new T();
        _X3DProcessorList.push_back(created);
        return created;
    }
    /// Deletes every registered processor, in registration order, and empties the list.
    /// Processors created directly are not affected.
    static void removeAllInstances();

  protected:
    X3DProcessor() = default;
    X3DProcessor(X3DProcessor const&) = default;
    X3DProcessor& operator=(X3DProcessor const&) = default;

  private:
    static std::vector<X3DProcessor*> _X3DProcessorList;  // NOLINT(bugprone-reserved-identifier)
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
