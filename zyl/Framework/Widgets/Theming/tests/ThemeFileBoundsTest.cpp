// The model's theme file as one of the user's files and as hostile input: a
// file that did not read whole is kept aside as it was, the user is told
// once, and the model keeps (and writes) the themes that were read; a file
// past the bounds of a whole theme file, or no regular file, is refused
// quickly and within a memory limit; opening a model with many themes takes
// time linear in them, reading off the GUI thread.

#include "ThemingTestSupport.h"

#include "LimitedChild.h"
#include "LogCapture.h"
#include "Model/DamagedModelFile.h"
#include "Sanitizers.h"
#include "StringConvert.h"
#include "Utils/Async.h"
#include "Widgets/Theming/ThemingModelSerializerDeserializer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

using themetest::ThemingTest;
using zyl::Async;
using zyl::ThemingModelSerializerDeserializer;
namespace fs = std::filesystem;

std::string Entry(const std::string& name, uint32_t rules = 5, const std::string& property = "RoofHeight",
                  bool active = false)
{
    return "<Theme name=\"" + name + "\" priority=\"1\" active=\"" + (active ? "true" : "false") +
           "\" paletteType=\"0\"><Type>2</Type>"
           "<ClassName>Buildings</ClassName><PropertyName>" +
           property +
           "</PropertyName>"
           "<Transparency>10</Transparency><NumberOfRules>" +
           std::to_string(rules) +
           "</NumberOfRules>"
           "<StartColor>4294901760</StartColor><EndColor>4278190335</EndColor></Theme>";
}

std::string BoundsDocument(const std::string& entries, const std::string& version = "1.0")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Thematics version=\"" + version + "\">" + entries +
           "</Thematics>\n";
}

std::string Without(std::string text, const std::string& part)
{
    const size_t at = text.find(part);
    return at == std::string::npos ? text : text.erase(at, part.size());
}

