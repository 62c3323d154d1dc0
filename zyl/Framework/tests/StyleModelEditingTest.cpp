// Editing the style catalogues through the style model: adding, copying,
// taking in and removing catalogues, making, copying, renaming, replacing
// and removing styles. Every step is written at once; after each one the
// catalogue manager reads the files back (a forced reload of the scratch
// styles folder) and the tree it then shows must equal the tree before.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include <QAbstractItemModelTester>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QTreeView>

#include "CatalogueFile.h"
#include "DefaultStyles.h"
#include "FrameworkTestApp.h"
#include "LogCapture.h"
#include "Model/ModelCity.h"
#include "ScratchFolder.h"
#include "StyleModelTestSupport.h"
#include "Stylization/StyleModel.h"
#include "Stylization/StyleModelItems.h"
#include "Utils/SmartCityUIWrapper.h"

using namespace SmartCity::APIStyles;
using SmartCity::CatalogueManager;

namespace {

using styletest::FolderCity;
using styletest::RecordingWrapper;

// What the tree shows: per type row, per catalogue its id, name and styles
// (id and name), in row order.
struct CatalogueView {
    QString id, name;
    std::vector<std::pair<QString, QString>> styles;
    // Equality takes in the id, the name and the style list in its order. Since the list is
    // compared element by element, ViewOf has to sort the styles first, or a different row order
    // would count as a difference.
    bool operator==(const CatalogueView& o) const { return id == o.id && name == o.name && styles == o.styles; }
};
using TreeView = std::vector<std::vector<CatalogueView>>;

// gtest finds this operator in the same namespace and uses it when an EXPECT_EQ on catalogues
// fails. A catalogue with one style prints as: Extra 'Extra walls' [Fence='Fence' ].
std::ostream& operator<<(std::ostream& out, const CatalogueView& c)
{
    out << c.id.toStdString() << " '" << c.name.toStdString() << "' [";
    for (const auto& s : c.styles)
        out << s.first.toStdString() << "='" << s.second.toStdString() << "' ";
    return out << "]";
}

// Walks the three levels below the root through the public model interface: type rows, then
// catalogues, then styles. The result holds strings only, so it outlives the tree it was taken
// from, which expectFilesAgree relies on.
TreeView ViewOf(const zyl::StyleModel& model)
{
    TreeView view;
    const QModelIndex root = model.rootIndex();
    for (int t = 0; t < model.rowCount(root); ++t) {
        const QModelIndex type = model.index(t, 0, root);
        std::vector<CatalogueView> catalogues;
        for (int c = 0; c < model.rowCount(type); ++c) {
            const QModelIndex catalogue = model.index(c, 0, type);
            // data() without a role reads Qt::DisplayRole, the text a view shows, while IdRole
            // gives the id used for look-ups.
            CatalogueView entry{catalogue.data(zyl::IdRole).toString(), catalogue.data().toString(), {}};
            for (int s = 0; s < model.rowCount(catalogue); ++s) {
                const QModelIndex style = model.index(s, 0, catalogue);
                entry.styles.push_back({style.data(zyl::IdRole).toString(), style.data().toString()});
            }
            // A style added at a chosen row shows there until the tree is
            // built again, when the catalogue's order (by id) holds: the
            // files keep the styles, not the rows they were shown at.
            std::sort(entry.styles.begin(), entry.styles.end());
            // Catalogues are kept in row order and not sorted, so a reload that brought them back
            // in another order would be noticed.
            catalogues.push_back(entry);
        }
        view.push_back(catalogues);
    }
    return view;
}

// Binary mode keeps line ends as they are, so two texts are equal only if the files match byte for
// byte. A file that cannot be opened gives an empty string rather than a failure.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts the captured events of exactly level Error whose message contains the text. Tests compare
// the count with 1 or 2 rather than testing for presence, so a message logged twice fails as well.
int ErrorsWith(const zyltest::LogCapture& log, const std::string& text)
{
    int n = 0;
    for (const zyltest::CapturedEvent& e : log.events())
        if (e.level == zyl::LogLevel::Error && e.message.find(text) != std::string::npos) {
            // The matching line must also come from the style model's items. An error of the same
            // wording logged by another source file fails here, although it is still counted.
            EXPECT_NE(e.file.find("zyl/Framework/Stylization/StyleModelItems"), std::string::npos) << e.file;
            ++n;
        }
    return n;
}

// Takes in Error and everything above it, whatever the wording, so a result of 0 means that the
// step logged no error at all.
int ErrorCount(const zyltest::LogCapture& log)
{
    int n = 0;
    for (const zyltest::CapturedEvent& e : log.events())
        n += e.level >= zyl::LogLevel::Error ? 1 : 0;
    return n;
}

// Gives each test its own folder of default catalogues and a model already loaded from it. The
// catalogue manager and the wrapper slot are process-wide, so whatever the constructor sets there
// has to be undone in the destructor.
class StyleModelEditingTest : public fwtest::AppTest {
protected:
    // The order matters: the application exists before any model is made, the wrapper is set
    // before the tree can ask for previews, and the default files are on disk before init reads
    // them.
    StyleModelEditingTest() : m_scratch("pvframework-style-edit")
    {
        application = makeApp();
        zyl::SmartCityUIWrapper::SetInstance(&wrapper);
        // The trailing slashes are needed, because file paths are built by plain concatenation, as
        // in styles + "b1.xml".
        const std::string folder = m_scratch.path() + "/city.files/";
        styles = folder + "styles/";
        std::filesystem::create_directories(styles);
        std::wstring error;
        // EXPECT and not ASSERT, since gtest's ASSERT macros contain a return statement that a
        // constructor does not allow.
        EXPECT_TRUE(SmartCity::DefaultStyles::Write(QString::fromStdString(styles).toStdWString(), error));
        city = std::make_shared<FolderCity>(QString::fromStdString(folder));
        model = std::make_unique<zyl::StyleModel>();
        // The forced init makes the manager read this test's folder even if it still counts as
        // loaded from somewhere else.
        model->init(city, true);
    }
    // The model goes first, while the styles its rows refer to still exist. Then the wrapper
    // pointer is taken back, because it points at a member that is about to be destroyed, and only
    // then are the catalogues cleared.
    ~StyleModelEditingTest() override
    {
        model.reset();
        zyl::SmartCityUIWrapper::SetInstance(nullptr);
        CatalogueManager::GetInstance().clearCatalogs();
    }

