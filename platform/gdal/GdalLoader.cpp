// Loads GDAL's library on the first call of one of its functions
// (gdal-functions.txt) and finds each function's address on its first call.

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "pvgdal_export.h"

extern "C" {
extern const unsigned pvgdal_count;
extern const char* const pvgdal_names[];
extern void* pvgdal_slots[];
void* pvgdal_resolve(unsigned index);
PVGDAL_EXPORT int pvgdal_own_scope_first();
}

namespace {

std::atomic<void*> g_library{nullptr};
std::atomic<bool> g_ownScopeFirst{false};
std::mutex g_loading;
// Set while this thread is inside the dlopen of GDAL's library. Bound in the
// process's symbol scope (see LoadFlags), GDAL calls its own exported
// functions through these entries, even from the code that runs while it
// loads (its static constructors), before dlopen has returned.
thread_local bool t_loading = false;

// GDAL binds its own symbols, and those of its libraries, before the
// process's: its thousands of self-references then do not search every
// library the program was started with first, which takes most of the time of
// loading it. Not where something of the process is meant to stand in for
// those: a sanitizer's runtime (which refuses such a load), anything
// preloaded (an allocator, for instance), or the program's own copies of
// the libraries' data (see ProgramCopiesLibraryData).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PVGDAL_SHARED_SCOPE_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define PVGDAL_SHARED_SCOPE_ONLY 1
#endif
#endif

#ifndef PVGDAL_SHARED_SCOPE_ONLY
// Whether the program's executable holds copy relocations: copies of data
// that libraries define (std::cerr, environ, ...), which everything bound in
// the process's scope uses in place of the libraries' own. GDAL bound in its
// own scope would use the originals, which nothing sets up: an unconstructed
// stream, an empty environment.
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
#ifdef PVGDAL_SHARED_SCOPE_ONLY
    return flags;
#else
    const char* preload = std::getenv("LD_PRELOAD");
    if ((preload && *preload) || ProgramCopiesLibraryData())
        return flags;
    return flags | RTLD_DEEPBIND;
#endif
}

[[noreturn]] void Fail(const char* what, const char* detail)
{
    std::fprintf(stderr, "cannot use GDAL (%s): %s: %s\n", PVGDAL_SONAME, what, detail ? detail : "");
    std::fflush(stderr);
    // As the dynamic loader ends a program whose library is missing.
    std::_Exit(127);
}

void* Library()
{
    if (void* library = g_library.load(std::memory_order_acquire))
        return library;
    if (t_loading) {
        // Called back while the library loads: it is mapped and relocated
        // already, so this finds it without loading it a second time.
        if (void* library = dlopen(PVGDAL_SONAME, RTLD_NOW | RTLD_NOLOAD))
            return library;
        Fail("dlopen while loading", dlerror());
    }
    std::lock_guard<std::mutex> lock(g_loading);
    if (void* library = g_library.load(std::memory_order_acquire))
        return library;
    t_loading = true;
    const int flags = LoadFlags();
    void* library = dlopen(PVGDAL_SONAME, flags);
    t_loading = false;
    if (!library)
        Fail("dlopen", dlerror());
    g_ownScopeFirst.store((flags & RTLD_DEEPBIND) != 0);
    g_library.store(library, std::memory_order_release);
    return library;
}

} // namespace

extern "C" void* pvgdal_resolve(unsigned index)
{
    if (index >= pvgdal_count)
        Fail("no such entry", nullptr);
    void* function = dlsym(Library(), pvgdal_names[index]);
    if (!function)
        Fail(pvgdal_names[index], dlerror());
    // Two threads may both get here for one function; both store the same
    // address.
    __atomic_store_n(&pvgdal_slots[index], function, __ATOMIC_RELEASE);
    return function;
}

// Whether GDAL's library was loaded with its own scope first (after the
// first call of one of its functions).
extern "C" PVGDAL_EXPORT int pvgdal_own_scope_first()
{
    return g_ownScopeFirst.load() ? 1 : 0;
}
