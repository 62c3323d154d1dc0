/*
 * Keeps one process-wide table from text to Name, which is what lets other code compare names by
 * pointer.
 */
#include "Name.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace Grafo::Objects {

namespace {

struct NameTable {
    std::mutex mutex;
    std::unordered_map<std::wstring, std::unique_ptr<Name>> names;
};

NameTable& Table()
{
    // Never destroyed: names may be looked up from destructors of statics.
    static NameTable* table = new NameTable;
    return *table;
}

} // namespace

const Name* Intern(const std::wstring& text)
{
    NameTable& table = Table();
    // Held over both the lookup and the insertion, so two threads asking for a new text cannot
    // make two Names of it.
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.names.find(text);
    if (it == table.names.end())
        it = table.names.emplace(text, std::make_unique<Name>(text)).first;
    // The table owns each Name through a pointer, so its address stays the same when the map
    // rehashes.
    return it->second.get();
}

const Name* Intern(const wchar_t* text)
{
    return text ? Intern(std::wstring(text)) : nullptr;
}

} // namespace Grafo::Objects
