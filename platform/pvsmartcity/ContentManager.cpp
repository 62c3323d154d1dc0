/*
 * Keeps a tree of libraries and content records in memory and mirrors it in a folder on disk. The
 * constructor scans the folder into m_libraries and m_contents, clearCache does so again, and
 * lookups and enumerations are answered from these two alone. A call that saves, removes, creates
 * or renames checks its ids against both, then changes the disk, and updates memory only once the
 * disk step has worked. Registered callbacks are told of the change before the call returns. Names
 * pass through Escape on their way to the disk and through Unescape on their way back.
 */
#include "ContentManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "AtomicFile.h"
#include "Log.h"
#include "StringUtils.h"

namespace fs = std::filesystem;

namespace zyl {

namespace {

constexpr const char* ContentSuffix = ".content";
constexpr const char* Header = "plenvia-content 1";
// A file name takes at most 255 bytes on the file systems we run on.
constexpr size_t MaxNameBytes = 255;

// The percent sign and the dot are not in this set. A '%' in escaped text therefore starts an
// escape, and the dot of ".content" cannot come from a name.
bool SafeByte(unsigned char c, bool keepBlank)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           (keepBlank && c == ' ');
}

// Works on the UTF-8 bytes, not on the characters: "é" is the bytes C3 A9 and becomes "%C3%A9".
// The bytes must be unsigned, as a negative char would give a negative index into digits.
std::string Escape(const std::wstring& text, bool keepBlank)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : StringUtils::WString2Utf8String(text)) {
        if (SafeByte(c, keepBlank)) {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Undoes Escape and returns false for text that Escape would not have written. keepBlank must be
// the value used for escaping. out may have been overwritten even when the result is false.
bool Unescape(const std::string& text, bool keepBlank, std::wstring& out)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = text[i];
        if (c == '%') {
            // Two digits must follow the sign: for "%4" the size is 2 and i + 2 is 2, so the text
            // is refused before an index runs past its end.
            if (i + 2 >= text.size())
                return false;
            const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            bytes += char(high * 16 + low);
            i += 2;
        } else if (SafeByte(c, keepBlank)) {
            bytes += char(c);
        } else {
            return false;
        }
    }
    // "%41" decodes to "A", but "A" is escaped as itself, so the comparison below refuses it;
    // "%2e" fails because Escape writes "%2E". Bytes that do not survive the conversion to a wide
    // string and back fail here as well.
    out = StringUtils::Utf8String2WString(bytes);
    // Only the canonical form counts, so that one component has one name.
    return Escape(out, keepBlank) == text;
}

// The id without its last part. An id of one part gives the empty id, which stands for the top of
// the tree.
std::wstring ParentId(const std::wstring& id)
{
    std::vector<std::wstring> parts;
    IContentManager::Decode(id, parts);
    if (!parts.empty())
        parts.pop_back();
    std::wstring parent;
    IContentManager::Encode(parts, parent);
    return parent;
}

// True only for ids strictly below the library. The separator check keeps "roads" from counting as
// part of "road", and the size check comes first so that the index is valid. The library's own id
// does not match, so callers that want it compare for equality too.
bool HasPrefix(const std::wstring& id, const std::wstring& library)
{
    return id.size() > library.size() && id.compare(0, library.size(), library) == 0 &&
           id[library.size()] == IContentManager::Separator;
}

} // namespace

// --- IContentManagerCallback and IContentManager -------------------------

IContentManagerCallback::~IContentManagerCallback() = default;
// The default handlers do nothing, so a listener overrides only the events it needs.
void IContentManagerCallback::contentAdded(const std::wstring&) {}
void IContentManagerCallback::contentModified(const std::wstring&) {}
void IContentManagerCallback::contentWillBeRemoved(const std::wstring&) {}
void IContentManagerCallback::contentRemoved(const std::wstring&) {}
void IContentManagerCallback::libraryAdded(const std::wstring&) {}
void IContentManagerCallback::libraryWillBeRemoved(const std::wstring&) {}
void IContentManagerCallback::libraryRemoved(const std::wstring&) {}
void IContentManagerCallback::libraryRenamed(const std::wstring&, const std::wstring&) {}
void IContentManagerCallback::managerReset() {}

