#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "IContentManager.h"
#include "pvsmartcity_export.h"

namespace zyl {

// The content library kept in a folder: a library is a folder, a content
// one small file in it ("<key>.content"). Names are encoded for the file
// system (every byte outside letters, digits, blank, "_" and "-" as "%XX"),
// so no separator, ".", ".." or control character reaches a path and
// nothing is read or written outside the folder; hidden entries, links and
// files of other kinds are passed over.
//
// Every record is written to a temporary file that is then renamed over
// the old one; a library that goes is first renamed out of the tree. The
// whole tree is read when the manager is made and kept in memory; callbacks
// hear each change before the changing call returns. One thread (the GUI
// thread) uses a manager.
//
// Content file: UTF-8 lines "<key> <value>", values percent-encoded like
// names (blanks too): first "plenvia-content 1", then "type <0..10>",
// "name <text>", "texture <text>" (materials), "modelFile <text>" (3D
// models) and "attribute <key> <value>" per attribute. Unknown lines are
// passed over; a file without the first line or a known type is not read.
class PVSMARTCITY_EXPORT ContentManager : public IContentManager {
public:
    // Reads the library in the folder, making the folder when missing; a
    // folder that cannot be made or read gives an empty, read-only manager
    // (with an ERROR line).
    explicit ContentManager(const std::wstring& folder);
    ~ContentManager() override;
    ContentManager(const ContentManager&) = delete;
    ContentManager& operator=(const ContentManager&) = delete;

    bool isReadOnly() const override;
    const Content* getContent(const std::wstring& id) const override;
    Content* modifyContent(const std::wstring& id) const override;
    bool saveContent(const Content& content) override;
    bool removeContent(const std::wstring& id) override;
    void enumerateLibraries(IdSet& ids, const std::wstring& libraryId) const override;
    void enumerateContent(IdSet& ids, const std::wstring& libraryId, bool recursive) const override;
    bool libraryExists(const std::wstring& id) const override;
    bool createLibrary(const std::wstring& id) override;
    bool removeLibrary(const std::wstring& id) override;
    bool renameLibrary(const std::wstring& id, const std::wstring& newName) override;
    void garbageCollect() override;
    void clearCache() override;
    void registerCallback(IContentManagerCallback* callback) override;
    void unregisterCallback(IContentManagerCallback* callback) override;

    // The folder's file-system name of one id component, and back (false
    // for a name that no component gives).
    static std::string EncodeName(const std::wstring& component);
    static bool DecodeName(const std::string& name, std::wstring& component);

    // The record as its file holds it, and back (null for a text that is no
    // record); the id is not part of the file.
    static std::string Serialize(const Content& content);
    static std::unique_ptr<Content> Parse(const std::string& text, const std::wstring& id);

private:
    std::string libraryPath(const std::wstring& id) const;
    std::string contentPath(const std::wstring& id) const;
    void scan(const std::string& path, const std::vector<std::wstring>& parts);
    template <class F>
    void notify(F&& f);

    std::string m_folder; // native, without a trailing separator
    bool m_readOnly = false;
    IdSet m_libraries; // every library but the top
    std::map<std::wstring, std::unique_ptr<Content>> m_contents;
    std::vector<IContentManagerCallback*> m_callbacks;
};

} // namespace zyl