    // The manager reads every file again and the model shows what it read:
    // that must be what the model showed before.
    void expectFilesAgree()
    {
        // The snapshot is a copy of the strings, taken before init replaces the tree.
        const TreeView before = ViewOf(*model);
        // After this call the indexes and item pointers a test took earlier no longer belong to
        // the tree. Callers must look them up again, which is why the tests fetch indexes through
        // helpers or lambdas.
        model->init(city, true);
        const TreeView after = ViewOf(*model);
        // Fatal, because the loop below uses the positions of before to read after.
        ASSERT_EQ(before.size(), after.size());
        for (size_t t = 0; t < before.size(); ++t) {
            // Adds the type's row number to a failure message; row 0, for instance, holds the
            // barrier catalogues.
            SCOPED_TRACE(t);
            EXPECT_EQ(before[t], after[t]);
        }
    }

    // Like the helpers that follow, this searches the current tree on every call and stores
    // nothing, so it gives a usable index after a reload too.
    QModelIndex typeIndex(CatalogueType type) const { return model->catalogTypeIndex(type); }
    QModelIndex catalogue(CatalogueType type, const QString& id) const { return model->catalogIndex(type, id); }
    // A catalogue just added is the last row of its type until the tree is built again, so this
    // must be called before expectFilesAgree. For a type without rows it asks for row -1 and
    // returns an invalid index.
    QModelIndex lastCatalogue(CatalogueType type) const
    {
        const QModelIndex t = typeIndex(type);
        return model->index(model->rowCount(t) - 1, 0, t);
    }
    // The collection file names its catalogues in path attributes. The tests search this text to
    // see which files the manager still counts as its own.
    std::string collectionText() const { return FileText(styles + "CatalogueCollection.xml"); }