IContentManager::~IContentManager() = default;

void IContentManager::Encode(const std::vector<std::wstring>& parts, std::wstring& id)
{
    id.clear();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            id += Separator;
        id += parts[i];
    }
}

// The empty id gives no parts at all, not one empty part. Doubled, leading or trailing separators
// do give empty parts, which IsValidComponent then refuses.
void IContentManager::Decode(const std::wstring& id, std::vector<std::wstring>& parts)
{
    parts.clear();
    if (id.empty())
        return;
    size_t start = 0;
    for (;;) {
        const size_t end = id.find(Separator, start);
        parts.push_back(id.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
}

bool IContentManager::IsValidComponent(const std::wstring& component)
{
    if (component.empty())
        return false;
    // Besides the separator and control characters, this refuses surrogates and values above
    // 0x10ffff, which have no valid UTF-8 form and so could not be read back from a file name.
    for (wchar_t c : component)
        if (c == Separator || c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c > 0x10ffff ||
            (c >= 0xd800 && c <= 0xdfff))
            return false;
    return true;
}

// The empty id passes, since it has no parts to fail. Callers that need a real library or content
// test for empty themselves.
bool IContentManager::IsValidID(const std::wstring& id)
{
    std::vector<std::wstring> parts;
    Decode(id, parts);
    return std::all_of(parts.begin(), parts.end(), IsValidComponent);
}

// --- ContentManager ------------------------------------------------------

ContentManager::ContentManager(const std::wstring& folder)
{
    // Trailing slashes go because paths are built as m_folder + "/" + name. The size test keeps
    // the root folder "/" from becoming empty.
    m_folder = StringUtils::WString2Utf8String(folder);
    while (m_folder.size() > 1 && m_folder.back() == '/')
        m_folder.pop_back();
    std::error_code error;
    if (m_folder.empty() || (!fs::is_directory(m_folder, error) && !fs::create_directories(m_folder, error)) ||
        !fs::is_directory(m_folder, error)) {
        ZYL_LOG_ERROR(L"The content library folder " << folder << L" cannot be made; the library is read-only.");
        // The save, remove, create and rename calls test this flag first and return false, so none
        // of them touches the disk without a usable folder.
        m_readOnly = true;
        return;
    }
    scan(m_folder, {});
}

ContentManager::~ContentManager() = default;

std::string ContentManager::EncodeName(const std::wstring& component)
{
    return Escape(component, true);
}

// IsValidComponent is needed as well as Unescape: "%0A" is a canonical escape, but it decodes to a
// line break, which no id may hold.
bool ContentManager::DecodeName(const std::string& name, std::wstring& component)
{
    return Unescape(name, true, component) && IsValidComponent(component);
}

// Blanks are escaped here, unlike in file names, because Parse splits each line at blanks: "Main
// Street" is written as "Main%20Street". An empty value leaves nothing after its key, and Parse
// reads it back as empty.
std::string ContentManager::Serialize(const Content& content)
{
    std::string out = std::string(Header) + "\n";
    out += "type " + std::to_string(int(content.type)) + "\n";
    out += "name " + Escape(content.name, false) + "\n";
    if (const auto* material = dynamic_cast<const Material*>(&content))
        out += "texture " + Escape(material->texture, false) + "\n";
    if (const auto* model = dynamic_cast<const InstancedModel*>(&content))
        out += "modelFile " + Escape(model->modelFile, false) + "\n";
    for (const auto& attribute : content.attributes)
        out += "attribute " + Escape(attribute.first, false) + " " + Escape(attribute.second, false) + "\n";
    return out;
}

std::unique_ptr<Content> ContentManager::Parse(const std::string& text, const std::wstring& id)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != Header)
        return nullptr;
    std::unique_ptr<Content> content;
    // Values are gathered here and assigned after the loop, so the type line may stand before or
    // after the others. If a key is repeated, the last readable line wins.
    std::wstring name, texture, modelFile;
    std::map<std::wstring, std::wstring> attributes;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key, first, second;
        fields >> key >> first >> second;
        std::wstring value, extra;
        if (key == "type") {
            char* end = nullptr;
            // The whole field must be a number: "3x" leaves end at the "x" and the record is
            // refused.
            const long type = std::strtol(first.c_str(), &end, 10);
            if (first.empty() || *end)
                return nullptr;
            content = Content::Create(int(type), id, std::wstring());
            if (!content)
                return nullptr;
        } else if (key == "name" && Unescape(first, false, value)) {
            name = value;
        } else if (key == "texture" && Unescape(first, false, value)) {
            texture = value;
        } else if (key == "modelFile" && Unescape(first, false, value)) {
            // A value that cannot be unescaped fails the condition, and its line is passed over
            // like one with an unknown key; the rest of the record is still read.
            modelFile = value;
        } else if (key == "attribute" && Unescape(first, false, value) && Unescape(second, false, extra)) {
            attributes[value] = extra;
        }
    }
    if (!content)
        return nullptr;
    content->name = name;
    content->attributes = attributes;
    if (auto* material = dynamic_cast<Material*>(content.get()))
        material->texture = texture;
    if (auto* model = dynamic_cast<InstancedModel*>(content.get()))
        model->modelFile = modelFile;
    return content;
}

