#pragma once

#include <set>
#include <string>
#include <vector>

#include "Content.h"
#include "pvsmartcity_export.h"

namespace zyl {

// What a content manager tells about its changes. Every operation is
// called on the thread of the change, before the changing operation
// returns; the defaults do nothing.
class PVSMARTCITY_EXPORT IContentManagerCallback {
public:
    virtual ~IContentManagerCallback();
    virtual void contentAdded(const std::wstring& id);
    virtual void contentModified(const std::wstring& id);
    virtual void contentWillBeRemoved(const std::wstring& id);
    virtual void contentRemoved(const std::wstring& id);
    virtual void libraryAdded(const std::wstring& id);
    virtual void libraryWillBeRemoved(const std::wstring& id);
    virtual void libraryRemoved(const std::wstring& id);
    virtual void libraryRenamed(const std::wstring& oldId, const std::wstring& newId);
    virtual void managerReset();
};

// The content library: a tree of libraries that hold content records.
//
// Ids: a library's id is the path of library names from the top, a
// content's id its library's id and one key, the components joined by ":"
// (Encode, Decode). The empty id is the top. A component is not empty and
// holds no ":" and no control character.
class PVSMARTCITY_EXPORT IContentManager {
public:
    using IdSet = std::set<std::wstring>;

    static constexpr wchar_t Separator = L':';

    virtual ~IContentManager();

    // The id of the path components (the empty id for none).
    static void Encode(const std::vector<std::wstring>& parts, std::wstring& id);
    // The path components of the id (none for the empty id).
    static void Decode(const std::wstring& id, std::vector<std::wstring>& parts);
    // Whether the text is an id: empty (the top) or components that are
    // not empty and hold no control character.
    static bool IsValidID(const std::wstring& id);
    // Whether one path component may stand in an id.
    static bool IsValidComponent(const std::wstring& component);

    // True: every change is refused.
    virtual bool isReadOnly() const = 0;
    // The record with the id, borrowed (valid until it is saved again or
    // removed), or null.
    virtual const Content* getContent(const std::wstring& id) const = 0;
    // A new copy of the record for the caller to change, save and delete;
    // null when no record has the id.
    virtual Content* modifyContent(const std::wstring& id) const = 0;
    // Stores the record under its id, adding it when new (its library must
    // exist). False when refused or the record could not be written.
    virtual bool saveContent(const Content& content) = 0;
    virtual bool removeContent(const std::wstring& id) = 0;
    // The ids of the library's child libraries, sorted.
    virtual void enumerateLibraries(IdSet& ids, const std::wstring& libraryId) const = 0;
    // The ids of the library's contents, sorted (recursive is not offered:
    // callers pass false).
    virtual void enumerateContent(IdSet& ids, const std::wstring& libraryId, bool recursive) const = 0;
    // False for a content id and for an id nothing has.
    virtual bool libraryExists(const std::wstring& id) const = 0;
    // Makes the library and any missing library above it.
    virtual bool createLibrary(const std::wstring& id) = 0;
    // Removes the library with all it holds.
    virtual bool removeLibrary(const std::wstring& id) = 0;
    // Gives the library a new last component; its id changes with it.
    virtual bool renameLibrary(const std::wstring& id, const std::wstring& newName) = 0;
    virtual void garbageCollect() = 0;
    virtual void clearCache() = 0;
    virtual void registerCallback(IContentManagerCallback* callback) = 0;
    virtual void unregisterCallback(IContentManagerCallback* callback) = 0;
};

} // namespace zyl
