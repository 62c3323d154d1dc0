// The theme model over a real model whose buildings have a numeric and a
// text column with some NULLs: bucket rows (64 and 65 buckets), range
// texts, renaming with the unique-name question, bucket recolouring, the
// computation on the pool against the classification run directly, save,
// export from one model and import into another, a refused import, and the
// filter proxy and delegate.

#include "../../ModelExplorerTree/tests/ModelExplorerTestSupport.h"

#include "LogCapture.h"
#include "Utils/VexaConversion.h"
#include "Widgets/Theming/ColorTablePreview.h"
#include "Widgets/Theming/ThemingDelegate.h"
#include "Widgets/Theming/ThemingFilterProxy.h"
#include "Widgets/Theming/ThemingModel.h"
#include "Widgets/Theming/ThemingModelItem.h"
#include "Widgets/Theming/ThemingModelSerializerDeserializer.h"

#include "ColorUtil.h"
#include "HighlightingManager.h"
#include "ThemingConfig.h"
#include "ThemingFactory.h"
#include "ThemingItem.h"
#include "Themings.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <sqlite3.h>

#include <filesystem>

namespace {

using zyl::Color4B;
using zyl::ThemingModel;
using ThemePtr = std::shared_ptr<zyl::ThemingItem>;

// Used on the collection itself, to check that it holds as many themes as the model shows rows.
class GatherThemes : public zyl::IEnumerate<ThemePtr> {
public:
    std::vector<ThemePtr> items;
    bool operator()(const ThemePtr& item) override
    {
        items.push_back(item);
        return true;
    }
};

// Opens a model with NULLs in it for each test and keeps two views of the same themes: the item
// model under test and the collection behind it. A theme added or removed through one is visible
// in the other.
class ThemingModelTest : public mxtest::ExplorerTest {
protected:
    void SetUp() override
    {
        mxtest::ExplorerTest::SetUp();
        if (HasFatalFailure())
            return;
        // Changes the database file while no document has it open. The order counts: the NULLs
        // must be there before open(), and the service must be registered before the document is
        // asked for it.
        ASSERT_TRUE(addNulls(modelPath));
        zyl::DocumentServices::Register<zyl::IThemingModel, ThemingModel>();
        document = open();
        ASSERT_NE(document, nullptr);
        // The service is handed out as its interface; the cast gives access to the rows and roles
        // of the item model, and yields null if another class was registered.
        themes = std::dynamic_pointer_cast<ThemingModel>(document->Service<zyl::IThemingModel>());
        ASSERT_TRUE(themes);
        ASSERT_TRUE(view);
        themings = view->getHighlightingManager()->getThemings();
        ASSERT_TRUE(themings);
    }
    void TearDown() override
    {
        // The members of this fixture live longer than TearDown, so both pointers are dropped by
        // hand before the base class takes its part down. Otherwise they would keep the model and
        // the collection alive past that point.
        themes.reset();
        themings.reset();
        mxtest::ExplorerTest::TearDown();
    }

    // Some NULLs in both columns.
    static bool addNulls(const QString& path)
    {
        sqlite3* db = nullptr;
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
            // SQLite usually gives back a handle even when opening fails, and that handle has to
            // be closed as well; closing a null one does nothing.
            sqlite3_close(db);
            return false;
        }
        // Both updates run in one call, which stops at the first error, so rc covers the two. Roof
        // heights vanish for ids 9, 18, 27 and so on, names for 11, 22, 33; the id 99 would lose
        // both.
        const int rc = sqlite3_exec(db,
                                    "UPDATE Buildings SET RoofHeight = NULL WHERE FeatId % 9 = 0;"
                                    "UPDATE Buildings SET Name = NULL WHERE FeatId % 11 = 0;",
                                    nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return rc == SQLITE_OK;
    }