// The empty id gives m_folder itself, which contentPath relies on for contents at the top.
std::string ContentManager::libraryPath(const std::wstring& id) const
{
    std::vector<std::wstring> parts;
    Decode(id, parts);
    std::string path = m_folder;
    for (const std::wstring& part : parts)
        path += "/" + EncodeName(part);
    return path;
}

// For the parts "trees" and "oak" this gives m_folder + "/trees/oak.content". The empty id names
// no content and gives an empty path.
std::string ContentManager::contentPath(const std::wstring& id) const
{
    std::vector<std::wstring> parts;
    Decode(id, parts);
    if (parts.empty())
        return std::string();
    const std::wstring key = parts.back();
    parts.pop_back();
    std::wstring library;
    Encode(parts, library);
    return libraryPath(library) + "/" + EncodeName(key) + ContentSuffix;
}

// parts holds the decoded names from the top down to path and is empty for m_folder. Entries that
// cannot be decoded or parsed are left out without stopping the scan.
void ContentManager::scan(const std::string& path, const std::vector<std::wstring>& parts)
{
    std::error_code error;
    fs::directory_iterator it(path, error), end;
    if (error) {
        ZYL_LOG_ERROR(L"The content library folder " << StringUtils::Utf8String2WString(path) << L" cannot be read: "
                                                     << error.message().c_str());
        return;
    }
    for (; it != end; it.increment(error)) {
        if (error)
            break;
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue; // temporaries and removed libraries
        // symlink_status does not follow links, so a link is neither a folder nor a regular file
        // below. This also keeps a link to a parent folder from making the recursion endless.
        const fs::file_status status = it->symlink_status(error);
        if (error)
            continue;
        std::vector<std::wstring> childParts = parts;
        std::wstring component;
        std::wstring id;
        if (fs::is_directory(status)) {
            if (!DecodeName(name, component))
                continue;
            childParts.push_back(component);
            Encode(childParts, id);
            m_libraries.insert(id);
            scan(it->path().string(), childParts);
        } else if (fs::is_regular_file(status) && name.size() > std::strlen(ContentSuffix) &&
                   name.compare(name.size() - std::strlen(ContentSuffix), std::string::npos, ContentSuffix) == 0) {
            // The suffix is 8 characters long, so "oak.content" with its 11 leaves the first 3,
            // "oak".
            if (!DecodeName(name.substr(0, name.size() - std::strlen(ContentSuffix)), component))
                continue;
            childParts.push_back(component);
            Encode(childParts, id);
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            std::unique_ptr<Content> content = Parse(text.str(), id);
            if (!content) {
                ZYL_LOG_WARN(L"The content file " << StringUtils::Utf8String2WString(it->path().string())
                                                  << L" is not a content record; it is passed over.");
                continue;
            }
            m_contents[id] = std::move(content);
        }
    }
}

