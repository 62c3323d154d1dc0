/*
 * Checks the lists of recently used entries kept in a settings store, and the helper that creates
 * a folder and stores its path. The fixture gives each test its own scratch folder, ini file and
 * list object. Entries usually go in through Update, but GetList hands out a reference, so some
 * tests plant raw elements that Update would not produce. What was saved is then read back through
 * a second settings object and, in most checks, a second list object.
 */
#include "FrameworkConstants.h"
#include "Utils/FolderSetting.h"
#include "Utils/RecentlyUsedLists.h"

#include "LogCapture.h"
#include "QtPrinters.h"
#include "ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Wraps each text in a QVariant, the form in which reread returns a list, so that the two can be
// compared directly.
QVariantList Texts(const QStringList& texts)
{
    QVariantList list;
    for (const QString& t : texts)
        list.append(t);
    return list;
}

// A user store of its own, and the lists read back from it as the next run
// of the program would read them.
class RecentLists : public ::testing::Test {
protected:
    QString storePath() const { return QString::fromStdString(folder.file("user.ini")); }
    zyl::RecentlyUsedLists::List reread(const QString& name)
    {
        // Writes pending changes to the file first. The new list object starts empty and gets its
        // entries from Load alone, so nothing held in the memory of lists can leak into the
        // result.
        store.sync();
        QSettings again(storePath(), QSettings::IniFormat);
        zyl::RecentlyUsedLists lists(&again);
        lists.Load();
        return lists.GetList(name);
    }
    QString touch(const QString& name)
    {
        const QString path = QString::fromStdString(folder.file(name.toStdString()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // The order of these three members matters: store needs the path inside folder, and lists
    // needs the address of store. They are destroyed in reverse, so lists goes before its store
    // and the store before its folder.
    plenviatest::ScratchFolder folder{"recent-lists"};
    QSettings store{storePath(), QSettings::IniFormat};
    zyl::RecentlyUsedLists lists{&store};
};

} // namespace

// The rules of UpdateMRUList, each case on the list a, b, c, d, e.
TEST_F(RecentLists, UpdateRules)
{
    // Adding "f" with a maximum of 5 makes six entries, so "e" drops. Removing the absent "x" with
    // a maximum of 3 deletes nothing but still cuts "d" and "e". With a maximum of 0 the entry
    // just used survives, so adding never leaves the list empty.
    struct Case {
        const char* what;
        QString entry;
        int maxCount;
        bool remove;
        QStringList expected;
    } cases[] = {
        {"third moves to the front", "c", 5, false, {"c", "a", "b", "d", "e"}},
        {"remove deletes it", "c", 5, true, {"a", "b", "d", "e"}},
        {"a new entry goes in front, the last drops", "f", 5, false, {"f", "a", "b", "c", "d"}},
        {"remove of an absent entry still cuts", "x", 3, true, {"a", "b", "c"}},
        {"maximum 0 keeps the entry alone", "d", 0, false, {"d"}},
        {"maximum 0 with a new entry", "z", 0, false, {"z"}},
        {"comparison is exact", "C", 6, false, {"C", "a", "b", "c", "d", "e"}},
    };
    for (const Case& c : cases) {
        // Each case starts from no list. Since Update puts an entry in front, adding "e" first and
        // "a" last yields a, b, c, d, e.
        lists.Remove("Recent.Test");
        for (const char* t : {"e", "d", "c", "b", "a"})
            lists.Update("Recent.Test", QString::fromLatin1(t), 5, false);
        ASSERT_EQ(lists.GetStringList("Recent.Test"), QStringList({"a", "b", "c", "d", "e"}));
        lists.Update("Recent.Test", c.entry, c.maxCount, c.remove);
        EXPECT_EQ(lists.GetStringList("Recent.Test"), c.expected) << c.what;
        // Every change is written out in full.
        EXPECT_EQ(reread("Recent.Test"), Texts(c.expected)) << c.what;
    }
}

TEST_F(RecentLists, TextListEntries)
{
    const QStringList pq{"p", "q"};
    lists.Update("Recent.Pairs", QStringList{"p"}, 4, false);
    lists.Update("Recent.Pairs", pq, 4, false);
    lists.Update("Recent.Pairs", QStringList{"r", "s"}, 4, false);
    // A text list is compared as a whole, so {"p"} and {"p", "q"} are different entries. Before
    // this call the order is rs, pq, p; the repeated pq moves to the front without a duplicate,
    // giving pq, rs, p.
    lists.Update("Recent.Pairs", pq, 4, false);
    const zyl::RecentlyUsedLists::List& list = lists.GetList("Recent.Pairs");
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].toStringList(), pq);
    EXPECT_EQ(list[1].toStringList(), QStringList({"r", "s"}));
    EXPECT_EQ(list[2].toStringList(), QStringList({"p"}));
    lists.Update("Recent.Pairs", pq, 4, true);
    EXPECT_EQ(lists.GetList("Recent.Pairs").size(), 2);
    EXPECT_EQ(reread("Recent.Pairs").size(), 2);
}

