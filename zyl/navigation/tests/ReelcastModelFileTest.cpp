// The storyboard file as one of a model's own files: whatever stands under
// its name (a FIFO, a device, a folder, a link), reading it ends at once
// with a reason; saving replaces a link instead of writing where it points;
// and a storyboard cleared for the file takes the story's name from it.

#include "ZylReelcastXmlParser.h"

#include "../../../navora/Core/tests/StoryboardTestHost.h"
#include "LimitedChild.h"
#include "SRSCoordSys.h"
#include "ScratchFolder.h"
#include "ShotSrsTransform.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

using namespace Navora;
using zyl::ZylReelcastXmlParser;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<ShotSrsTransform> Transform()
{
    auto utm = zyl::SRSCoordSys::Create(L"UTM84-32N");
    return std::make_shared<ShotSrsTransform>(utm, utm, Vector3{500000, 5000000, 100});
}

std::string Get(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool IsRegularNotLink(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// Each read runs in a child process with a time and a memory limit: a FIFO
// named Reelcast.xml waited for a writer for ever.
TEST(ReelcastModelFile, ANameThatIsNoRegularFileIsRefusedAtOnce)
{
    plenviatest::ScratchFolder folder("reelcast-kinds");
    plenviatest::ScratchFolder outside("reelcast-outside");
    ASSERT_EQ(::mkfifo(folder.file("fifo.xml").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(outside.file("fifo").c_str(), 0600), 0);
    fs::create_symlink(outside.file("fifo"), folder.file("link-to-fifo.xml"));
    fs::create_symlink("/dev/zero", folder.file("link-to-zero.xml"));
    fs::create_directory(folder.file("folder.xml"));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"fifo.xml", "is a FIFO, not a regular file"},
        {"link-to-fifo.xml", "is a FIFO, not a regular file"},
        {"link-to-zero.xml", "is a character device, not a regular file"},
        {"folder.xml", "is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromStdString(folder.file(c.name));
        const plenviatest::ChildEnd end = plenviatest::RunLimited(
            [&] {
                StoryboardFixture f;
                f.AddSequence(L"Kept", 1);
                ZylReelcastXmlParser parser(Transform());
                if (parser.ReadFile(path, f.board.get()))
                    return 1;
                const QString expected = QStringLiteral("Can't open the Reelcast file '%1' : '%2'").arg(path, c.reason);
                if (parser.GetErrorString() != expected)
                    return 2;
                return f.board->GetStory()->GetSequenceCount() == 1 ? 0 : 3;
            },
            10.0, size_t(1) << 30);
        EXPECT_TRUE(end.ok()) << c.name << ": " << end.describe();
        EXPECT_LT(end.seconds, 3.0) << c.name;
    }
}

// A saved storyboard replaces a link of the file's name: a file elsewhere
// that the link names keeps its bytes, and a dangling link makes nothing
// elsewhere.
TEST(ReelcastModelFile, ASaveReplacesALinkAndNeverWritesWhereItPoints)
{
    plenviatest::ScratchFolder folder("reelcast-links");
    plenviatest::ScratchFolder outside("reelcast-links-outside");
    const std::string precious = outside.file("precious.txt");
    {
        std::ofstream(precious) << "the user's own file";
    }
    fs::create_symlink(precious, folder.file("linked.xml"));
    fs::create_symlink(outside.file("made-outside.xml"), folder.file("dangling.xml"));
    for (const char* name : {"linked.xml", "dangling.xml"}) {
        SCOPED_TRACE(name);
        StoryboardFixture f;
        f.AddSequence(L"Tour", 2);
        ZylReelcastXmlParser writer(Transform());
        const QString path = QString::fromStdString(folder.file(name));
        ASSERT_TRUE(writer.WriteFile(path, f.board.get(), -1)) << writer.GetErrorString().toStdString();
        EXPECT_TRUE(IsRegularNotLink(folder.file(name)));
        EXPECT_NE(Get(folder.file(name)).find("<reelcast"), std::string::npos);
    }
    EXPECT_EQ(Get(precious), "the user's own file");
    EXPECT_FALSE(fs::exists(outside.file("made-outside.xml")));
}

// The model's storyboard is read into a storyboard cleared for it: the
// story comes back with its name (it was lost on every open and close).
// Sequences read into a storyboard that holds a story keep that story's
// name.
TEST(ReelcastModelFile, AClearedStoryboardTakesTheStoryNameFromTheFile)
{
    plenviatest::ScratchFolder folder("reelcast-name");
    const QString path = QString::fromStdString(folder.file("Reelcast.xml"));
    {
        StoryboardFixture f;
        f.board->GetStory()->name = L"Harbour tour";
        f.AddSequence(L"Quay", 2);
        ZylReelcastXmlParser writer(Transform());
        ASSERT_TRUE(writer.WriteFile(path, f.board.get(), -1));
    }
    StoryboardFixture cleared;
    cleared.board->Clear();
    ZylReelcastXmlParser reader(Transform());
    ASSERT_TRUE(reader.ReadFile(path, cleared.board.get())) << reader.GetErrorString().toStdString();
    EXPECT_EQ(cleared.board->GetStory()->name, L"Harbour tour");
    EXPECT_EQ(cleared.board->GetStory()->GetSequenceCount(), 1u);

    StoryboardFixture holding;
    holding.board->GetStory()->name = L"Mine";
    holding.AddSequence(L"Own", 1);
    ZylReelcastXmlParser adder(Transform());
    ASSERT_TRUE(adder.ReadFile(path, holding.board.get()));
    EXPECT_EQ(holding.board->GetStory()->name, L"Mine");
    EXPECT_EQ(holding.board->GetStory()->GetSequenceCount(), 2u);
}