// Calls f for the callbacks in the order of their registration.
template <class F>
void ContentManager::notify(F&& f)
{
    // A callback may unregister itself (or another): work on a copy.
    const std::vector<IContentManagerCallback*> callbacks = m_callbacks;
    // Each pointer is looked up in the current list just before its call, since an earlier
    // callback may have unregistered it and deleted the object. One registered during the round is
    // first called at the next change.
    for (IContentManagerCallback* callback : callbacks)
        if (std::find(m_callbacks.begin(), m_callbacks.end(), callback) != m_callbacks.end())
            f(callback);
}

bool ContentManager::isReadOnly() const
{
    return m_readOnly;
}

const Content* ContentManager::getContent(const std::wstring& id) const
{
    auto it = m_contents.find(id);
    return it == m_contents.end() ? nullptr : it->second.get();
}

// The caller owns the returned copy. Changes to it reach the manager and the disk only through
// saveContent.
Content* ContentManager::modifyContent(const std::wstring& id) const
{
    const Content* content = getContent(id);
    return content ? content->clone() : nullptr;
}

bool ContentManager::saveContent(const Content& content)
{
    if (m_readOnly)
        return false;
    const std::wstring& id = content.id;
    if (id.empty() || !IsValidID(id)) {
        ZYL_LOG_ERROR(L"The content id '" << id << L"' is not valid; the content is not saved.");
        return false;
    }
    // Libraries and contents share one set of ids, so a content may not take the id of a library.
    // createLibrary and renameLibrary make the opposite check.
    if (libraryExists(id)) {
        ZYL_LOG_ERROR(L"A library has the id " << id << L" already; the content is not saved.");
        return false;
    }
    const std::wstring library = ParentId(id);
    if (!library.empty() && !libraryExists(library)) {
        ZYL_LOG_ERROR(L"The library " << library << L" of the content " << id << L" does not exist.");
        return false;
    }
    const std::string path = contentPath(id);
    const std::string fileName = fs::path(path).filename().string();
    // The limit counts escaped bytes and the suffix. 247 plain letters just fit (247 + 8 = 255),
    // but "é" takes 6 bytes, so 42 of them (252 + 8 = 260) are refused.
    if (fileName.size() > MaxNameBytes) {
        ZYL_LOG_ERROR(L"The content id " << id << L" is too long for a file name.");
        return false;
    }
    const std::string text = Serialize(content);
    AtomicFile file;
    // The temporary file has a hidden name, which scan skips, so one left behind is not taken for
    // a record.
    if (!file.open(path, AtomicFile::TempName::Hidden) || !file.write(text.data(), text.size()) || !file.commit()) {
        ZYL_LOG_ERROR(L"The content " << id << L" could not be written to " << StringUtils::Utf8String2WString(path)
                                      << L": " << StringUtils::Utf8String2WString(file.errorText()));
        return false;
    }
    // This must be asked before the next line, where operator[] creates a missing entry. The
    // stored copy replaces the old record, so pointers that getContent gave out for this id end
    // here.
    const bool added = m_contents.find(id) == m_contents.end();
    m_contents[id].reset(content.clone());
    notify([&](IContentManagerCallback* c) { added ? c->contentAdded(id) : c->contentModified(id); });
    return true;
}

bool ContentManager::removeContent(const std::wstring& id)
{
    if (m_readOnly || !getContent(id))
        return false;
    // The record can still be looked up during this call. It is sent before the delete is tried,
    // so a listener should take only contentRemoved as proof that the record is gone.
    notify([&](IContentManagerCallback* c) { c->contentWillBeRemoved(id); });
    std::error_code error;
    fs::remove(contentPath(id), error);
    // A file that is already missing is not an error for fs::remove, so the record is still
    // dropped from memory.
    if (error) {
        ZYL_LOG_ERROR(L"The content " << id << L" could not be removed: " << error.message().c_str());
        return false;
    }
    m_contents.erase(id);
    notify([&](IContentManagerCallback* c) { c->contentRemoved(id); });
    return true;
}

