// The folder-backed content library: ids, the tree kept in a folder and read
// back by a new manager, callbacks before each change returns, hostile
// names that stay inside the folder, and bad input that loses nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ContentManager.h"
#include "LogCapture.h"
#include "ScratchFolder.h"
#include "StringUtils.h"

namespace fs = std::filesystem;
using zyl::Content;
using zyl::ContentManager;
using zyl::IContentManager;

namespace {

std::wstring W(const std::string& s)
{
    return zyl::StringUtils::Utf8String2WString(s);
}

// Every change a manager reports, with what the manager shows at that time.
class Recorder : public zyl::IContentManagerCallback {
public:
    // Registers with the manager for the recorder's own lifetime. The destructor calls back into
    // the manager, so the manager must outlive the recorder; the tests declare the recorder after
    // it, which makes the recorder go first.
    explicit Recorder(IContentManager& manager) : m_manager(manager) { manager.registerCallback(this); }
    ~Recorder() override { m_manager.unregisterCallback(this); }

    // Looking the id up from inside the callback tests the timing: an "added" event agrees only if
    // the content can already be found when the event arrives.
    void contentAdded(const std::wstring& id) override { log(L"added", id, m_manager.getContent(id) != nullptr); }
    // Passes true because there is no state to compare here; only the event's id and its place in
    // the order are tested.
    void contentModified(const std::wstring& id) override { log(L"modified", id, true); }
    void contentWillBeRemoved(const std::wstring& id) override
    {
        // The reverse of contentRemoved: before a removal the content must still be found, and
        // afterwards the lookup must give null.
        log(L"willRemove", id, m_manager.getContent(id) != nullptr);
    }
    void contentRemoved(const std::wstring& id) override { log(L"removed", id, !m_manager.getContent(id)); }
    void libraryAdded(const std::wstring& id) override { log(L"libAdded", id, m_manager.libraryExists(id)); }
    void libraryWillBeRemoved(const std::wstring& id) override
    {
        log(L"libWillRemove", id, m_manager.libraryExists(id));
    }
    void libraryRemoved(const std::wstring& id) override { log(L"libRemoved", id, !m_manager.libraryExists(id)); }
    void libraryRenamed(const std::wstring& oldId, const std::wstring& newId) override
    {
        // One event carries both ids, joined as in "libRenamed Roads>Streets". It agrees only if
        // the new id already exists and the old one is gone, so a manager that reports halfway
        // through a rename fails.
        log(L"libRenamed", oldId + L">" + newId, m_manager.libraryExists(newId) && !m_manager.libraryExists(oldId));
    }

