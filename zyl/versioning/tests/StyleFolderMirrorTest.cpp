// Mirroring the catalogue files between a model's "styles/" and its
// versions' tree: new and changed files written, vanished ones removed,
// previews and other files left alone, a missing source taken as empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScratchFolder.h"
#include "StringUtils.h"
#include "StyleFolderMirror.h"

namespace fs = std::filesystem;

namespace {

std::string Text(const fs::path& file)
{
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

std::wstring WidePath(const fs::path& p)
{
    return zyl::StringUtils::Utf8String2WString(p.string());
}

TEST(StyleFolderMirror, TheCatalogueFilesOfTheTargetBecomeThoseOfTheSource)
{
    plenviatest::ScratchFolder folder("pvgit-styles");
    const fs::path model = folder.fsPath() / "m.files" / "styles",
                   tree = folder.fsPath() / "m.files" / "git" / "styles";
    EXPECT_EQ(WidePath(model), zyl::StyleFolderMirror::ModelFolder(WidePath(folder.fsPath() / "m.files" / "git")));
    EXPECT_EQ(WidePath(model),
              zyl::StyleFolderMirror::ModelFolder(WidePath(folder.fsPath() / "m.files" / "git") + L"/"));
    EXPECT_EQ(WidePath(tree), zyl::StyleFolderMirror::TreeFolder(WidePath(folder.fsPath() / "m.files" / "git")));

    Write(model / "Street.xml", "new street");
    Write(model / "sub" / "Mine.XML", "mine");
    Write(model / "previews" / "p.xml", "preview");
    Write(model / "notes.txt", "notes");
    Write(tree / "Street.xml", "old street");
    Write(tree / "Gone.xml", "gone");
    Write(tree / "keep.txt", "keep");
    ASSERT_TRUE(zyl::StyleFolderMirror::Mirror(WidePath(model), WidePath(tree)));
    EXPECT_EQ("new street", Text(tree / "Street.xml"));
    EXPECT_EQ("mine", Text(tree / "sub" / "Mine.XML"));
    EXPECT_FALSE(fs::exists(tree / "Gone.xml"));
    EXPECT_FALSE(fs::exists(tree / "previews" / "p.xml"));
    EXPECT_FALSE(fs::exists(tree / "notes.txt"));
    EXPECT_EQ("keep", Text(tree / "keep.txt"));

    // Unchanged files are not rewritten.
    const auto stamp = fs::last_write_time(tree / "Street.xml");
    ASSERT_TRUE(zyl::StyleFolderMirror::Mirror(WidePath(model), WidePath(tree)));
    EXPECT_EQ(stamp, fs::last_write_time(tree / "Street.xml"));

    // A folder of the target that links out of it is not written through.
    const fs::path outside = folder.fsPath() / "outside";
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, tree / "linked");
    Write(model / "linked" / "Evil.xml", "evil");
    EXPECT_FALSE(zyl::StyleFolderMirror::Mirror(WidePath(model), WidePath(tree)));
    EXPECT_FALSE(fs::exists(outside / "Evil.xml"));
    EXPECT_EQ("new street", Text(tree / "Street.xml"));
    fs::remove_all(model / "linked");

    // A missing source empties the target of catalogues.
    ASSERT_TRUE(zyl::StyleFolderMirror::Mirror(WidePath(folder.fsPath() / "none"), WidePath(tree)));
    EXPECT_FALSE(fs::exists(tree / "Street.xml"));
    EXPECT_FALSE(fs::exists(tree / "sub" / "Mine.XML"));
    EXPECT_TRUE(fs::exists(tree / "keep.txt"));
}

} // namespace