// Gives only the direct children, with the empty id meaning the top. An unknown library gives an
// empty set.
void ContentManager::enumerateLibraries(IdSet& ids, const std::wstring& libraryId) const
{
    ids.clear();
    if (!libraryId.empty() && !libraryExists(libraryId))
        return;
    for (const std::wstring& id : m_libraries)
        if (ParentId(id) == libraryId)
            ids.insert(id);
}

void ContentManager::enumerateContent(IdSet& ids, const std::wstring& libraryId, bool recursive) const
{
    ids.clear();
    if (!libraryId.empty() && !libraryExists(libraryId))
        return;
    for (const auto& entry : m_contents)
        if (recursive ? (libraryId.empty() || HasPrefix(entry.first, libraryId)) : ParentId(entry.first) == libraryId)
            ids.insert(entry.first);
}

// The top is not in m_libraries and does not count as existing, which is why callers test for the
// empty id separately.
bool ContentManager::libraryExists(const std::wstring& id) const
{
    return !id.empty() && m_libraries.count(id) > 0;
}

bool ContentManager::createLibrary(const std::wstring& id)
{
    if (m_readOnly || id.empty() || !IsValidID(id) || libraryExists(id) || getContent(id))
        return false;
    std::vector<std::wstring> parts, prefix;
    Decode(id, parts);
    // Walks from the top down and makes each missing ancestor, with one libraryAdded call for
    // each. If a later part fails, the ancestors already made stay, on disk and in memory.
    for (const std::wstring& part : parts) {
        prefix.push_back(part);
        std::wstring current;
        Encode(prefix, current);
        if (libraryExists(current))
            continue;
        if (getContent(current)) {
            ZYL_LOG_ERROR(L"A content has the id " << current << L"; no library is made there.");
            return false;
        }
        const std::string path = libraryPath(current);
        if (fs::path(path).filename().string().size() > MaxNameBytes) {
            ZYL_LOG_ERROR(L"The library id " << current << L" is too long for a folder name.");
            return false;
        }
        std::error_code error;
        // create_directory also returns false when the folder is already there. A real folder is
        // then accepted, while a link or a file of that name is not.
        if (!fs::create_directory(path, error) && !fs::is_directory(fs::symlink_status(path, error))) {
            ZYL_LOG_ERROR(L"The library " << current << L" could not be made: " << error.message().c_str());
            return false;
        }
        m_libraries.insert(current);
        notify([&](IContentManagerCallback* c) { c->libraryAdded(current); });
    }
    return true;
}

bool ContentManager::removeLibrary(const std::wstring& id)
{
    if (m_readOnly || !libraryExists(id))
        return false;
    // Out of the tree first (one rename), then deleted: a failure half way
    // leaves no half library in the tree.
    std::string trash = m_folder + "/.removed-XXXXXX";
    // mkdtemp creates the folder and writes its final name into trash. The leading dot hides it
    // from scan, and garbageCollect finds it by its prefix.
    if (!mkdtemp(trash.data())) {
        ZYL_LOG_ERROR(L"The library " << id << L" could not be removed: no room for a temporary folder.");
        return false;
    }
    notify([&](IContentManagerCallback* c) { c->libraryWillBeRemoved(id); });
    std::error_code error;
    fs::rename(libraryPath(id), trash + "/library", error);
    if (error) {
        fs::remove(trash, error);
        ZYL_LOG_ERROR(L"The library " << id << L" could not be removed: " << error.message().c_str());
        return false;
    }
    // An error here does not fail the call: the library has already left the tree, and
    // garbageCollect can delete what remains.
    fs::remove_all(trash, error);
    // The library and everything below it go. erase returns the next iterator, as the erased one
    // may not be advanced.
    for (auto it = m_libraries.begin(); it != m_libraries.end();)
        it = (*it == id || HasPrefix(*it, id)) ? m_libraries.erase(it) : std::next(it);
    for (auto it = m_contents.begin(); it != m_contents.end();)
        it = HasPrefix(it->first, id) ? m_contents.erase(it) : std::next(it);
    notify([&](IContentManagerCallback* c) { c->libraryRemoved(id); });
    return true;
}