    // Members are destroyed in reverse order, so the folder goes last, after the model, the city
    // and the application that may still use it.
    plenviatest::ScratchFolder m_scratch;
    std::unique_ptr<fwtest::TestApplication> application;
    RecordingWrapper wrapper;
    // Path of the styles folder, with its trailing slash.
    std::string styles;
    std::shared_ptr<zyl::ModelCity> city;
    std::unique_ptr<zyl::StyleModel> model;
};

const QString DefaultBarrier = QStringLiteral("DefaultBarrier");

// Runs one table of steps against a single growing set of barrier catalogues. Later rows depend on
// earlier ones, for example "new over an existing file" on the b1.xml that the first step wrote,
// so rows cannot be moved or dropped on their own.
TEST_F(StyleModelEditingTest, CatalogueAdditionsNumberIdsAndNamesAndWriteFiles)
{
    // Read before the steps run, because the expected names of the copies are built from it.
    const QString defaultName = catalogue(BarrierCatalogue, DefaultBarrier).data().toString();
    ASSERT_FALSE(defaultName.isEmpty());
    const int defaultStyles = model->rowCount(catalogue(BarrierCatalogue, DefaultBarrier));
    ASSERT_GT(defaultStyles, 0);

    // A catalogue file that lies in the styles folder but is not in the
    // collection yet, and one with the same id.
    {
        StyleCatalog<BarrierStyle> extra(L"Extra", L"Extra walls");
        std::unique_ptr<BarrierStyle> fence(new BarrierStyle(L"Barrier", L"Fence"));
        fence->setID(L"Fence");
        extra.add(fence);
        std::wstring error;
        ASSERT_TRUE(CatalogueFile::Write(extra, QString::fromStdString(styles + "extra.xml").toStdWString(), error));
        // Only the name changes, so dup.xml carries the same id "Extra" under another name and
        // path. Its later refusal can therefore come from the id alone.
        extra.setName(L"Other walls");
        ASSERT_TRUE(CatalogueFile::Write(extra, QString::fromStdString(styles + "dup.xml").toStdWString(), error));
    }

    enum Kind { New, Copy, Existing };
    // One call on the model and what it must lead to. For a step that must fail, the expected id,
    // name and row count are not read.
    struct Step {
        const char* name;
        Kind kind;
        const char* path;
        const char* source; // catalogue id copied
        bool result;
        const char* id;     // of the last row afterwards (on success)
        // Only null or not null counts: with a non-null value the expected name is the default
        // catalogue's name followed by name_, so the row "copy" expects that name plus " - Copy".
        const char* copyOf; // name: "<copyOf name> - Copy..." when set
        const char* name_;  // else this name
        // A negative number stands for as many rows as the default catalogue has.
        int styles;         // rows of the new catalogue
        // Null means that no message is looked for; the refusal is then checked by the result, the
        // row count and the collection text.
        const char* error;  // an ERROR line that must be logged once
    };
    // Ids and names are numbered independently. Copying "DefaultBarrier (2)" gives the id
    // "DefaultBarrier (4)", since the number is replaced by the next free one after (2) and (3),
    // while the name only gets a further suffix and ends in " - Copy - Copy".
    const Step steps[] = {
        {"new empty", New, "b1.xml", nullptr, true, "Barrier_CATALOG", nullptr, "New Barrier Catalog", 0, nullptr},
        {"second new", New, "b2.xml", nullptr, true, "Barrier_CATALOG (2)", nullptr, "New Barrier Catalog (2)", 0,
         nullptr},
        {"copy", Copy, "b3.xml", "DefaultBarrier", true, "DefaultBarrier (2)", "", " - Copy", -1, nullptr},
        {"copy again", Copy, "b4.xml", "DefaultBarrier", true, "DefaultBarrier (3)", "", " - Copy (2)", -1, nullptr},
        {"copy of a copy", Copy, "b5.xml", "DefaultBarrier (2)", true, "DefaultBarrier (4)", "", " - Copy - Copy", -1,
         nullptr},
        {"third new", New, "b6.xml", nullptr, true, "Barrier_CATALOG (3)", nullptr, "New Barrier Catalog (3)", 0,
         nullptr},
        {"existing file", Existing, "extra.xml", nullptr, true, "Extra", nullptr, "Extra walls", 1, nullptr},
        {"new over an existing file", New, "b1.xml", nullptr, false, nullptr, nullptr, nullptr, 0,
         "a file path that already exists (fullCatPath: "},
        {"new with empty path", New, "", nullptr, false, nullptr, nullptr, nullptr, 0, "given path is empty."},
        {"existing file with a taken id", Existing, "dup.xml", nullptr, false, nullptr, nullptr, nullptr, 0,
         "already assigned in the current catalog collection (catID: Extra"},
        {"the same file again", Existing, "extra.xml", nullptr, false, nullptr, nullptr, nullptr, 0, "(catID: Extra"},
        {"unreadable file", Existing, "missing.xml", nullptr, false, nullptr, nullptr, nullptr, 0,
         "could not load catalog missing.xml."},
        // The manager refuses a path out of the styles folder (its own line).
        {"path leading out", New, "../outside.xml", nullptr, false, nullptr, nullptr, nullptr, 0, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // A new capture for each step, so the counts below concern this step alone. It starts at
        // Warn, which takes in the Error lines that are counted.
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        // Fetched inside the loop because expectFilesAgree at the end of a successful step
        // rebuilds the tree and voids the index.
        const QModelIndex type = typeIndex(BarrierCatalogue);
        const int rows = model->rowCount(type);
        const std::string collectionBefore = collectionText();
        bool result = false;
        // New and Copy go through the same call and differ only in the source: an invalid index
        // asks for an empty catalogue, the index of a catalogue asks for a copy of it.
        if (step.kind == Existing)
            result = model->addExistingCatalog(QString::fromLatin1(step.path), type);
        else
            result = model->addNewCatalog(QString::fromLatin1(step.path), type,
                                          step.source ? catalogue(BarrierCatalogue, QString::fromLatin1(step.source))
                                                      : QModelIndex());
        // Fatal, because the ids and numbers expected by the later steps assume that this step
        // ended as planned.
        ASSERT_EQ(result, step.result);
        // A refused step must leave no trace: the row count stays, and the collection file stays
        // the same byte for byte.
        if (!step.result) {
            EXPECT_EQ(model->rowCount(type), rows);
            EXPECT_EQ(collectionText(), collectionBefore);
            if (step.error) {
                EXPECT_EQ(ErrorsWith(log, step.error), 1);
            }
            continue;
        }
        EXPECT_EQ(ErrorCount(log), 0);
        // Fatal, because the last row is taken to be the new catalogue from here on.
        ASSERT_EQ(model->rowCount(type), rows + 1);
        const QModelIndex added = lastCatalogue(BarrierCatalogue);
        EXPECT_EQ(added.data(zyl::IdRole).toString(), QString::fromLatin1(step.id));
        // For "copy again" this gives the default name followed by " - Copy (2)", for "second new"
        // the plain text "New Barrier Catalog (2)".
        const QString name =
            step.copyOf ? defaultName + QString::fromLatin1(step.name_) : QString::fromLatin1(step.name_);
        EXPECT_EQ(added.data().toString(), name);
        EXPECT_EQ(model->rowCount(added), step.styles < 0 ? defaultStyles : step.styles);
        // The styles of a copy name the new catalogue.
        for (int s = 0; s < model->rowCount(added); ++s) {
            // getStyle hands out a copy of the held style, so the check cannot change the
            // catalogue.
            const auto style = model->getStyle(model->index(s, 0, added));
            ASSERT_TRUE(style);
            // A style that kept the catID of its source would still name the catalogue it was
            // copied from.
            EXPECT_EQ(QString::fromStdWString(style->catID), QString::fromLatin1(step.id));
        }
        EXPECT_TRUE(std::filesystem::exists(styles + step.path));
        // The search text includes both quotes, so the attribute must hold exactly the given file
        // name, with no folder in front of it.
        EXPECT_NE(collectionText().find(std::string("path=\"") + step.path + "\""), std::string::npos);
        expectFilesAgree();
    }
    // The manager was handed the path alone, not the joined one.
    EXPECT_EQ(collectionText().find(styles), std::string::npos);
    // This path resolves to the city folder, one level above the styles folder, where the refused
    // step must not have created a file.
    EXPECT_FALSE(std::filesystem::exists(styles + "../outside.xml"));
    // A source that is no catalogue of this type: a style row, a catalogue
    // of another type.
    {
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        const QModelIndex type = typeIndex(BarrierCatalogue);
        const int rows = model->rowCount(type);
        // A valid index, but one level too deep: a style row of the right type.
        const QModelIndex style = model->index(0, 0, catalogue(BarrierCatalogue, DefaultBarrier));
        const QModelIndex facades = model->index(0, 0, typeIndex(FacadeCatalogue));
        // An invalid source means "make an empty catalogue", so a valid index of the wrong kind
        // must be told apart from it and refused, not treated as if no source had been given.
        EXPECT_FALSE(model->addNewCatalog(QStringLiteral("wrong1.xml"), type, style));
        EXPECT_FALSE(model->addNewCatalog(QStringLiteral("wrong2.xml"), type, facades));
        EXPECT_EQ(ErrorsWith(log, "the source is not a catalog of this type."), 2);
        EXPECT_EQ(model->rowCount(type), rows);
        // The source is checked before the file is created.
        EXPECT_FALSE(std::filesystem::exists(styles + "wrong1.xml"));
    }

    // As a view shows the type's catalogues.
    QTreeView view;
    // The view works on the live model, with the rows that the steps above left in it.
    view.setModel(model.get());
    view.setHeaderHidden(true);
    view.resize(360, 300);
    view.expand(model->rootIndex());
    view.expand(typeIndex(BarrierCatalogue));
    view.show();
    const QImage shot = view.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The picture is not compared with anything. With the variable set it is saved to that path so
    // that a person can look at it; without it nothing is saved.
    if (const char* out = std::getenv("PLENVIA_STYLE_SHOT"))
        shot.save(QString::fromLocal8Bit(out));
}

TEST_F(StyleModelEditingTest, CatalogueRenameWritesAndEmptyIsRefused)
{
    const QModelIndex index = catalogue(BarrierCatalogue, DefaultBarrier);
    const std::string file = styles + "Barrier.xml";
    ASSERT_TRUE(model->setData(index, QStringLiteral("Walls and fences"), Qt::EditRole));
    EXPECT_EQ(index.data().toString(), QStringLiteral("Walls and fences"));
    // Asks the manager directly, because the row's text alone would not show that the rename
    // reached the catalogue behind it.
    const auto* held = CatalogueManager::GetInstance().findCatalog<BarrierStyle>(L"DefaultBarrier");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->name, L"Walls and fences");
    expectFilesAgree();

    // The first index belonged to the tree that expectFilesAgree replaced.
    const QModelIndex again = catalogue(BarrierCatalogue, DefaultBarrier);
    // Both the time and the text are kept: a rewrite with the same content would leave the text
    // equal and show only in the time. The call throws if the file does not exist.
    const auto modified = std::filesystem::last_write_time(file);
    const std::string text = FileText(file);
    // The refusal is judged by its effects: the row text, the file's content and its time all stay
    // as they were.
    model->setData(again, QString(), Qt::EditRole);
    EXPECT_EQ(again.data().toString(), QStringLiteral("Walls and fences"));
    EXPECT_EQ(FileText(file), text);
    EXPECT_EQ(std::filesystem::last_write_time(file), modified);
}

// Takes one catalogue through every kind of style change. The parts build on each other, and the
// row count runs from 0 to 3 by inserting, to 4 by copying and back to 3 by removing.
TEST_F(StyleModelEditingTest, StyleChangesReachManagerAndFiles)
{
    ASSERT_TRUE(model->addNewCatalog(QStringLiteral("walls.xml"), typeIndex(BarrierCatalogue), QModelIndex()));
    const QString id = QStringLiteral("Barrier_CATALOG");
    const std::string file = styles + "walls.xml";
    // A lambda and not a stored index, since each expectFilesAgree below replaces the tree.
    auto index = [&] { return catalogue(BarrierCatalogue, id); };
    auto& manager = CatalogueManager::GetInstance();

    // Insert: "New <display name>", numbered within one call.
    ASSERT_TRUE(model->insertRows(0, 1, index()));
    // Two rows in one call: the first call used the plain name, so these get the numbers (2) and
    // (3). The second of them must already take the name of the first into account.
    ASSERT_TRUE(model->insertRows(1, 2, index()));
    ASSERT_EQ(model->rowCount(index()), 3);
    // Translated in the same way as the names the model makes, so the comparison does not depend
    // on the language in use.
    const QString displayName = QCoreApplication::translate("SmartCity::APIStyles", BarrierStyle::GetTypeDisplayName());
    EXPECT_EQ(model->index(0, 0, index()).data().toString(), QStringLiteral("New %1").arg(displayName));
    EXPECT_EQ(model->index(1, 0, index()).data().toString(), QStringLiteral("New %1 (2)").arg(displayName));
    EXPECT_EQ(model->index(2, 0, index()).data().toString(), QStringLiteral("New %1 (3)").arg(displayName));
    // The row count above proves only the tree; this proves that the manager's catalogue received
    // the styles as well.
    EXPECT_EQ(manager.findCatalog<BarrierStyle>(id.toStdWString())->styles.size(), 3u);
    expectFilesAgree();

    // Rows outside 0..rowCount are refused before the manager or the file.
    {
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        const std::string text = FileText(file);
        EXPECT_FALSE(model->insertRows(-1, 1, index()));
        // With three rows, row 3 would still be allowed, as appending. Row 4 would leave a gap and
        // is refused.
        EXPECT_FALSE(model->insertRows(4, 1, index()));
        EXPECT_EQ(model->rowCount(index()), 3);
        EXPECT_EQ(manager.findCatalog<BarrierStyle>(id.toStdWString())->styles.size(), 3u);
        EXPECT_EQ(FileText(file), text);
        EXPECT_EQ(ErrorsWith(log, "could not add style -- row "), 2);
        // Inserting no rows counts as success, even though nothing changes.
        EXPECT_TRUE(model->insertRows(0, 0, index()));
    }

    // A copy whose reference id the catalogue holds without a row for it.
    {
        // Added to the manager directly, past the model, so the catalogue holds a style that no
        // row shows.
        auto* hidden = new BarrierStyle(L"Barrier", L"Hidden");
        hidden->setID(L"Hidden");
        manager.addStyle(id.toStdWString(), hidden);
        // addExistingStyle belongs to the typed item, not to the model's interface, so the item is
        // fetched by a cast. The pointer is good only until the tree is next rebuilt.
        auto* item = dynamic_cast<zyl::CatalogueItem<BarrierStyle>*>(model->itemFromIndex(index()));
        ASSERT_NE(item, nullptr);
        // Same id as the hidden style. A clash with a style that has a row leads to a numbered id,
        // as the next block shows; a clash with one that has no row leads to a refusal.
        BarrierStyle given(L"Barrier", L"Given");
        given.setID(L"Hidden");
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        EXPECT_FALSE(item->addExistingStyle(&given, 0));
        EXPECT_EQ(ErrorsWith(log, "already assigned in this referenced catalog (styleRefId: Barrier_CATALOG:Hidden)"),
                  1);
        EXPECT_EQ(model->rowCount(index()), 3);
        EXPECT_EQ(given.name, L"Given"); // the given style is not changed
        // Takes the hidden style out again. Left in, it could turn up as an extra row after a
        // later reload and make expectFilesAgree fail.
        manager.removeStyle(manager.resolve<BarrierStyle>(L"Barrier_CATALOG:Hidden"));
    }
    // A copy of a shown style gets a numbered id and name.
    {
        auto* item = dynamic_cast<zyl::CatalogueItem<BarrierStyle>*>(model->itemFromIndex(index()));
        // The qualified call goes past the item's own data() to the value stored in the base
        // class, which is a plain pointer to the held style. Read through the model, the same role
        // gives a shared pointer to a copy.
        const auto* first = qvariant_cast<const BarrierStyle*>(item->child(0, 0)->QStandardItem::data(zyl::ObjectRole));
        ASSERT_NE(first, nullptr);
        // The first free numbered variant of the id (the rows are in id
        // order after the reload, so row 0 holds an id without a number).
        QStringList taken;
        for (int s = 0; s < model->rowCount(index()); ++s)
            taken << model->index(s, 0, index()).data(zyl::IdRole).toString();
        // Suppose the rows hold X, X (2) and X (3) and row 0 is X: the loop tries (2), (3) and (4)
        // and stops at "X (4)". The empty string only makes sure that the body runs at least once.
        QString expected;
        for (int n = 2; expected.isEmpty() || taken.contains(expected); ++n)
            expected = QStringLiteral("%1 (%2)").arg(QString::fromStdWString(first->id)).arg(n);
        // Row 3 equals the row count, so the copy is appended and can be read back at that row.
        ASSERT_TRUE(item->addExistingStyle(first, 3));
        const QModelIndex copy = model->index(3, 0, index());
        EXPECT_EQ(copy.data(zyl::IdRole).toString(), expected);
        // The name is numbered by the names in use, and the plain one, (2) and (3) are taken.
        EXPECT_EQ(copy.data().toString(), QStringLiteral("New %1 (4)").arg(displayName));
        expectFilesAgree();
    }

    // Rename through setData; to an empty text nothing happens.
    const QModelIndex firstStyle = model->index(0, 0, index());
    const QString styleId = firstStyle.data(zyl::IdRole).toString();
    // Kept as text and resolved anew each time, because a reload replaces the style objects and a
    // stored pointer would dangle. It stays right after a rename, since that changes the name and
    // not the id.
    const std::wstring refId = (id + QLatin1Char(':') + styleId).toStdWString();
    ASSERT_TRUE(model->setData(firstStyle, QStringLiteral("Garden wall"), Qt::EditRole));
    EXPECT_EQ(manager.resolve<BarrierStyle>(refId)->name, L"Garden wall");
    EXPECT_EQ(model->index(0, 0, index()).data().toString(), QStringLiteral("Garden wall"));
    expectFilesAgree();
    {
        const std::string text = FileText(file);
        model->setData(model->index(0, 0, index()), QString(), Qt::EditRole);
        EXPECT_EQ(manager.resolve<BarrierStyle>(refId)->name, L"Garden wall");
        EXPECT_EQ(FileText(file), text);
    }

    // Replace by a style of the same type, then one of another type.
    {
        // A copy of the held style, so it starts with the same id and the edits below do not touch
        // the catalogue until setData passes it on.
        auto replacement = std::make_shared<BarrierStyle>(*manager.resolve<BarrierStyle>(refId));
        replacement->height = 7.5;
        replacement->name = L"High wall";
        const QModelIndex at = model->styleIndex(BarrierCatalogue, id, styleId);
        // The variant holds a pointer to the base class, which says nothing about the concrete
        // type. The material further down travels in the same form, so the type check has to look
        // at the object itself.
        model->setData(at, QVariant::fromValue(SP<StyleBase>(replacement)), zyl::SharedStyleRole);
        EXPECT_EQ(manager.resolve<BarrierStyle>(refId)->height, 7.5);
        // Replacing does not rebuild the tree, so the same index shows the new name at once.
        EXPECT_EQ(at.data().toString(), QStringLiteral("High wall"));
        EXPECT_EQ(at.data(zyl::IdRole).toString(), styleId); // the id stays
        expectFilesAgree();

        zyltest::LogCapture log(zyl::LogLevel::Warn);
        const std::string text = FileText(file);
        auto material = std::make_shared<Material>(L"Material", L"Brick");
        const QModelIndex again = model->styleIndex(BarrierCatalogue, id, styleId);
        model->setData(again, QVariant::fromValue(SP<StyleBase>(material)), zyl::SharedStyleRole);
        EXPECT_EQ(ErrorsWith(log, "replace a style by a style of another type"), 1);
        // After the refusal the earlier replacement is still in force, in the manager and in the
        // row.
        EXPECT_EQ(manager.resolve<BarrierStyle>(refId)->height, 7.5);
        EXPECT_EQ(again.data().toString(), QStringLiteral("High wall"));
        EXPECT_EQ(FileText(file), text);
        // A plain pointer under ObjectRole is no replacement either.
        model->setData(again, QVariant::fromValue(manager.resolve<BarrierStyle>(refId)), zyl::ObjectRole);
        // Compares with the text taken before the material was tried, so neither of the two
        // refused calls wrote the file.
        EXPECT_EQ(FileText(file), text);
    }

    // Remove one: the wrapper hears first, while the style is alive.
    {
        const QModelIndex second = model->index(1, 0, index());
        const QString secondId = second.data(zyl::IdRole).toString();
        // Drops what earlier steps recorded, so the size of 1 below concerns this removal alone.
        wrapper.invalidated.clear();
        ASSERT_TRUE(model->removeRows(1, 1, index()));
        ASSERT_EQ(wrapper.invalidated.size(), 1u);
        EXPECT_EQ(wrapper.invalidated[0].first, (id + QLatin1Char(':') + secondId).toStdWString());
        EXPECT_TRUE(wrapper.invalidated[0].second);
        EXPECT_EQ(model->rowCount(index()), 3);
        // Looked up by id and not by row, because the following rows have moved up by one.
        EXPECT_FALSE(model->styleIndex(BarrierCatalogue, id, secondId).isValid());
        EXPECT_EQ(manager.resolve<BarrierStyle>((id + QLatin1Char(':') + secondId).toStdWString()), nullptr);
        // The closing quote matters: ids differ only in their number, and without it the search
        // for an id X would also hit "X (2)", which may still be in the file.
        EXPECT_EQ(FileText(file).find(secondId.toStdString() + "\""), std::string::npos);
        expectFilesAgree();
    }
}

// A removal of several rows is not all or nothing: it goes on after a failure, keeps the row that
// failed and returns false at the end.
TEST_F(StyleModelEditingTest, RemovingSeveralPassesOverTheOneThatFails)
{
    // Four styles; the second's row names a style the manager lacks.
    ASSERT_TRUE(model->addNewCatalog(QStringLiteral("walls.xml"), typeIndex(BarrierCatalogue), QModelIndex()));
    const QString id = QStringLiteral("Barrier_CATALOG");
    auto index = [&] { return catalogue(BarrierCatalogue, id); };
    ASSERT_TRUE(model->insertRows(0, 4, index()));
    std::vector<QString> ids;
    for (int s = 0; s < 4; ++s)
        ids.push_back(model->index(s, 0, index()).data(zyl::IdRole).toString());
    // The qualified call writes straight into the item's stored data, past its own setData, so
    // only the row changes and the manager and the file know nothing of it.
    model->itemFromIndex(model->index(1, 0, index()))->QStandardItem::setData(QStringLiteral("Ghost"), zyl::IdRole);

    zyltest::LogCapture log(zyl::LogLevel::Warn);
    // Covers rows 0 to 2. The second fails because of its changed id, and the fourth lies outside
    // the range.
    EXPECT_FALSE(model->removeRows(0, 3, index()));
    EXPECT_EQ(ErrorsWith(log, "not found in this referenced catalog (styleRefId: Barrier_CATALOG:Ghost, catalogId: "
                              "Barrier_CATALOG)"),
              1);
    // Rows 0 and 2 went; the ghost and the fourth stay.
    ASSERT_EQ(model->rowCount(index()), 2);
    EXPECT_EQ(model->index(0, 0, index()).data(zyl::IdRole).toString(), QStringLiteral("Ghost"));
    EXPECT_EQ(model->index(1, 0, index()).data(zyl::IdRole).toString(), ids[3]);
    const auto* held = CatalogueManager::GetInstance().findCatalog<BarrierStyle>(id.toStdWString());
    EXPECT_EQ(held->styles.size(), 2u); // ids[1] and ids[3]
    // Removal goes by the id that the row holds. The row said "Ghost", so the real style behind it
    // was never touched.
    EXPECT_NE(held->find((id + QLatin1Char(':') + ids[1]).toStdWString()), nullptr);

    // Row checks and the messages of removeExistingStyle.
    auto* item = dynamic_cast<zyl::CatalogueItem<BarrierStyle>*>(model->itemFromIndex(index()));
    EXPECT_FALSE(model->removeRows(-1, 1, index()));
    // One past the last row: inserting accepts such a row, removing does not, because there is
    // nothing there to remove.
    EXPECT_FALSE(model->removeRows(2, 1, index()));
    EXPECT_TRUE(model->removeRows(0, 0, index()));
    EXPECT_FALSE(item->removeExistingStyle(QString()));
    EXPECT_EQ(ErrorsWith(log, "given style id is empty."), 1);
    // The argument is a full reference of catalogue and style id. Only the case of the first
    // letter is wrong, which is enough to make it a foreign catalogue.
    EXPECT_FALSE(item->removeExistingStyle(QStringLiteral("barrier_CATALOG:%1").arg(ids[3])));
    EXPECT_EQ(ErrorsWith(log, "not part of this referenced catalog (styleRefId: barrier_CATALOG:"), 1);
    EXPECT_EQ(model->rowCount(index()), 2);
    // With the row naming its style again, tree and files agree.
    model->itemFromIndex(model->index(0, 0, index()))->QStandardItem::setData(ids[1], zyl::IdRole);
    // Without setting the id back, the snapshot before the reload would show "Ghost" and the one
    // after it the real id.
    expectFilesAgree();
}

TEST_F(StyleModelEditingTest, RemovingCataloguesPassesOverFailuresAndSavesTheCollection)
{
    // Used up to the end, since nothing reloads the tree before the last step and the type row
    // itself is not removed.
    const QModelIndex type = typeIndex(BarrierCatalogue);
    // These become rows 1 to 3 with the ids "Barrier_CATALOG", "Barrier_CATALOG (2)" and
    // "Barrier_CATALOG (3)".
    for (const char* path : {"a.xml", "b.xml", "c.xml"})
        ASSERT_TRUE(model->addNewCatalog(QString::fromLatin1(path), type, QModelIndex()));
    ASSERT_EQ(model->rowCount(type), 4); // DefaultBarrier and three new ones
    // The row of "Barrier_CATALOG (2)" names a catalogue the manager lacks.
    model->itemFromIndex(model->index(2, 0, type))->QStandardItem::setData(QStringLiteral("Ghost"), zyl::IdRole);

    zyltest::LogCapture log(zyl::LogLevel::Warn);
    // The catalogues of a.xml and c.xml go, while the row of b.xml fails and is passed over. The
    // collection must be saved all the same, or it would go on listing the two that are gone.
    EXPECT_FALSE(model->removeRows(1, 3, type));
    EXPECT_EQ(ErrorsWith(log, "not found in the current catalog collection (catalogId: Ghost"), 1);
    ASSERT_EQ(model->rowCount(type), 2);
    EXPECT_EQ(model->index(0, 0, type).data(zyl::IdRole).toString(), DefaultBarrier);
    EXPECT_EQ(model->index(1, 0, type).data(zyl::IdRole).toString(), QStringLiteral("Ghost"));
    const std::string collection = collectionText();
    EXPECT_EQ(collection.find("path=\"a.xml\""), std::string::npos);
    EXPECT_NE(collection.find("path=\"b.xml\""), std::string::npos); // the one that stayed in the manager
    EXPECT_EQ(collection.find("path=\"c.xml\""), std::string::npos);
    // The catalogue files stay where they are.
    EXPECT_TRUE(std::filesystem::exists(styles + "a.xml"));

    EXPECT_FALSE(model->removeRows(2, 1, type));
    EXPECT_FALSE(model->removeRows(-1, 1, type));
    EXPECT_TRUE(model->removeRows(0, 0, type));
    auto* typeItem = dynamic_cast<zyl::ACatalogueTypeItem*>(model->itemFromIndex(type));
    EXPECT_FALSE(typeItem->removeCatalog(QString()));
    EXPECT_EQ(ErrorsWith(log, "given catalog id is empty."), 1);

    // Remove the default catalogue for good: a reload no longer has it.
    ASSERT_TRUE(model->removeRows(0, 1, type));
    // Forced, because an init with the same city that is already loaded would neither rebuild nor
    // read anything.
    model->init(city, true);
    EXPECT_FALSE(model->catalogExists(BarrierCatalogue, DefaultBarrier));
    // "Ghost" stood only in the row, so b.xml comes back from disk under its real id.
    EXPECT_TRUE(model->catalogExists(BarrierCatalogue, QStringLiteral("Barrier_CATALOG (2)")));
}

TEST_F(StyleModelEditingTest, ViewsAndProxiesStayConsistentWhileRowsGo)
{
    // A sorting proxy keeps its own map of the source rows, so wrong or badly timed removal
    // signals would leave that map out of step.
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(model.get());
    proxy.setSortRole(Qt::DisplayRole);
    proxy.sort(0);
    // In Fatal mode the first broken rule of the item model contract ends the run. One tester
    // watches the model and the other the proxy on top of it.
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A view reads every row's preview and tooltip while rows go.
    int reads = 0;
    // The styles and catalogues of the rows that go are still the
    // manager's while the rows go.
    int alive = 0, gone = 0;
    // This signal comes before the rows go, so their indexes can still be read. A style found
    // missing here would mean that the manager had dropped it before the row.
    QObject::connect(
        model.get(), &QAbstractItemModel::rowsAboutToBeRemoved, [&](const QModelIndex& parent, int first, int last) {
            for (int r = first; r <= last; ++r) {
                const QModelIndex row = model->index(r, 0, parent);
                const std::wstring id = row.data(zyl::IdRole).toString().toStdWString();
                // A style needs the full reference, put together from its parent's id and its own;
                // a catalogue is found by its id alone.
                const bool held = model->isStyleIndex(row)
                                      ? CatalogueManager::GetInstance().resolve<Material>(
                                            parent.data(zyl::IdRole).toString().toStdWString() + L":" + id) != nullptr
                                      : CatalogueManager::GetInstance().findCatalog<Material>(id) != nullptr;
                (held ? alive : gone) += 1;
            }
        });
    // Reads all rows under the parent, including those about to go, in the way a repainting view
    // might.
    QObject::connect(model.get(), &QAbstractItemModel::rowsAboutToBeRemoved, [&](const QModelIndex& parent, int, int) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex row = model->index(r, 0, parent);
            reads += row.data(Qt::DecorationRole).isValid() ? 1 : 0;
            reads += row.data(Qt::ToolTipRole).toString().isEmpty() ? 0 : 1;
        }
    });
    // After the removal, the rows that remain must still lead to living styles.
    QObject::connect(model.get(), &QAbstractItemModel::rowsRemoved, [&](const QModelIndex& parent, int, int) {
        for (int r = 0; r < model->rowCount(parent); ++r)
            reads += model->index(r, 0, parent).data(Qt::ToolTipRole).toString().isEmpty() ? 0 : 1;
    });

    const QModelIndex materials = catalogue(MaterialCatalogue, QStringLiteral("DefaultMaterial"));
    ASSERT_TRUE(materials.isValid());
    const int rows = model->rowCount(materials);
    // With at least five rows, two or more are left after three have been removed, so there are
    // rows on both sides of the gap.
    ASSERT_GT(rows, 4);
    ASSERT_TRUE(model->removeRows(1, 3, materials));
    EXPECT_EQ(model->rowCount(materials), rows - 3);
    EXPECT_GT(reads, 0);
    // Gives the type a second catalogue, so the next call removes two at once and leaves the type
    // empty.
    ASSERT_TRUE(model->addNewCatalog(QStringLiteral("copy.xml"), typeIndex(MaterialCatalogue), materials));
    ASSERT_TRUE(model->removeRows(0, 2, typeIndex(MaterialCatalogue)));
    EXPECT_EQ(model->rowCount(typeIndex(MaterialCatalogue)), 0);
    EXPECT_EQ(proxy.rowCount(proxy.mapFromSource(typeIndex(MaterialCatalogue))), 0);
    EXPECT_EQ(alive, 5); // three styles, two catalogues
    // One style or catalogue deleted ahead of its row would make this 1.
    EXPECT_EQ(gone, 0);
    expectFilesAgree();
}