    // Describes a theme without creating it, so a test can build two equal themes from one
    // description. The priority is left at its default.
    zyl::ThemingConfig config(const std::wstring& name, uint32_t buckets, bool enabled = true,
                              const std::wstring& property = L"RoofHeight",
                              zyl::ThemingDistributionType type = zyl::ThemingDistributionType::Equal) const
    {
        zyl::ThemingConfig c;
        c.themeName = name;
        c.className = L"Buildings";
        c.propertyName = property;
        c.numBuckets = buckets;
        c.colorPaletteType = zyl::ColorUtil::RGB;
        // Red rises while green falls: bucket 0 is (0, 255, 9), bucket 2 is (2, 253, 9). The
        // remainder keeps both in a byte, so colours repeat only from bucket 256 on.
        for (uint32_t i = 0; i < buckets; ++i)
            c.colorPalette.emplace_back(static_cast<unsigned char>(i % 256), static_cast<unsigned char>(255 - i % 256),
                                        9, 255);
        c.distType = type;
        c.enabled = enabled;
        return c;
    }
    // Runs the same path as the application: an enabled theme is computed by the time addTheme
    // returns, and the tests read its buckets straight afterwards. A disabled one is listed but
    // stays outdated.
    ThemePtr add(const zyl::ThemingConfig& c)
    {
        ThemePtr theme = zyl::ThemingFactory::Instance().Create(document->City()->Db(), c);
        themes->addTheme(theme);
        return theme;
    }
    QModelIndex rowOf(const ThemePtr& theme) const
    {
        QStandardItem* item = themes->getThemeItem(static_cast<uint>(theme->uniqueID()));
        // A theme without a row gives an invalid index. Qt takes that as the root, so rowCount()
        // on it would count the themes and not buckets.
        return item ? item->index() : QModelIndex();
    }

    // Answers the next message box with the button and records its text.
    void answerNextBox(QMessageBox::StandardButton button)
    {
        // Must be called before the action that opens the box, because a modal box blocks the test
        // until it is closed. The timer fires from the box's own event loop, finds it as the
        // active modal widget and presses the button.
        QTimer::singleShot(0, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                // Leaves a text that no expected message equals, so a check of boxText fails
                // visibly when no box came up.
                boxText = QStringLiteral("<no box>");
                return;
            }
            // Title and text are copied before the click, which closes the box. The requested
            // button must be one the box has, since button() returns null for others.
            boxTitle = box->windowTitle();
            boxText = box->text();
            box->button(button)->click();
        });
    }

    zyl::ZylDocument* document = nullptr;
    std::shared_ptr<ThemingModel> themes;
    std::shared_ptr<zyl::Themings> themings;
    // Both keep the values of the last box until the next one. A test that wants to prove that no
    // box appeared has to clear boxText first.
    QString boxTitle;
    QString boxText;
};

