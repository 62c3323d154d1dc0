#pragma once

// A shared library that a program links in place of another one and that
// loads the other one on the first call of one of its functions (see
// README.md). Each such library holds one Library; its generated entries
// reach Resolve on the first call of each function.

#include <atomic>
#include <mutex>

namespace plenvia_lazy {

struct Library {
    constexpr Library(const char* soname, const char* label, const char* const* names, unsigned count, void** slots,
                      const char* const* preload = nullptr, unsigned preloadCount = 0)
        : soname(soname)
        , label(label)
        , names(names)
        , count(count)
        , slots(slots)
        , preload(preload)
        , preloadCount(preloadCount)
    {
    }

    // What dlopen is given: a soname, found as the libraries of the one that
    // holds the entries are.
    const char* soname;
    // The library's name in the message of a failed load.
    const char* label;
    const char* const* names;
    unsigned count;
    void** slots;
    // The sonames of the libraries it brings, those it brings last first,
    // loaded one by one before it where it binds its own symbols first.
    const char* const* preload;
    unsigned preloadCount;

    std::atomic<void*> handle{nullptr};
    std::atomic<bool> ownScopeFirst{false};
    std::mutex loading;
};

// The address of function index, loaded (and the library too) on first use
// and kept in its slot. Ends the program with status 127 and the reason on
// standard error when the library or the function cannot be had, as the
// dynamic loader ends a program whose library is missing.
void* Resolve(Library& library, unsigned index);

// Whether the library was loaded with its own symbols bound before the
// process's (known once one of its functions was called).
bool OwnScopeFirst(const Library& library);

} // namespace plenvia_lazy