// Elements that are not of the entry's kind or not text stay where they are.
TEST_F(RecentLists, UnreadableElementsStay)
{
    zyltest::LogCapture log;
    // This is a reference to the stored list, so the appends below change it directly and can put
    // in a map, which is neither a text nor a text list.
    zyl::RecentlyUsedLists::List& list = lists.GetList("Recent.Mixed");
    list.append(QVariantMap{{"k", 1}});
    list.append(QString("a"));
    lists.Update("Recent.Mixed", QString("b"), 5, false);
    ASSERT_EQ(lists.GetList("Recent.Mixed").size(), 3);
    EXPECT_EQ(lists.GetList("Recent.Mixed")[0].toString(), QStringLiteral("b"));
    EXPECT_EQ(lists.GetList("Recent.Mixed")[1].userType(), int(QMetaType::QVariantMap));
    EXPECT_TRUE(log.contains("UpdateMRUListImpl(Recent.Mixed): cannot read mru item."));
    // Reading as texts skips the map and logs it: three elements are stored, two texts come back.
    EXPECT_EQ(lists.GetStringList("Recent.Mixed"), QStringList({"b", "a"}));
    EXPECT_TRUE(log.contains("GetMRUStringList(Recent.Mixed): cannot read mru item."));
}

// Model lists keep existing ".sqlite" files (any letter case of the suffix)
// and drop folders, missing files and other files at the next read; the
// name's letter case does not matter for the cleaning, but names a list of
// its own.
TEST_F(RecentLists, CitiesDropsWhatIsNoModel)
{
    const QString model = touch("one.sqlite");
    const QString upper = touch("TWO.SQLITE");
    const QString text = touch("three.txt");
    const QString dir = QString::fromStdString(folder.file("four.sqlite"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString missing = QString::fromStdString(folder.file("five.sqlite"));
    for (const QString& name : {QString(zyl::MruListNames::Cities), QString("mru.cities")}) {
        zyl::RecentlyUsedLists::List& raw = lists.GetList(name);
        // Six elements go in and three stay, in their order: the model, the same model as a
        // one-text list, and the upper-case file. The cleaning does not merge the two that name
        // the same model.
        raw = {model, missing, QStringList{model}, dir, text, upper};
        lists.Flush();
        const zyl::RecentlyUsedLists::List& cleaned = lists.GetList(name);
        ASSERT_EQ(cleaned.size(), 3) << name.toStdString();
        EXPECT_EQ(cleaned[0].toString(), model);
        EXPECT_EQ(cleaned[1].toStringList(), QStringList{model});
        EXPECT_EQ(cleaned[2].toString(), upper);
        // The cleaning was written.
        EXPECT_EQ(reread("Some.Other").size(), 0);
        store.sync();
        QSettings again(storePath(), QSettings::IniFormat);
        // Reads the raw map because reread(name) would call GetList, which cleans by itself and
        // would give 3 even if the cleaned list had never been written.
        EXPECT_EQ(again.value(zyl::SettingsKeys::MruLists).toMap().value(name).toList().size(), 3);
    }
    // A text list of one text reads as that text.
    EXPECT_EQ(lists.GetStringList(zyl::MruListNames::Cities), QStringList({model, model, upper}));
}

TEST_F(RecentLists, ValidateCityUriMakesThePathAbsolute)
{
    touch("rel.sqlite");
    // The current directory belongs to the whole process, so it is saved here and set back at the
    // end.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder.path())));
    QString path = "rel.sqlite";
    // The argument is also the result: a valid model's path is replaced by its absolute form, a
    // refused one is left as it was.
    EXPECT_TRUE(zyl::RecentlyUsedLists::ValidateCityURI(path));
    EXPECT_EQ(path, QString::fromStdString(folder.file("rel.sqlite")));
    QString none = "nothing.sqlite";
    EXPECT_FALSE(zyl::RecentlyUsedLists::ValidateCityURI(none));
    EXPECT_EQ(none, QStringLiteral("nothing.sqlite"));
    QDir::setCurrent(saved);
}

TEST_F(RecentLists, CoordinateSystemsSeededOnce)
{
    EXPECT_EQ(lists.GetStringList(zyl::MruListNames::CoordinateSystems), QStringList({"LL84"}));
    EXPECT_EQ(reread(zyl::MruListNames::CoordinateSystems), Texts({"LL84"}));
    lists.Update(zyl::MruListNames::CoordinateSystems, QString("UTM84-32N"), 4, false);
    EXPECT_EQ(lists.GetStringList(zyl::MruListNames::CoordinateSystems), QStringList({"UTM84-32N", "LL84"}));
    // The upper-case name is a list of its own. It gets the seed too, but not the entry added
    // above.
    EXPECT_EQ(lists.GetStringList("MRU.COORDINATESYSTEMS"), QStringList({"LL84"}));
}

TEST_F(RecentLists, LoadTakesListsAndSkipsTheRest)
{
    store.setValue(zyl::SettingsKeys::MruLists,
                   QVariantMap{{"A", QVariantList{"x", "y"}}, {"B", QStringList{"z"}}, {"C", QVariantMap{{"k", 1}}}});
    // "Old" exists in memory only. Load replaces the whole set of lists when the store has the
    // key, so this entry must be gone afterwards.
    lists.GetList("Old").append("gone");
    lists.Load();
    EXPECT_EQ(lists.GetStringList("A"), QStringList({"x", "y"}));
    EXPECT_EQ(lists.GetStringList("B"), QStringList({"z"}));
    EXPECT_TRUE(lists.GetList("C").isEmpty());
    EXPECT_TRUE(lists.GetList("Old").isEmpty());
    // A store without the key leaves the lists as they are.
    zyl::RecentlyUsedLists other(nullptr);
    other.GetList("Kept").append("k");
    other.Load();
    EXPECT_EQ(other.GetStringList("Kept"), QStringList({"k"}));
}

TEST(FolderSetting, CreatesStoresOrRefuses)
{
    plenviatest::ScratchFolder folder("folder-setting");
    QSettings store(QString::fromStdString(folder.file("user.ini")), QSettings::IniFormat);
    // None of the three levels exists yet; one call has to create them all.
    const QString nested = QString::fromStdString(folder.file("a/b/c"));
    zyltest::LogCapture log;
    EXPECT_TRUE(zyl::CreatePathAndSetValue(store, "UserSaveAsPath", nested));
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_EQ(store.value("UserSaveAsPath").toString(), nested);
    EXPECT_EQ(log.count("[user registry settings change] key: 'UserSaveAsPath'"), 1);
    // The same folder again: nothing to change.
    EXPECT_TRUE(zyl::CreatePathAndSetValue(store, "UserSaveAsPath", nested));
    // The count is still 1, which shows that storing an unchanged value is not reported as a
    // change.
    EXPECT_EQ(log.count("[user registry settings change]"), 1);

    // A file in the way: the folder cannot be made, nothing is stored.
    QFile file(QString::fromStdString(folder.file("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A folder cannot be made below a regular file, whatever the user's rights. The empty path in
    // the loop is refused as well, and neither leaves the key behind.
    const QString blocked = QString::fromStdString(folder.file("plain/sub"));
    for (const QString& bad : {blocked, QString()}) {
        EXPECT_FALSE(zyl::CreatePathAndSetValue(store, "UserDataSourcePath", bad));
        EXPECT_FALSE(store.contains("UserDataSourcePath"));
    }
    EXPECT_TRUE(log.contains("Failed to create path: " + blocked.toStdString()));
    EXPECT_EQ(store.value("UserSaveAsPath").toString(), nested);
}