TEST_F(ThemingModelTest, BucketRowsUpTo64AndOneSummaryRowAbove)
{
    EXPECT_EQ(themes->columnCount(), 2);
    EXPECT_EQ(themes->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Theme"));
    // Asked with the vertical orientation on purpose: the section number alone decides the title.
    // Section 2 lies beyond the two columns and gives an invalid value.
    EXPECT_EQ(themes->headerData(1, Qt::Vertical).toString(), QStringLiteral("Range"));
    EXPECT_FALSE(themes->headerData(2, Qt::Horizontal).isValid());

    ThemePtr t64 = add(config(L"64", 64));
    ThemePtr t65 = add(config(L"65", 65));
    ThemePtr off = add(config(L"off", 8, false));
    // The data must really fill 64 and 65 buckets. With fewer valid ones the limit between single
    // rows and a summary would not be tested.
    ASSERT_EQ(t64->getNumValidBuckets(), 64u);
    ASSERT_EQ(t65->getNumValidBuckets(), 65u);
    ASSERT_EQ(themes->rowCount(), 3);

    const QModelIndex row64 = rowOf(t64);
    EXPECT_EQ(themes->itemFromIndex(row64)->type(), QStandardItem::UserType + 1);
    EXPECT_EQ(themes->rowCount(row64), 64);
    EXPECT_EQ(row64.data(ThemingModel::ThemeIdRole).toLongLong(), t64->uniqueID());
    EXPECT_EQ(row64.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // A theme occupies column 0 only; the cell beside it can be neither selected nor edited.
    EXPECT_EQ(themes->index(0, 1).flags(), Qt::NoItemFlags);
    for (int i = 0; i < 64; ++i) {
        // Each row stands for one bucket, so its count is 1 and its first and last colours are
        // equal. The summary row uses the same roles with a count of 65.
        const QModelIndex color = themes->index(i, 0, row64);
        EXPECT_EQ(color.data(ThemingModel::BucketCountRole).toUInt(), 1u);
        EXPECT_EQ(color.data(ThemingModel::BucketFirstColorRole).toUInt(),
                  color.data(ThemingModel::BucketLastColorRole).toUInt());
        EXPECT_EQ(color.flags(), Qt::ItemIsEnabled);
    }

    const QModelIndex row65 = rowOf(t65);
    ASSERT_EQ(themes->rowCount(row65), 1);
    const QModelIndex summary = themes->index(0, 0, row65);
    EXPECT_EQ(summary.data(ThemingModel::BucketCountRole).toUInt(), 65u);
    vexa::Value low, high, ignored;
    // getRangeAtIndex fills both ends at once. The summary needs the low end of bucket 0 and the
    // high end of bucket 64, the last of 65, so the other two land in a throwaway value.
    t65->getRangeAtIndex(low, ignored, 0);
    t65->getRangeAtIndex(ignored, high, 64);
    const QModelIndex range = themes->index(0, 1, row65);
    EXPECT_EQ(range.data(ThemingModel::BucketLowValueRole), zyl::vexa2qtVariant(low));
    EXPECT_EQ(range.data(ThemingModel::BucketHighValueRole), zyl::vexa2qtVariant(high));
    EXPECT_EQ(range.data().toString(), ThemingModel::RangeText(zyl::vexa2qtVariant(low), zyl::vexa2qtVariant(high)));

    // Not switched on: not computed, no rows.
    EXPECT_EQ(themes->rowCount(rowOf(off)), 0);
    EXPECT_TRUE(off->outdated());
    // Switching it on computes it and builds its rows.
    EXPECT_TRUE(themes->setData(rowOf(off), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(off->outdated());
    EXPECT_EQ(themes->rowCount(rowOf(off)), 8);
}

TEST_F(ThemingModelTest, RangeTexts)
{
    struct Case {
        QVariant low, high;
        const char* text;
    };
    // The type in the variant picks the format. Decimals grow as the range narrows: a span of 10
    // shows two, 0.1 three and 0.05 four. Integers get none, equal ends shrink to a single text,
    // and an empty string is shown as <empty>.
    const std::vector<Case> cases = {
        {0.0, 0.1, "0.000 - 0.100"},
        {0.0, 0.05, "0.0000 - 0.0500"},
        {10.0, 20.0, "10.00 - 20.00"},
        {12.0, 12.0, "12.00"},
        {QStringLiteral("Oak"), QStringLiteral("Oak"), "Oak"},
        {qlonglong(1), qlonglong(5), "1 - 5"},
        {QString(), QStringLiteral("b"), "<empty> - b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThemingModel::RangeText(c.low, c.high), QString::fromUtf8(c.text));
}

// Gives the same config to two themes. One goes through the model and its pool, the other is never
// added and computes itself in refresh(); ranges and colours must then agree bucket by bucket.
TEST_F(ThemingModelTest, TheComputationOnThePoolMatchesTheClassificationRunDirectly)
{
    // Individual is left out because it needs a bucket for each distinct value, more than the six
    // used here.
    for (auto type : {zyl::ThemingDistributionType::Equal, zyl::ThemingDistributionType::Quantile,
                      zyl::ThemingDistributionType::Jenks}) {
        const zyl::ThemingConfig c = config(L"Pool", 6, true, L"RoofHeight", type);
        ThemePtr pooled = add(c);
        ThemePtr direct = zyl::ThemingFactory::Instance().Create(document->City()->Db(), c);
        ASSERT_TRUE(direct->refresh());
        ASSERT_FALSE(pooled->outdated());
        // Checked before the loop, since the direct theme's count is also used as the index limit
        // for the pooled one.
        ASSERT_EQ(pooled->getNumValidBuckets(), direct->getNumValidBuckets());
        const QModelIndex row = rowOf(pooled);
        ASSERT_EQ(themes->rowCount(row), static_cast<int>(direct->getNumValidBuckets()));
        for (uint32_t i = 0; i < direct->getNumValidBuckets(); ++i) {
            vexa::Value lowA, highA, lowB, highB;
            pooled->getRangeAtIndex(lowA, highA, i);
            direct->getRangeAtIndex(lowB, highB, i);
            EXPECT_EQ(zyl::vexa2qtVariant(lowA), zyl::vexa2qtVariant(lowB));
            EXPECT_EQ(zyl::vexa2qtVariant(highA), zyl::vexa2qtVariant(highB));
            EXPECT_EQ(pooled->getColorAtIndex(i), direct->getColorAtIndex(i));
            EXPECT_EQ(themes->index(static_cast<int>(i), 1, row).data(ThemingModel::BucketLowValueRole),
                      zyl::vexa2qtVariant(lowB));
        }
    }
    // updateTheme computes again even when up to date.
    ThemePtr t = add(config(L"Again", 4));
    t->setColorAtIndex(Color4B(1, 1, 1, 1), 0);
    themes->updateTheme(static_cast<uint>(t->uniqueID()), true);
    // Four rows and not eight: a new computation replaces the bucket rows instead of adding to
    // them.
    EXPECT_EQ(themes->rowCount(rowOf(t)), 4);
}

TEST_F(ThemingModelTest, AFailedComputationIsLoggedAndTheThemeStaysOutdated)
{
    // Individual values need as many buckets as values: 3 of the many
    // roof heights cannot be classified.
    zyltest::LogCapture log;
    // The capture has to exist before this line, because adding an enabled theme computes it at
    // once and logs the failure.
    ThemePtr t = add(config(L"Broken", 3, true, L"RoofHeight", zyl::ThemingDistributionType::Individual));
    EXPECT_TRUE(t->outdated());
    EXPECT_TRUE(log.contains("could not be computed"));
    EXPECT_EQ(themes->rowCount(rowOf(t)), 0);
}

TEST_F(ThemingModelTest, BucketRecolouringSwitchesToTheUserPalette)
{
    ThemePtr t = add(config(L"Colours", 4));
    const QModelIndex cell = themes->index(2, 0, rowOf(t));
    // The role takes the colour as one number with alpha on top: 0x80112233 is alpha 0x80, red
    // 0x11, green 0x22, blue 0x33. Color4B lists alpha last, hence the changed order in the check.
    EXPECT_TRUE(themes->setData(cell, 0x80112233u, ThemingModel::BucketSetColorRole));
    EXPECT_EQ(t->getColorAtIndex(2), Color4B(0x11, 0x22, 0x33, 0x80));
    // A colour chosen by hand no longer follows from the two ends of a progression, and those ends
    // are what a progression keeps in the theme file. With the user palette each colour is stored.
    EXPECT_EQ(t->paletteType(), zyl::ColorUtil::UserPalette);
    EXPECT_EQ(cell.data(ThemingModel::BucketFirstColorRole).toUInt(), 0x80112233u);
    EXPECT_EQ(cell.data(ThemingModel::BucketLastColorRole).toUInt(), 0x80112233u);
    // The neighbouring bucket is not touched by the change.
    EXPECT_NE(t->getColorAtIndex(1), Color4B(0x11, 0x22, 0x33, 0x80));
}

TEST_F(ThemingModelTest, RenamingAsksForAUniqueName)
{
    // Both themes are switched off, since renaming does not depend on computed buckets.
    ThemePtr a = add(config(L"Alpha", 3, false));
    ThemePtr b = add(config(L"Beta", 3, false));
    const QModelIndex rowB = rowOf(b);

    answerNextBox(QMessageBox::Ok);
    // Three blanks count as an empty name. The box has just to be confirmed, and the old name
    // stays.
    EXPECT_FALSE(themes->setData(rowB, QStringLiteral("   "), Qt::EditRole));
    EXPECT_EQ(boxTitle, QStringLiteral("Rename Theme"));
    EXPECT_EQ(boxText, QStringLiteral("Theme name can't be empty."));
    EXPECT_EQ(b->name(), L"Beta");

    answerNextBox(QMessageBox::Cancel);
    EXPECT_FALSE(themes->setData(rowB, QStringLiteral("Alpha"), Qt::EditRole));
    // The break tag and the run of blanks are part of the message and are compared character by
    // character.
    EXPECT_EQ(boxText, QStringLiteral("Do you want to rename \"Alpha\" to \"Alpha (2)\"?<br>                      "
                                      "There is already a theme with the same name."));
    EXPECT_EQ(b->name(), L"Beta");

    answerNextBox(QMessageBox::Ok);
    // True means that the name was changed, not that the typed one was taken: the theme ends up as
    // Alpha (2).
    EXPECT_TRUE(themes->setData(rowB, QStringLiteral("Alpha"), Qt::EditRole));
    EXPECT_EQ(b->name(), L"Alpha (2)");
    EXPECT_EQ(rowB.data().toString(), QStringLiteral("Alpha (2)"));

    // A free name and the unchanged name need no question.
    boxText.clear();
    EXPECT_TRUE(themes->setData(rowB, QStringLiteral("Gamma"), Qt::EditRole));
    EXPECT_EQ(b->name(), L"Gamma");
    // A theme does not clash with itself, so committing the editor without a change raises no
    // question.
    EXPECT_TRUE(themes->setData(rowB, QStringLiteral("Gamma"), Qt::EditRole));
    EXPECT_TRUE(boxText.isEmpty());
    EXPECT_EQ(a->name(), L"Alpha");
}

TEST_F(ThemingModelTest, SavedAndExportedThemesComeBackWithTheSameBucketsAndColours)
{
    ThemePtr a = add(config(L"Heights", 5));
    ThemePtr b = add(config(L"Names", 4, true, L"Name", zyl::ThemingDistributionType::Quantile));
    // Recolouring one bucket turns this theme's palette into a user palette, so the comparison
    // below also covers a file that lists its colours one by one.
    themes->setData(themes->index(0, 0, rowOf(a)), 0xFF010203u, ThemingModel::BucketSetColorRole);
    themes->saveThemes();
    const QString own = zyl::ThemingModelSerializerDeserializer::filePath(*document->City());
    ASSERT_TRUE(QFile::exists(own));
    const QString exported = folder() + QStringLiteral("/exported.xml");
    themes->exportThemes({rowOf(a), rowOf(b)}, exported);
    ASSERT_TRUE(QFile::exists(exported));

    // A second model: a fresh copy without themes.
    std::vector<std::pair<std::vector<QVariant>, std::vector<uint>>> before;
    // Ranges and colours are copied out as plain values, because the document is closed before
    // they are compared. Low and high alternate: bucket 3 has its low value at 2 * 3 = 6 and its
    // high value at 7.
    for (const ThemePtr& t : {a, b}) {
        std::vector<QVariant> ranges;
        std::vector<uint> colors;
        for (uint32_t i = 0; i < t->getNumValidBuckets(); ++i) {
            vexa::Value low, high;
            t->getRangeAtIndex(low, high, i);
            ranges.push_back(zyl::vexa2qtVariant(low));
            ranges.push_back(zyl::vexa2qtVariant(high));
            colors.push_back(
                themes->index(static_cast<int>(i), 0, rowOf(t)).data(ThemingModel::BucketFirstColorRole).toUInt());
        }
        before.emplace_back(ranges, colors);
    }
    // The test lets go of the model and the collection before the documents close, for the same
    // reason as in TearDown.
    themes.reset();
    themings.reset();
    application->CloseAllDocuments();
    namespace fs = std::filesystem;
    const fs::path second = fs::path(folder().toStdString()) / "second";
    fs::create_directories(second);
    const fs::path base = fs::path(mxtest::BaseModel().toStdString()).parent_path();
    fs::copy_file(base / "city.sqlite", second / "city.sqlite");
    fs::copy(base / "city.files", second / "city.files", fs::copy_options::recursive);
    // Makes open() below use the copy. The same NULLs are then put into it, as different data
    // would lead to different bucket limits.
    modelPath = QString::fromStdString((second / "city.sqlite").string());
    ASSERT_TRUE(addNulls(modelPath));
    document = open();
    ASSERT_NE(document, nullptr);
    themes = std::dynamic_pointer_cast<ThemingModel>(document->Service<zyl::IThemingModel>());
    // The exported file lies outside the second model's folder, so nothing may be loaded until it
    // is imported.
    ASSERT_EQ(themes->rowCount(), 0);
    ASSERT_TRUE(themes->importThemes(exported));
    ASSERT_EQ(themes->rowCount(), 2);
    // Imported themes start switched off; switching on computes them.
    for (int row = 0; row < 2; ++row) {
        const QModelIndex index = themes->index(row, 0);
        ASSERT_TRUE(themes->setData(index, Qt::Checked, Qt::CheckStateRole));
        auto* item = dynamic_cast<zyl::ThemingModelItem*>(themes->itemFromIndex(index));
        ASSERT_NE(item, nullptr);
        const ThemePtr& t = item->theme();
        // Rows follow the order of the export, so row 0 matches the first entry of before. There
        // are two values per bucket: five buckets need a list of ten.
        ASSERT_EQ(t->getNumValidBuckets() * 2, before[static_cast<size_t>(row)].first.size());
        for (uint32_t i = 0; i < t->getNumValidBuckets(); ++i) {
            vexa::Value low, high;
            t->getRangeAtIndex(low, high, i);
            EXPECT_EQ(zyl::vexa2qtVariant(low), before[static_cast<size_t>(row)].first[2 * i]);
            EXPECT_EQ(zyl::vexa2qtVariant(high), before[static_cast<size_t>(row)].first[2 * i + 1]);
            EXPECT_EQ(themes->index(static_cast<int>(i), 0, index).data(ThemingModel::BucketFirstColorRole).toUInt(),
                      before[static_cast<size_t>(row)].second[i]);
        }
    }

    // A file with an entry that cannot be read: nothing imported, the
    // collection and the rows as before.
    QFile bad(folder() + QStringLiteral("/bad.xml"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    QFile good(exported);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(good.readAll());
    // Spoils only the second theme; the first could still be read. The serializer alone would
    // deliver that one, but the model's import must take all or nothing.
    text.replace(QStringLiteral("<PropertyName>Name</PropertyName>"),
                 QStringLiteral("<PropertyName>Moat</PropertyName>"));
    bad.write(text.toUtf8());
    // Closing flushes the text, so the import reads the complete document.
    bad.close();
    GatherThemes all;
    const auto collection = view->getHighlightingManager()->getThemings();
    answerNextBox(QMessageBox::Ok);
    EXPECT_FALSE(themes->importThemes(bad.fileName()));
    EXPECT_EQ(boxTitle, QStringLiteral("Import Theme"));
    EXPECT_TRUE(boxText.contains(bad.fileName()));
    EXPECT_EQ(themes->rowCount(), 2);
    // Looks into the collection as well as the rows, to catch a theme that was added there and not
    // taken out again.
    collection->getThemes(all);
    EXPECT_EQ(all.items.size(), 2u);
}

TEST_F(ThemingModelTest, SavedThemesAreLoadedWhenTheModelIsOpenedAgain)
{
    add(config(L"Heights", 5));
    add(config(L"Names", 4, false, L"Name", zyl::ThemingDistributionType::Quantile));
    themes->saveThemes();
    themes.reset();
    themings.reset();
    application->CloseAllDocuments();

    document = open();
    ASSERT_NE(document, nullptr);
    themes = std::dynamic_pointer_cast<ThemingModel>(document->Service<zyl::IThemingModel>());
    ASSERT_TRUE(themes);
    ASSERT_EQ(themes->rowCount(), 2);
    // Fetched anew from the view, because the collection held earlier belonged to the closed
    // document.
    const auto collection = view->getHighlightingManager()->getThemings();
    GatherThemes all;
    collection->getThemes(all);
    EXPECT_EQ(all.items.size(), 2u);
    const char* names[] = {"Heights", "Names"};
    for (int row = 0; row < 2; ++row) {
        const QModelIndex index = themes->index(row, 0);
        EXPECT_EQ(index.data().toString(), QString::fromUtf8(names[row]));
        EXPECT_EQ(index.data(ThemingModel::ThemePriorityRole).toUInt(), static_cast<uint>(row + 1));
        // A theme saved as switched on comes back on and computed (its
        // buckets listed); one saved as off stays off and is not computed.
        if (row == 0) {
            EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), Qt::Checked);
            EXPECT_GT(themes->rowCount(index), 0);
        } else {
            EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
            EXPECT_EQ(themes->rowCount(index), 0);
        }
    }
}

TEST_F(ThemingModelTest, AModelWithoutThemesGetsNoThemeFileAndOneThatLostThemAnEmptyOne)
{
    using Serializer = zyl::ThemingModelSerializerDeserializer;
    const QString file = Serializer::filePath(*document->City());
    // The rest of the test makes sense only if the base model brings no theme file along.
    ASSERT_FALSE(QFileInfo::exists(file));
    themes->saveThemes();
    EXPECT_FALSE(QFileInfo::exists(file)) << "a model that never had a theme has nothing to write";

    const ThemePtr theme = add(config(L"Heights", 3));
    themes->saveThemes();
    ASSERT_TRUE(QFileInfo::exists(file));
    themes->removeTheme(static_cast<uint>(theme->uniqueID()));
    // Once a file exists, saving an empty collection must overwrite it. Skipping the write, as for
    // a model that never had themes, would bring the removed theme back at the next opening.
    themes->saveThemes();
    // The file that held the theme says now that there is none: reading it
    // gives no theme back.
    const Serializer::ReadResult read = Serializer::read(document->City()->Db(), file.toStdWString(), 0);
    // The outcome is checked along with the list, since an empty list by itself would not tell an
    // empty file from a failed read.
    EXPECT_EQ(read.outcome, Serializer::ReadResult::Outcome::Read);
    EXPECT_TRUE(read.themes.empty());
}

TEST_F(ThemingModelTest, SavingThatFailsIsLogged)
{
    add(config(L"Heights", 3));
    const QString own = zyl::ThemingModelSerializerDeserializer::filePath(*document->City());
    // Creates a folder where the theme file should go and puts another one inside it. A folder
    // cannot be written as a file, and one with content is not easily replaced; the last check
    // makes sure that saving did not clear it away.
    QDir().mkpath(own + QStringLiteral("/blocked"));
    zyltest::LogCapture log;
    themes->saveThemes();
    EXPECT_TRUE(log.contains("Saving themes failed."));
    EXPECT_TRUE(QFileInfo(own + QStringLiteral("/blocked")).isDir());
}

TEST_F(ThemingModelTest, TheProxyFiltersAndOrdersByPriority)
{
    ThemePtr a = add(config(L"A", 3, false));
    ThemePtr b = add(config(L"B", 3, true));
    ThemePtr c = add(config(L"C", 3, true));
    themes->swapPriorities(rowOf(a), rowOf(c)); // priorities: C 1, B 2, A 3
    zyl::ThemingFilterProxy proxy;
    proxy.setSourceModel(themes.get());
    proxy.sort(0, Qt::AscendingOrder);
    // Asks the proxy afresh at each call, so a change of filter or source shows without sorting
    // again.
    auto names = [&proxy] {
        QStringList out;
        for (int row = 0; row < proxy.rowCount(); ++row)
            out << proxy.index(row, 0).data().toString();
        return out.join(QLatin1Char(','));
    };
    EXPECT_EQ(names(), QStringLiteral("C,B,A"));
    proxy.sort(1, Qt::AscendingOrder);
    // Neither another column nor the descending direction may turn the list round: lower priority
    // numbers stay on top.
    proxy.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(names(), QStringLiteral("C,B,A"));
    proxy.setEnabledOnly(true);
    EXPECT_EQ(names(), QStringLiteral("C,B"));
    // Bucket rows have no check state or id of their own to match, yet they must pass the filters
    // along with their theme.
    EXPECT_EQ(proxy.rowCount(proxy.index(0, 0)), 3);
    // Combines with the enabled filter still set; B meets both. The empty set further down
    // switches the id filter off rather than hiding all themes.
    proxy.setThemeIdFilter({static_cast<qulonglong>(b->uniqueID())});
    EXPECT_EQ(names(), QStringLiteral("B"));
    proxy.setEnabledOnly(false);
    proxy.setThemeIdFilter({});
    EXPECT_EQ(names(), QStringLiteral("C,B,A"));

    // Removal through the model reaches the proxy and the collection alike.
    themes->removeThemeByName(QStringLiteral("B"));
    EXPECT_EQ(names(), QStringLiteral("C,A"));
    EXPECT_FALSE(themings->getThemeByName(L"B"));
}

TEST_F(ThemingModelTest, TheDelegateDrawsStripsInTheColourCell)
{
    struct Case {
        QRect cell;
        QRect strip;
    };
    // The strip is 12 high and centred: in a cell 20 high it starts (20 - 12) / 2 = 4 below the
    // top, so at 10 + 4 = 14 in the second case. The widths fit ten less than the cell, up to 80:
    // 60 gives 50, and 200 gives 80 instead of 190.
    const std::vector<Case> cases = {
        {QRect(0, 0, 60, 20), QRect(0, 4, 50, 12)},
        {QRect(3, 10, 200, 20), QRect(3, 14, 80, 12)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zyl::ThemingDelegate::StripRect(c.cell), c.strip);

    ThemePtr t = add(config(L"Strip", 2));
    const QModelIndex cell = themes->index(0, 0, rowOf(t));
    zyl::ThemingDelegate delegate;
    QImage image(60, 20, QImage::Format_ARGB32);
    // Blue occurs in neither bucket colour, so a pixel that is still pure blue was not painted.
    image.fill(Qt::blue);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 60, 20);
    delegate.paint(&painter, option, cell);
    painter.end();
    const Color4B first = t->getColorAtIndex(0);
    // The strip covers x 0 to 49 and y 4 to 15. The first two pixels are opposite corners inside
    // it, the last two lie one step outside, to the right and above. The colour is opaque, so it
    // shows unblended.
    EXPECT_EQ(image.pixel(0, 4), qRgb(first.r, first.g, first.b));
    EXPECT_EQ(image.pixel(49, 15), qRgb(first.r, first.g, first.b));
    EXPECT_EQ(image.pixel(50, 4), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(0, 3), qRgb(0, 0, 255));
}

} // namespace