bool ContentManager::renameLibrary(const std::wstring& id, const std::wstring& newName)
{
    if (m_readOnly || !libraryExists(id) || !IsValidComponent(newName))
        return false;
    std::vector<std::wstring> parts;
    Decode(id, parts);
    // Only the last part changes, so a library is renamed within its parent and cannot be moved
    // elsewhere.
    parts.back() = newName;
    std::wstring newId;
    Encode(parts, newId);
    if (newId == id || libraryExists(newId) || getContent(newId))
        return false;
    const std::string target = libraryPath(newId);
    std::error_code error;
    // The disk is checked as well as memory, because a POSIX rename would silently replace an
    // empty folder that the manager does not know.
    if (fs::path(target).filename().string().size() > MaxNameBytes || fs::exists(fs::symlink_status(target, error))) {
        ZYL_LOG_ERROR(L"The library " << id << L" cannot be renamed to " << newName << L".");
        return false;
    }
    fs::rename(libraryPath(id), target, error);
    if (error) {
        ZYL_LOG_ERROR(L"The library " << id << L" could not be renamed: " << error.message().c_str());
        return false;
    }
    // Swaps the front of an id: when "Road" becomes "Lane", substr(4) keeps the separator and all
    // that follows it. For the library itself the rest is empty, which leaves just newId.
    auto moved = [&](const std::wstring& old) { return newId + old.substr(id.size()); };
    IdSet libraries;
    for (const std::wstring& library : m_libraries)
        libraries.insert(library == id || HasPrefix(library, id) ? moved(library) : library);
    m_libraries.swap(libraries);
    // Map keys cannot be changed in place, so the map is rebuilt. The records are moved, not
    // copied, and keep their addresses.
    std::map<std::wstring, std::unique_ptr<Content>> contents;
    for (auto& entry : m_contents) {
        if (HasPrefix(entry.first, id)) {
            // A record's id must equal its key in m_contents. The files do not hold the id, so
            // none has to be rewritten.
            entry.second->id = moved(entry.first);
            contents[entry.second->id] = std::move(entry.second);
        } else {
            contents[entry.first] = std::move(entry.second);
        }
    }
    m_contents.swap(contents);
    notify([&](IContentManagerCallback* c) { c->libraryRenamed(id, newId); });
    return true;
}

void ContentManager::garbageCollect()
{
    // Leftovers of removals that were cut short.
    std::error_code error;
    // Looks only at the top of the folder, where removeLibrary puts its temporary folders.
    for (fs::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(".removed-", 0) == 0) {
            // A separate error code keeps one failed delete from ending the loop over the others.
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
}

void ContentManager::clearCache()
{
    // Everything is read again from the folder.
    m_libraries.clear();
    // Pointers from getContent are invalid from here on; managerReset tells listeners to look
    // their records up again. The callbacks themselves stay registered.
    m_contents.clear();
    if (!m_readOnly)
        scan(m_folder, {});
    notify([](IContentManagerCallback* c) { c->managerReset(); });
}

// Null and repeated pointers are ignored, so a listener hears each event once. The manager does
// not own the callback, which must be unregistered before it is destroyed.
void ContentManager::registerCallback(IContentManagerCallback* callback)
{
    if (callback && std::find(m_callbacks.begin(), m_callbacks.end(), callback) == m_callbacks.end())
        m_callbacks.push_back(callback);
}

// A pointer that is not registered changes nothing. Calling this from within a callback is
// allowed, as notify walks over a copy of the list.
void ContentManager::unregisterCallback(IContentManagerCallback* callback)
{
    m_callbacks.erase(std::remove(m_callbacks.begin(), m_callbacks.end(), callback), m_callbacks.end());
}

} // namespace zyl
