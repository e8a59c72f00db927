#ifndef ORVEX_CORE_X3DACTOR_H
#define ORVEX_CORE_X3DACTOR_H

namespace Orvex {

class SFType;

/// An object that keeps per-type data (visitors, node creators). Once registered with
/// `addActor` it is told, through `addType`, about every type that exists and about
/// every type created afterwards, so that it can fill tables indexed by type id.
/// Register in the constructor, after the own tables are ready and before the default
/// component objects are set; unregister in the destructor with `removeActor`.
///
/// A type created on any thread is announced to every actor from that thread, with the
/// type registry locked. An actor therefore changes what `addType` reads or writes only
/// while it holds a `RegistryLock`, and keeps the tables it reads without a lock in storage
/// that `addType` never moves.
class X3DActor {
  public:
    virtual ~X3DActor() = 0;
    /// Drops every component object the actor holds.
    virtual void reset() = 0;

    /// Whether component objects that no actor holds any more are deleted (default true).
    void setAutoDeleteComponents(bool autoDelete) { autoDeleteComponents_ = autoDelete; }
    bool getAutoDeleteComponents() const { return autoDeleteComponents_; }

  protected:
    X3DActor() = default;
    X3DActor(X3DActor const&) = default;
    X3DActor& operator=(X3DActor const&) = default;

    /// Called once per existing type at registration and once per type created later.
    /// The empty default may be called by overrides.
    virtual void addType(SFType const* type) = 0;

    /// Registers `actor` with the type registry and announces every existing type to it.
    static void addActor(X3DActor* actor);
    /// Withdraws `actor` from the type registry.
    static void removeActor(X3DActor* actor);

    /// Holds the type registry's lock (recursive) for its lifetime.
    class RegistryLock {
      public:
        RegistryLock();
        ~RegistryLock();
        RegistryLock(RegistryLock const&) = delete;
        RegistryLock& operator=(RegistryLock const&) = delete;
    };

  private:
    friend class SFType;

    bool autoDeleteComponents_ = true;
};

}  // namespace Orvex

#endif