    // "what id" per event; each event also checked the manager's state.
    std::vector<std::wstring> events;
    // Stays false once any event disagrees, so one check at the end of a test covers every event
    // before it.
    bool stateAgreed = true;

private:
    void log(const std::wstring& what, const std::wstring& id, bool agrees)
    {
        events.push_back(what + L" " + id);
        stateAgreed = stateAgreed && agrees;
    }
    IContentManager& m_manager;
};

// The whole tree as text: libraries and contents with their files' text.
std::string Dump(const IContentManager& manager, const std::wstring& library = std::wstring())
{
    // Walks depth first: libraries with everything below them, then the contents directly in this
    // library. Each recursive call has its own id set, so the loop over the caller's set is not
    // disturbed.
    std::string out;
    IContentManager::IdSet ids;
    manager.enumerateLibraries(ids, library);
    for (const std::wstring& id : ids)
        out += "L " + zyl::StringUtils::WString2Utf8String(id) + "\n" + Dump(manager, id);
    // The same set is filled again, which relies on the enumeration replacing what it held.
    // Library ids left in it would reach the getContent call below, whose result is dereferenced
    // without a check.
    manager.enumerateContent(ids, library, false);
    for (const std::wstring& id : ids)
        out +=
            "C " + zyl::StringUtils::WString2Utf8String(id) + "\n" + ContentManager::Serialize(*manager.getContent(id));
    return out;
}

// Lists folders as well as files, as paths relative to the given folder. A directory iterator has
// no fixed order, so the result is sorted to make it comparable with a literal list.
std::vector<std::string> FilesBelow(const fs::path& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files.push_back(fs::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

class ContentManagerTest : public ::testing::Test {
protected:
    // A folder below the scratch folder that the fixture does not create: the manager has to make
    // it, and anything written beside it can be noticed.
    std::wstring folder() const { return W(m_scratch.path() + "/library"); }
    plenviatest::ScratchFolder m_scratch{"content-manager"};
};

TEST(ContentIds, EncodeDecodeAndValidity)
{
    std::wstring id;
    IContentManager::Encode({L"Roads", L"Urban", L"Main"}, id);
    EXPECT_EQ(id, L"Roads:Urban:Main");
    std::vector<std::wstring> parts;
    IContentManager::Decode(id, parts);
    EXPECT_EQ(parts, (std::vector<std::wstring>{L"Roads", L"Urban", L"Main"}));
    // The vector still holds three parts from the call before, so this shows both that an empty id
    // has no parts and that Decode drops old ones.
    IContentManager::Decode(L"", parts);
    EXPECT_TRUE(parts.empty());
    struct Case {
        const wchar_t* id;
        bool valid;
    };
    // Empty components make an id invalid, whether in the middle, in front or at the end, and so
    // do control characters. Dots and slashes are allowed, because making them harmless is left to
    // the file name encoding. The empty id is valid, yet it names neither a library nor a content.
    const Case cases[] = {{L"", true},           {L"a", true},        {L"a:b c/d", true}, {L"..:.", true},
                          {L"a::b", false},      {L":a", false},      {L"a:", false},     {L"a\nb", false},
                          {L"tab\there", false}, {L"caf\u00e9", true}};
    for (const Case& c : cases)
        EXPECT_EQ(IContentManager::IsValidID(c.id), c.valid) << zyl::StringUtils::WString2Utf8String(c.id);
}

TEST(ContentIds, NamesAreEncodedForTheFileSystemAndBack)
{
    struct Case {
        const wchar_t* component;
        const char* name;
    };
    // Escapes are a percent sign and two upper-case hex digits for each UTF-8 byte, so the
    // accented letter, two bytes long, becomes "%C3%A9". The percent sign is escaped too, or
    // decoding would be ambiguous. Spaces stay as they are.
    const Case cases[] = {{L"Road", "Road"},          {L"Main road", "Main road"}, {L"..", "%2E%2E"},
                          {L"a/b", "a%2Fb"},          {L".hidden", "%2Ehidden"},   {L"100%", "100%25"},
                          {L"caf\u00e9", "caf%C3%A9"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ContentManager::EncodeName(c.component), c.name);
        std::wstring back;
        EXPECT_TRUE(ContentManager::DecodeName(c.name, back));
        EXPECT_EQ(back, c.component);
    }
    std::wstring out;
    // Decoding accepts only what encoding could have produced, so that no two file names stand for
    // the same component. A raw dot, lower-case hex and cut or broken escapes are refused, as is
    // "%3A": the colon separates components and cannot occur inside one.
    for (const char* foreign : {"a.b", "%2e%2e", "%2", "a%ZZ", "", "%3A"}) // not our names
        EXPECT_FALSE(ContentManager::DecodeName(foreign, out)) << foreign;
}

TEST_F(ContentManagerTest, ChangesAreWrittenAndAReopenedManagerShowsTheSameTree)
{
    ContentManager manager(folder());
    ASSERT_FALSE(manager.isReadOnly());
    Recorder recorder(manager);
    // Creates the missing parent as well, which is why the expected events name Roads before
    // Roads:Urban.
    ASSERT_TRUE(manager.createLibrary(L"Roads:Urban"));
    ASSERT_TRUE(manager.createLibrary(L"Textures"));
    zyl::StreetStyle road(L"Roads:Urban:Main", L"Main road");
    // An attribute with an empty value must be kept as present; after reopening, the test counts
    // the key rather than reading the value.
    road.attributes[Content::FavoriteKey] = L"";
    ASSERT_TRUE(manager.saveContent(road));
    zyl::Material brick(L"Textures:Brick", L"Brick\nred");
    brick.texture = L"brick.png";
    ASSERT_TRUE(manager.saveContent(brick));
    zyl::InstancedModel tree(L"Textures:Tree", L"Tree");
    tree.modelFile = L"/opt/models/tree.ybx";
    ASSERT_TRUE(manager.saveContent(tree));
    brick.name = L"Brick";
    // Saving under an id that already exists replaces the content and is reported as "modified",
    // not as a second "added".
    ASSERT_TRUE(manager.saveContent(brick));
    // The content below moves along with the library. Only the library's rename is reported, but
    // the content's own id field must follow, as checked further down.
    ASSERT_TRUE(manager.renameLibrary(L"Roads", L"Streets"));
    ASSERT_TRUE(manager.removeContent(L"Textures:Tree"));
    EXPECT_EQ(recorder.events,
              (std::vector<std::wstring>{L"libAdded Roads", L"libAdded Roads:Urban", L"libAdded Textures",
                                         L"added Roads:Urban:Main", L"added Textures:Brick", L"added Textures:Tree",
                                         L"modified Textures:Brick", L"libRenamed Roads>Streets",
                                         L"willRemove Textures:Tree", L"removed Textures:Tree"}));
    EXPECT_TRUE(recorder.stateAgreed);
    ASSERT_NE(manager.getContent(L"Streets:Urban:Main"), nullptr);
    EXPECT_EQ(manager.getContent(L"Streets:Urban:Main")->id, L"Streets:Urban:Main");

    const std::string before = Dump(manager);
    ContentManager reopened(folder());
    // The dump holds the serialized text of each content, so equality covers the fields as well as
    // the shape of the tree.
    EXPECT_EQ(Dump(reopened), before);
    // The cast succeeds only if reading the file back restored the derived class; a plain Content
    // would have lost the texture.
    const auto* material = dynamic_cast<const zyl::Material*>(reopened.getContent(L"Textures:Brick"));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->texture, L"brick.png");
    EXPECT_TRUE(reopened.getContent(L"Streets:Urban:Main")->attributes.count(Content::FavoriteKey));

    // Removing a library takes everything in it, on disk too.
    Recorder second(reopened);
    ASSERT_TRUE(reopened.removeLibrary(L"Streets"));
    // Neither the nested library nor the content in it gets an event of its own, so a listener
    // must drop everything below the removed id itself.
    EXPECT_EQ(second.events, (std::vector<std::wstring>{L"libWillRemove Streets", L"libRemoved Streets"}));
    EXPECT_FALSE(reopened.libraryExists(L"Streets:Urban"));
    EXPECT_EQ(reopened.getContent(L"Streets:Urban:Main"), nullptr);
    EXPECT_EQ(FilesBelow(m_scratch.path() + "/library"),
              (std::vector<std::string>{"Textures", "Textures/Brick.content"}));
}

TEST_F(ContentManagerTest, EnumerationsAreSortedAndSeparateLibrariesFromContents)
{
    ContentManager manager(folder());
    for (const wchar_t* id : {L"b", L"a", L"c:z", L"c:y"})
        ASSERT_TRUE(manager.createLibrary(id));
    for (const wchar_t* id : {L"Zebra", L"apple", L"Mango"})
        ASSERT_TRUE(manager.saveContent(zyl::Material(id, id)));
    IContentManager::IdSet ids;
    manager.enumerateLibraries(ids, L"");
    // Only direct children are listed: c is there because creating c:z made it, while c:y and c:z
    // appear only when c is asked for.
    EXPECT_EQ(std::vector<std::wstring>(ids.begin(), ids.end()), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    manager.enumerateLibraries(ids, L"c");
    EXPECT_EQ(std::vector<std::wstring>(ids.begin(), ids.end()), (std::vector<std::wstring>{L"c:y", L"c:z"}));
    manager.enumerateContent(ids, L"", false);
    // The order is by character code, so the upper-case names come before "apple".
    EXPECT_EQ(std::vector<std::wstring>(ids.begin(), ids.end()),
              (std::vector<std::wstring>{L"Mango", L"Zebra", L"apple"}));
    EXPECT_FALSE(manager.libraryExists(L"Mango"));
    EXPECT_FALSE(manager.libraryExists(L""));
    // A content and a library never share an id.
    EXPECT_FALSE(manager.createLibrary(L"Mango"));
    // Tested in both directions: a library cannot take a content's id, nor a content a library's.
    EXPECT_FALSE(manager.saveContent(zyl::Material(L"a", L"a")));
}

TEST_F(ContentManagerTest, HostileNamesStayInsideTheFolder)
{
    ContentManager manager(folder());
    // Used as plain paths these would climb out of the folder or start at the root. As ids they
    // are ordinary names, so creating them must succeed.
    const std::wstring libraries[] = {L"..", L"..:..:etc", L"a/b", L".", L"/abs"};
    for (const std::wstring& id : libraries)
        ASSERT_TRUE(manager.createLibrary(id)) << zyl::StringUtils::WString2Utf8String(id);
    ASSERT_TRUE(manager.saveContent(zyl::Material(L"..:..:etc:passwd", L"x")));
    ASSERT_TRUE(manager.saveContent(zyl::Material(L"a/b:..", L"y")));
    // The slashes do not split the new name, so it stays one component and the library stays at
    // the top level. The content in it becomes "../../c:..", which the dump is searched for below.
    ASSERT_TRUE(manager.renameLibrary(L"a/b", L"../../c"));
    // A newline cannot stand in an id at all.
    zyltest::LogCapture log;
    EXPECT_FALSE(manager.saveContent(zyl::Material(L"..:line\nbreak", L"z")));
    EXPECT_FALSE(manager.createLibrary(L"line\nbreak"));
    EXPECT_FALSE(manager.renameLibrary(L"..", L"new\nline"));
    // A new name is a single component, so a colon in it is refused instead of moving the library
    // into another one.
    EXPECT_FALSE(manager.renameLibrary(L"..", L"x:y"));

    // Nothing outside the library folder, and every name inside is ours.
    EXPECT_EQ(FilesBelow(m_scratch.path()).front(), "library");
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    for (const std::string& file : FilesBelow(m_scratch.path()))
        EXPECT_EQ(file.rfind("library", 0), 0u) << file;
    for (const auto& entry : fs::recursive_directory_iterator(m_scratch.path() + "/library")) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name, "..");
        EXPECT_NE(name[0], '.') << name;
    }
    const std::string before = Dump(manager);
    EXPECT_NE(before.find("C ..:..:etc:passwd"), std::string::npos);
    EXPECT_NE(before.find("C ../../c:.."), std::string::npos);
    ContentManager reopened(folder());
    EXPECT_EQ(Dump(reopened), before);
}

TEST_F(ContentManagerTest, BadInputAndForeignFilesLoseNothing)
{
    ContentManager manager(folder());
    ASSERT_TRUE(manager.createLibrary(L"Lib"));
    zyl::Material brick(L"Lib:Brick", L"Brick");
    brick.texture = L"#AA0000";
    ASSERT_TRUE(manager.saveContent(brick));
    const std::string file = m_scratch.path() + "/library/Lib/Brick.content";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The file's text before the refused calls, compared byte for byte afterwards.
    const std::string kept = text.str();

    zyltest::LogCapture log;
    // A key too long for a file name, a library that is not there, an
    // invalid id, a removal of what is not there: refused, nothing changes.
    zyl::Material longKey(L"Lib:" + std::wstring(300, L'k'), L"Long");
    EXPECT_FALSE(manager.saveContent(longKey));
    // Unlike createLibrary, saving a content does not create the library it names.
    EXPECT_FALSE(manager.saveContent(zyl::Material(L"Nowhere:Brick", L"B")));
    EXPECT_FALSE(manager.saveContent(zyl::Material(L"", L"B")));
    EXPECT_FALSE(manager.removeContent(L"Lib:Nothing"));
    EXPECT_FALSE(manager.removeLibrary(L"Nothing"));
    EXPECT_FALSE(manager.renameLibrary(L"Nothing", L"Else"));
    std::ifstream again(file);
    std::stringstream now;
    now << again.rdbuf();
    EXPECT_EQ(now.str(), kept);

    // Files that are not ours are left alone and not read as contents.
    std::ofstream(m_scratch.path() + "/library/Lib/garbage.content") << "not a record";
    std::ofstream(m_scratch.path() + "/library/Lib/notes.txt") << "hello";
    std::ofstream(m_scratch.path() + "/library/Lib/Bad.content") << "plenvia-content 1\ntype 99\n";
    // A link to the root folder: if it were followed, the whole file system would show up as
    // libraries below Lib.
    fs::create_directory_symlink("/", m_scratch.path() + "/library/Lib/root");
    ContentManager reopened(folder());
    IContentManager::IdSet ids;
    reopened.enumerateContent(ids, L"Lib", false);
    EXPECT_EQ(std::vector<std::wstring>(ids.begin(), ids.end()), (std::vector<std::wstring>{L"Lib:Brick"}));
    reopened.enumerateLibraries(ids, L"Lib");
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(fs::exists(m_scratch.path() + "/library/Lib/notes.txt"));
    EXPECT_TRUE(fs::exists(m_scratch.path() + "/library/Lib/Bad.content"));

    // A folder that cannot be made gives a read-only, empty manager.
    std::ofstream(m_scratch.path() + "/plainfile") << "x";
    // The parent of this path is a regular file, so creating the folder must fail whatever rights
    // the test runs with.
    ContentManager broken(W(m_scratch.path() + "/plainfile/library"));
    EXPECT_TRUE(broken.isReadOnly());
    EXPECT_FALSE(broken.createLibrary(L"x"));
}

TEST_F(ContentManagerTest, ModifyGivesAnIndependentCopyOfTheRightClass)
{
    ContentManager manager(folder());
    zyl::InstancedModel model(L"Tree", L"Tree");
    model.modelFile = L"tree.ybx";
    ASSERT_TRUE(manager.saveContent(model));
    // The caller owns the copy, so it goes straight into a unique_ptr.
    std::unique_ptr<Content> copy(manager.modifyContent(L"Tree"));
    ASSERT_NE(dynamic_cast<zyl::InstancedModel*>(copy.get()), nullptr);
    copy->name = L"Oak";
    // A change to the copy does not reach the manager's record until the copy is saved.
    EXPECT_EQ(manager.getContent(L"Tree")->name, L"Tree");
    EXPECT_EQ(manager.modifyContent(L"Nothing"), nullptr);
    for (int type = 0; type < Content::TypeCount; ++type) {
        const auto record = Content::Create(type, L"x", L"y");
        ASSERT_TRUE(record);
        EXPECT_EQ(int(record->type), type);
        // The id is handed to Parse separately. Comparing serialized texts checks the round trip
        // for every type without needing an equality operator for each class.
        const std::unique_ptr<Content> parsed = ContentManager::Parse(ContentManager::Serialize(*record), L"x");
        ASSERT_TRUE(parsed);
        EXPECT_EQ(ContentManager::Serialize(*parsed), ContentManager::Serialize(*record));
    }
    // Numbers outside 0 to TypeCount - 1 give null, not some default class.
    EXPECT_FALSE(Content::Create(11, L"x", L"y"));
    EXPECT_FALSE(Content::Create(-1, L"x", L"y"));
}

} // namespace
