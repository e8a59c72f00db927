#ifndef ORVEX_MESH_TYPELIST_H
#define ORVEX_MESH_TYPELIST_H

#include <type_traits>

namespace Orvex {
namespace MESH {

/// The empty list of record types.
struct nil {};

/// A list cell: the record type `Head` followed by the list `Tail`
/// (`tlist<A, tlist<B, nil>>`).
template <class Head, class Tail>
struct tlist {
    using head = Head;
    using tail = Tail;
};

/// One record made of every record of the list, in list order: it derives from all of
/// them, so their members are its members. The empty list gives an empty record.
template <class List>
struct clist;

template <>
struct clist<nil> {};

template <class Head, class Tail>
struct clist<tlist<Head, Tail>> : Head, clist<Tail> {};

/// Whether the combined record of `List` contains the record `R`.
template <class R, class List>
constexpr bool hasRecord = false;
template <class R, class Head, class Tail>
constexpr bool hasRecord<R, tlist<Head, Tail>> = std::is_same<R, Head>::value || hasRecord<R, Tail>;

}  // namespace MESH
}  // namespace Orvex

#endif
