// Loads a library on the first call of one of its functions and finds the
// addresses of all its entries' functions then.

#include "LazyLoader.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>

namespace plenvia_lazy {

namespace {

// The library this thread is inside the dlopen of. Bound in the process's
// symbol scope (see LoadFlags), a library calls its own exported functions
// through the entries, even from the code that runs while it loads (its
// static constructors), before dlopen has returned.
thread_local const Library* t_loading = nullptr;

// A library binds its own symbols, and those of its libraries, before the
// process's: its thousands of self-references then do not search every
// library the program was started with first, which takes most of the time of
// loading it. Not where something of the process is meant to stand in for
// those: a sanitizer's runtime (which refuses such a load), anything
// preloaded (an allocator, for instance), or the program's own copies of
// the libraries' data (see ProgramCopiesLibraryData).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PLENVIA_LAZY_SHARED_SCOPE_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define PLENVIA_LAZY_SHARED_SCOPE_ONLY 1
#endif
#endif

#ifndef PLENVIA_LAZY_SHARED_SCOPE_ONLY
// Whether the program's executable holds copy relocations: copies of data
// that libraries define (std::cerr, environ, ...), which everything bound in
// the process's scope uses in place of the libraries' own. A library bound in
// its own scope would use the originals, which nothing sets up: an
// unconstructed stream, an empty environment.
bool ProgramCopiesLibraryData()
{
    void* self = dlopen(nullptr, RTLD_NOW);
    link_map* program = nullptr;
    const bool known = self && dlinfo(self, RTLD_DI_LINKMAP, &program) == 0 && program;
    if (self)
        dlclose(self);
    if (!known)
        return true;
    const auto address = [program](ElfW(Addr) value) {
        // The loader has made the dynamic section's addresses absolute, or
        // left them relative to where the executable was loaded.
        return value >= program->l_addr ? value : value + program->l_addr;
    };
    ElfW(Addr) table = 0;
    ElfW(Xword) size = 0, entry = sizeof(ElfW(Rela));
    for (const ElfW(Dyn)* d = program->l_ld; d->d_tag != DT_NULL; ++d) {
        if (d->d_tag == DT_RELA)
            table = address(d->d_un.d_ptr);
        else if (d->d_tag == DT_RELASZ)
            size = d->d_un.d_val;
        else if (d->d_tag == DT_RELAENT)
            entry = d->d_un.d_val;
    }
    if (!table || entry < sizeof(ElfW(Rela)))
        return table != 0;
    for (ElfW(Xword) offset = 0; offset + entry <= size; offset += entry) {
        const auto* r = reinterpret_cast<const ElfW(Rela)*>(table + offset);
        if (ELF64_R_TYPE(r->r_info) == R_X86_64_COPY)
            return true;
    }
    return false;
}
#endif

int LoadFlags()
{
    const int flags = RTLD_NOW | RTLD_LOCAL;
#ifdef PLENVIA_LAZY_SHARED_SCOPE_ONLY
    return flags;
#else
    const char* preload = std::getenv("LD_PRELOAD");
    if ((preload && *preload) || ProgramCopiesLibraryData())
        return flags;
    return flags | RTLD_DEEPBIND;
#endif
}

[[noreturn]] void Fail(const Library& library, const char* what, const char* detail)
{
    std::fprintf(stderr, "cannot use %s (%s): %s: %s\n", library.label, library.soname, what, detail ? detail : "");
    std::fflush(stderr);
    // As the dynamic loader ends a program whose library is missing.
    std::_Exit(127);
}

void* Load(Library& library)
{
    if (void* handle = library.handle.load(std::memory_order_acquire))
        return handle;
    if (t_loading == &library) {
        // Called back while the library loads: it is mapped and relocated
        // already, so this finds it without loading it a second time.
        if (void* handle = dlopen(library.soname, RTLD_NOW | RTLD_NOLOAD))
            return handle;
        Fail(library, "dlopen while loading", dlerror());
    }
    std::lock_guard<std::mutex> lock(library.loading);
    if (void* handle = library.handle.load(std::memory_order_acquire))
        return handle;
    const Library* outer = t_loading;
    t_loading = &library;
    const int flags = LoadFlags();
    if (flags & RTLD_DEEPBIND) {
        // Each library it brings is loaded first on its own, those it
        // brings last first, so that each binds its own symbols in a scope
        // that starts with itself: loaded with it, each searched the
        // library and everything before it in its list of a hundred first,
        // which took half of GDAL's load (32 ms against 15). One that does
        // not load alone is left to the library's own load.
        for (unsigned i = 0; i < library.preloadCount; ++i)
            if (!dlopen(library.preload[i], flags))
                dlerror(); // nothing later takes it for its own failure
    }
    void* handle = dlopen(library.soname, flags);
    t_loading = outer;
    if (!handle)
        Fail(library, "dlopen", dlerror());
    // Every entry's function is found now, while no other library loads:
    // dlsym takes the loader's lock, which a thread loading another library
    // holds all the while (GDAL's tens of milliseconds), so a first call
    // that looked its function up then would wait for that load. A function
    // this library lacks is left to fail at its first call.
    for (unsigned i = 0; i < library.count; ++i) {
        if (void* function = dlsym(handle, library.names[i]))
            __atomic_store_n(&library.slots[i], function, __ATOMIC_RELEASE);
        else
            dlerror();
    }
    library.ownScopeFirst.store((flags & RTLD_DEEPBIND) != 0);
    library.handle.store(handle, std::memory_order_release);
    return handle;
}

} // namespace

void* Resolve(Library& library, unsigned index)
{
    if (index >= library.count)
        Fail(library, "no such entry", nullptr);
    void* function = dlsym(Load(library), library.names[index]);
    if (!function)
        Fail(library, library.names[index], dlerror());
    // Two threads may both get here for one function; both store the same
    // address.
    __atomic_store_n(&library.slots[index], function, __ATOMIC_RELEASE);
    return function;
}

bool OwnScopeFirst(const Library& library)
{
    return library.ownScopeFirst.load();
}

} // namespace plenvia_lazy
