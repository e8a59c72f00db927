#ifndef ORVEX_CORE_DETAIL_THREADLIST_H
#define ORVEX_CORE_DETAIL_THREADLIST_H

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace Orvex::detail {

/// The registries that hold one object per exact class (state variables, shared
/// processors, shared loaders) keep one list per thread, so that objects of one class on
/// different threads never meet. Each list is reached through a `thread_local` plain
/// pointer: made on first use and freed when it empties, so it can be reached at any time,
/// also while a thread's objects are destroyed at its end or at exit.
template <class T>
using ThreadList = std::vector<T*>*;

/// The first entry of exact class `type`, or null.
template <class T>
T* findOfClass(ThreadList<T> list, std::type_info const& type) {
    if (!list) return nullptr;
    for (T* entry : *list) {
        if (typeid(*entry) == type) return entry;
    }
    return nullptr;
}

template <class T>
void append(ThreadList<T>& list, T* entry) {
    if (!list) list = new std::vector<T*>();
    list->push_back(entry);
}

/// Withdraws `entry` if it is listed.
template <class T>
void withdraw(ThreadList<T>& list, T const* entry) {
    if (!list) return;
    list->erase(std::remove(list->begin(), list->end(), entry), list->end());
    if (!list->empty()) return;
    delete list;
    list = nullptr;
}

/// Withdraws and returns the first entry of exact class `type`, or null.
template <class T>
T* withdrawOfClass(ThreadList<T>& list, std::type_info const& type) {
    T* found = findOfClass(list, type);
    if (found) withdraw(list, found);
    return found;
}

/// Hands the whole list to the caller (empty when there is none) and leaves none.
template <class T>
std::vector<T*> takeAll(ThreadList<T>& list) {
    std::vector<T*> all;
    if (list) all.swap(*list);
    delete list;
    list = nullptr;
    return all;
}

}  // namespace Orvex::detail

#endif