TEST_F(StyleModelEditingTest, ReplacingAStyleAsksForAFreshPreview)
{
    const QModelIndex wall = model->index(0, 0, catalogue(BarrierCatalogue, DefaultBarrier));
    ASSERT_TRUE(model->isStyleIndex(wall));
    // Read only for its side effect: the wrapper records each preview request as a pair, whose
    // second part says whether a fresh picture is wanted.
    wall.data(Qt::DecorationRole);
    ASSERT_FALSE(wrapper.previews.empty());
    EXPECT_FALSE(wrapper.previews.back().second);

    // Through the model this role gives a shared pointer to a copy, so the height can be changed
    // without touching the held style.
    auto copy = qvariant_cast<SP<BarrierStyle>>(wall.data(zyl::ObjectRole));
    ASSERT_TRUE(copy);
    copy->height += 1.0;
    // A shared pointer of the row's own type counts as a replacement under ObjectRole, unlike the
    // plain pointer tried in the test above.
    model->setData(wall, QVariant::fromValue(copy), zyl::ObjectRole);
    model->index(0, 0, catalogue(BarrierCatalogue, DefaultBarrier)).data(Qt::DecorationRole);
    // The replacement asks for a fresh preview just once: the first read uses the request up, and
    // the second one below is back to false.
    EXPECT_TRUE(wrapper.previews.back().second);
    model->index(0, 0, catalogue(BarrierCatalogue, DefaultBarrier)).data(Qt::DecorationRole);
    EXPECT_FALSE(wrapper.previews.back().second);

    // A rename keeps the request as it was.
    model->setData(model->index(0, 0, catalogue(BarrierCatalogue, DefaultBarrier)), QStringLiteral("Renamed"),
                   Qt::EditRole);
    model->index(0, 0, catalogue(BarrierCatalogue, DefaultBarrier)).data(Qt::DecorationRole);
    EXPECT_FALSE(wrapper.previews.back().second);
}

} // namespace
