#ifndef ORVEX_CORE_PROFILE_H
#define ORVEX_CORE_PROFILE_H

namespace Orvex {

/// How much of X3D the library handles: the one switch between the library's standard
/// behaviour (its 49 node types, drawn with the GL graph's simple rules) and what real
/// files need (every option on). The loaders, the GL builder, the renderer and the facade
/// take a profile; each starts with the process-wide default, which an application sets
/// once, before it makes them:
///
///     Orvex::Profile::setDefault(Orvex::Profile::full());
///
/// The standard profile (every option off) is the default.
struct Profile {
    /// Loaders keep what they have no class for, and the attributes a class does not
    /// read, so that a save writes the file back whole.
    bool lossless = false;
    /// Loaders create the node types beyond the standard ones (viewpoints, backgrounds,
    /// fog, navigation info and the further geometry, grouping and appearance nodes).
    bool extendedNodes = false;
    /// The GL builder and renderer draw as an X3D browser does: crease angles, tessellated
    /// polygons, unlit shapes without material, transparency, two-sided lighting, the
    /// scene's lights and fog, Switch choices, filtered textures.
    bool x3dRendering = false;

    /// Every option off.
    static Profile standard() { return Profile(); }
    /// Every option on.
    static Profile full() { return Profile{true, true, true}; }

    /// The profile objects start with; `standard()` until set. Safe to call from any
    /// thread; objects made before a change keep the profile they started with.
    static Profile getDefault();
    static void setDefault(Profile const& profile);

    bool operator==(Profile const& other) const {
        return lossless == other.lossless && extendedNodes == other.extendedNodes &&
               x3dRendering == other.x3dRendering;
    }
    bool operator!=(Profile const& other) const { return !(*this == other); }
};

/// The threads that read the number lists of big files (megabytes of coordinates or
/// indices), the calling thread counted: 0, the default, takes as many as the processors
/// the process may run on, at most 8; 1 reads every list on the calling thread. Lists read
/// the same whatever the setting; small lists are always read on the calling thread.
/// Saving formats its big lists on at most 4 of these threads (1: on the calling thread).
/// Process-wide, safe to call from any thread; applies to the lists read after it.
void setParsingThreads(unsigned threads);
unsigned getParsingThreads();

}  // namespace Orvex

#endif