// n themes named "<prefix><i>" (all the same name with an empty prefix),
// switched on or off.
std::string ManyThemes(int n, const std::string& prefix, bool active = false)
{
    std::string entries;
    entries.reserve(size_t(n) * 330);
    for (int i = 0; i < n; ++i)
        entries += Entry(prefix.empty() ? std::string("T") : prefix + std::to_string(i), 5, "RoofHeight", active);
    return BoundsDocument(entries);
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The messages about damaged files the user was given, once told.
int ThemeDamageMessages(const QStringList& questions)
{
    zyl::DamagedModelFile::TellUser();
    return static_cast<int>(std::count_if(questions.begin(), questions.end(), [](const QString& q) {
        return q.startsWith(zyl::DamagedModelFile::Title() + QStringLiteral(": "));
    }));
}

class ThemeBoundsTest : public ThemingTest {
protected:
    QString file() const { return ThemingModelSerializerDeserializer::filePath(*document->City()); }
    QString aside() const { return file() + QStringLiteral(".damaged"); }
    void put(const std::string& text) const
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    int themesInFile() const { return FileBytes(file()).count("<Theme "); }
    // The seconds an opening of the model takes with the text as its file.
    double openingSeconds(const std::string& text) const
    {
        put(text);
        QElapsedTimer clock;
        clock.start();
        themes->setModel(document->City());
        return clock.nsecsElapsed() * 1e-9;
    }
};

// A file that did not read whole became "<Thematics/>" on the next save
// (or lost the entries that were skipped, 4 in, 2 out). Now it is set aside
// as it was, the user is told once what was read and what was left out, and
// the themes that were read are the model's file.
TEST_F(ThemeBoundsTest, AFileThatDidNotReadWholeIsKeptAndWhatWasReadStays)
{
    const std::string four = BoundsDocument(Entry("One") + Entry("Two", 5, "NoSuchProperty") + Entry("Three") +
                                            Without(Entry("Four"), "<Transparency>10</Transparency>"));
    const std::string good = BoundsDocument(Entry("One") + Entry("Two"));
    const struct Case {
        const char* name;
        std::string content;
        int read;            // themes the model has afterwards
        const char* problem; // a part of the message
    } cases[] = {
        {"cut short", good.substr(0, good.size() * 2 / 3), 0, "it is no well-formed XML document of themes"},
        {"not UTF-8", BoundsDocument(Entry("Caf\xe9")), 0, "it is no well-formed XML document of themes"},
        {"document type",
         "<?xml version=\"1.0\"?><!DOCTYPE Thematics><Thematics version=\"1.0\">" + Entry("One") + "</Thematics>", 0,
         "it is no well-formed XML document of themes"},
        {"other version", BoundsDocument(Entry("One"), "2.0"), 0, "it is a theme document of version \"2.0\", not 1.0"},
        {"two of four entries unreadable", four, 2, "2 of its 4 themes could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.content);
        application->questions.clear();
        themes->setModel(document->City());
        EXPECT_EQ(themes->rowCount(), c.read);
        EXPECT_EQ(FileBytes(aside()).toStdString(), c.content);
        ASSERT_EQ(ThemeDamageMessages(application->questions), 1) << application->questions.join("\n").toStdString();
        const QString message = application->questions.first();
        EXPECT_TRUE(message.contains(QLatin1String(c.problem))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("\"Thematics.xml.damaged\""))) << message.toStdString();
        // What was read is the model's file now, and stays so when the
        // document is committed.
        EXPECT_EQ(themesInFile(), c.read);
        themes->saveThemes();
        EXPECT_EQ(themesInFile(), c.read);
        // Told once: the next binding reads the new file whole.
        themes->setModel(document->City());
        EXPECT_EQ(ThemeDamageMessages(application->questions), 1);
        EXPECT_EQ(themes->rowCount(), c.read);
        ASSERT_TRUE(QFile::remove(aside()));
    }
}

// Files past the bounds of a whole theme file, and names that are no
// regular file, each read in a child process with a time and a memory
// limit. The cap of a million rules held per entry only: a file of 100 KB
// took 1.5 GB and 10 s, one of 440 KB ended the program; a FIFO waited for
// a writer for ever.
TEST_F(ThemeBoundsTest, HostileFilesAreRefusedQuicklyWithinAMemoryLimit)
{
    std::string millionRules;
    for (int i = 0; i < 1300; ++i)
        millionRules += Entry("R" + std::to_string(i), 1000000);
    std::string tinyElements(size_t(8) << 20, ' ');
    for (size_t i = 0; i + 4 <= tinyElements.size(); i += 4)
        tinyElements.replace(i, 4, "<a/>");
    std::string manyEntries;
    for (int i = 0; i < 100001; ++i)
        manyEntries += "<Theme/>";
    const std::string large = BoundsDocument("<!--" + std::string(size_t(33) << 20, 'x') + "-->");
    plenviatest::ScratchFolder folder("theme-bounds");
    ASSERT_EQ(::mkfifo(folder.file("fifo.xml").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder.file("zero.xml"));

    const struct Case {
        const char* name;
        std::string content; // written to the case's file; empty: the file is made above
        std::string path;
        std::string warning; // a part of the WARN line
    } cases[] = {
        {"1,300 entries of a million rules (440 KB)", BoundsDocument(millionRules), folder.file("rules.xml"),
         "the file asks for more than 1000000 rules in all its themes"},
        {"2 million tiny elements", BoundsDocument(tinyElements), folder.file("tiny.xml"),
         "more than 2000000 elements and attributes"},
        {"100,001 entries", BoundsDocument(manyEntries), folder.file("entries.xml"), "more than 100000 themes"},
        {"33 MiB", large, folder.file("large.xml"), "large.xml is larger than 32 MiB"},
        {"FIFO", std::string(), folder.file("fifo.xml"), "fifo.xml is a FIFO, not a regular file"},
        {"link to /dev/zero", std::string(), folder.file("zero.xml"),
         "zero.xml is a character device, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.content.empty()) {
            std::FILE* f = std::fopen(c.path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(c.content.data(), 1, c.content.size(), f);
            std::fclose(f);
        }
        const std::wstring path = zyl::A2W_SLOW(c.path);
        const plenviatest::ChildEnd end = plenviatest::RunLimited(
            [&] {
                zyltest::LogCapture log(zyl::LogLevel::Warn);
                auto collection = std::make_shared<zyl::Themings>();
                themetest::Gather sink;
                if (ThemingModelSerializerDeserializer::deserialize(collection, document->City(), path, false, sink))
                    return 1;
                if (!sink.items.empty())
                    return 2;
                return log.contains(c.warning) ? 0 : 3;
            },
            30.0, size_t(1) << 30);
        EXPECT_TRUE(end.ok()) << end.describe();
        if (!plenvia_test::kSanitized) {
            EXPECT_LT(end.seconds, 10.0);
        }
    }
}

// Opening a model with many themes took time quadratic in them (5,000
// themes 2.4 s, 10,000 11.3 s, 20,000 49 s), cubic when they share a name.
// Timed at n and 4n, best of rounds: linear is about 4 times, quadratic 16
// and more; the bound of 9 leaves room for a busy machine.
TEST_F(ThemeBoundsTest, OpeningTakesTimeLinearInTheThemes)
{
    PLENVIA_SKIP_WHEN_SANITIZED("timing");
    for (const std::string prefix : {"Theme ", ""}) {
        SCOPED_TRACE(prefix.empty() ? "one name" : "names of their own");
        const int n = 2000;
        double best[2] = {1e9, 1e9};
        const std::string texts[2] = {ManyThemes(n, prefix), ManyThemes(4 * n, prefix)};
        for (int round = 0; round < 3; ++round)
            for (int k = 0; k < 2; ++k) {
                best[k] = std::min(best[k], openingSeconds(texts[k]));
                ASSERT_EQ(themes->rowCount(), k == 0 ? n : 4 * n);
            }
        // Every theme has a name of its own.
        QSet<QString> names;
        for (int row = 0; row < themes->rowCount(); ++row)
            names.insert(themes->index(row, 0).data().toString());
        EXPECT_EQ(names.size(), 4 * n);
        EXPECT_LT(best[1], 9.0 * best[0] + 0.3) << best[0] << " s for " << n << ", " << best[1] << " s for " << 4 * n;
        EXPECT_EQ(ThemeDamageMessages(application->questions), 0);
    }
}

int g_progressWindows = 0;
QWidget* CountProgressWindow(const QString&)
{
    ++g_progressWindows;
    return nullptr;
}

// Opening a model whose themes were saved switched on computed them one by
// one, each behind a progress window of its own: 5,000 took a minute in the
// program (5,000 windows). They are computed in one task now, behind one
// window, all of them, and the opening takes about as long as with the
// same themes switched off.
TEST_F(ThemeBoundsTest, SwitchedOnThemesAreComputedTogetherBehindOneWindow)
{
    const int n = 2000;
    const Async::ProgressWindowCreator before = Async::GetProgressWindowCreator();
    Async::SetProgressWindowCreator(&CountProgressWindow);
    g_progressWindows = 0;
    put(ManyThemes(n, "Theme ", true));
    themes->setModel(document->City());
    Async::SetProgressWindowCreator(before);
    EXPECT_LE(g_progressWindows, 2) << "the read's window and the computation's";
    ASSERT_EQ(themes->rowCount(), n);
    themetest::Gather all;
    themings->getThemes(all);
    ASSERT_EQ(all.items.size(), size_t(n));
    EXPECT_TRUE(std::none_of(all.items.begin(), all.items.end(), [](const auto& t) { return t->outdated(); }))
        << "every theme computed";

    PLENVIA_SKIP_WHEN_SANITIZED("timing");
    double best[2] = {1e9, 1e9};
    const std::string texts[2] = {ManyThemes(4000, "Theme ", false), ManyThemes(4000, "Theme ", true)};
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k < 2; ++k)
            best[k] = std::min(best[k], openingSeconds(texts[k]));
    EXPECT_LT(best[1], 3.0 * best[0] + 1.0) << best[0] << " s switched off, " << best[1] << " s switched on";
}

// The file is read on Qt's pool while the GUI thread goes on with its
// events: a timer due during a long read fires before the read is done.
TEST_F(ThemeBoundsTest, ALongReadLeavesTheGuiThreadItsEvents)
{
    // 8,000 themes take well over the 200 ms below in every build.
    put(ManyThemes(8000, "Theme "));
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    themes->setModel(document->City());
    const qint64 took = clock.elapsed();
    const bool firedDuringTheRead = fired;
    EXPECT_EQ(themes->rowCount(), 8000);
    if (took < 200)
        GTEST_SKIP() << "the read took only " << took << " ms";
    EXPECT_TRUE(firedDuringTheRead) << "the read took " << took << " ms";
}

// A model bound again (a second view) shows each of its themes once; they
// were appended again on every binding.
TEST_F(ThemeBoundsTest, BindingAgainShowsEachThemeOnce)
{
    put(BoundsDocument(Entry("One") + Entry("Two") + Entry("Three")));
    themes->setModel(document->City());
    themes->setModel(document->City());
    EXPECT_EQ(themes->rowCount(), 3);
    themetest::Gather all;
    themings->getThemes(all);
    EXPECT_EQ(all.items.size(), 3u);
}

} // namespace
