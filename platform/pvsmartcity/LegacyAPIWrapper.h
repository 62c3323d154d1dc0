#pragma once

#include <map>
#include <memory>
#include <string>

#include "IContentManager.h"
#include "pvsmartcity_export.h"

namespace zyl {

// The style catalogues of SmartCity::CatalogueManager as a read-only
// content library: one library per style type (named by the type name,
// "Barrier", "Facade", ...), in it one library per catalogue (its id), in
// that the catalogue's styles as contents keyed by their ids. A content's
// id is so "<type name>:<catalogue id>:<style id>", and its last two
// components are the style's reference id. Water areas show as coverage
// contents; materials carry their texture, or their colour as a colour
// text; model styles their model file. Catalogues or styles whose ids
// cannot stand in a content id (a ":" or a control character) are left out.
//
// The wrapper reads the catalogues when made and again on clearCache(),
// which tells the callbacks managerReset(). Every change is refused.
class PVSMARTCITY_EXPORT LegacyAPIWrapper : public IContentManager {
public:
    LegacyAPIWrapper();
    ~LegacyAPIWrapper() override;
    LegacyAPIWrapper(const LegacyAPIWrapper&) = delete;
    LegacyAPIWrapper& operator=(const LegacyAPIWrapper&) = delete;

    bool isReadOnly() const override { return true; }
    const Content* getContent(const std::wstring& id) const override;
    Content* modifyContent(const std::wstring& id) const override;
    bool saveContent(const Content&) override { return false; }
    bool removeContent(const std::wstring&) override { return false; }
    void enumerateLibraries(IdSet& ids, const std::wstring& libraryId) const override;
    void enumerateContent(IdSet& ids, const std::wstring& libraryId, bool recursive) const override;
    bool libraryExists(const std::wstring& id) const override;
    bool createLibrary(const std::wstring&) override { return false; }
    bool removeLibrary(const std::wstring&) override { return false; }
    bool renameLibrary(const std::wstring&, const std::wstring&) override { return false; }
    void garbageCollect() override {}
    void clearCache() override;
    void registerCallback(IContentManagerCallback* callback) override;
    void unregisterCallback(IContentManagerCallback* callback) override;

private:
    void read();

    IdSet m_libraries;
    std::map<std::wstring, std::unique_ptr<Content>> m_contents;
    std::vector<IContentManagerCallback*> m_callbacks;
};

} // namespace zyl
