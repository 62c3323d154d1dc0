// The application's services (AppServices: entries keyed by their own
// type, owned by the application object) and a document's services
// (DocumentServices: made on first use by the registered factory, one per
// document, destroyed with it).
#include "FrameworkTestApp.h"

#include "AppServices.h"
#include "DocumentServices.h"
#include "ZylDocument.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two entries of one signature.
struct Greeting : zyl::AppService<QString(const QString& name)> {};
// Has the same signature as Greeting and differs only in its type, which shows that the type and
// not the signature is the key.
struct Farewell : zyl::AppService<QString(const QString& name)> {};

// What the services below were asked and when they went.
QStringList g_serviceLog;

// A per-document service as a part of the program would declare it, and
// two makings of it (the program's and a test's).
class INotes {
public:
    virtual ~INotes() = default;
    virtual QString kind() const = 0;
    virtual zyl::ZylDocument* document() const = 0;
};

// Logs its making and its end, so that a test can compare the order of both with other services.
// It keeps the document it was made for, which lets a test check what the factory was given.
class ProgramNotes : public INotes {
public:
    explicit ProgramNotes(zyl::ZylDocument& document) : m_document(&document) { g_serviceLog << "notes made"; }
    ~ProgramNotes() override { g_serviceLog << "notes gone"; }
    QString kind() const override { return QStringLiteral("program"); }
    zyl::ZylDocument* document() const override { return m_document; }

private:
    // Not owned. The document owns the service and destroys it, so the pointer does not outlast
    // its target.
    zyl::ZylDocument* m_document;
};

// Told apart from ProgramNotes by its kind. It logs nothing and belongs to no document.
class TestNotes : public INotes {
public:
    QString kind() const override { return QStringLiteral("test"); }
    zyl::ZylDocument* document() const override { return nullptr; }
};

// A second service of the document, made by its default constructor.
class Marks {
public:
    // Takes no document, unlike ProgramNotes, so registering the two covers both ways in which a
    // service can be constructed.
    Marks() { g_serviceLog << "marks made"; }
    ~Marks() { g_serviceLog << "marks gone"; }
};

// Every test gets a new application object, and the log is emptied before that object is made.
class ServicesTest : public fwtest::AppTest {
protected:
    void SetUp() override
    {
        g_serviceLog.clear();
        application = makeApp();
        ASSERT_TRUE(application);
    }
    void TearDown() override { application.reset(); }

    std::unique_ptr<fwtest::TestApplication> application;
};

} // namespace

TEST_F(ServicesTest, AnEntryIsKeyedByItsOwnTypeAndGoesWithTheApplicationObject)
{
    EXPECT_FALSE(zyl::AppServices::Has<Greeting>());
    EXPECT_FALSE(zyl::AppServices::Get<Greeting>()) << "unset: an empty function";
    // Set returns the function that stood there before. For a first entry that is an empty
    // function, which tests as false.
    EXPECT_FALSE(zyl::AppServices::Set<Greeting>([](const QString& name) { return "Hello " + name; }))
        << "nothing was replaced";
    ASSERT_TRUE(zyl::AppServices::Has<Greeting>());
    EXPECT_EQ(zyl::AppServices::Get<Greeting>()("Ada"), QStringLiteral("Hello Ada"));
    EXPECT_FALSE(zyl::AppServices::Has<Farewell>()) << "an entry of the same signature stays apart";

    // The earlier function is returned as a working copy: it still answers "Hello Bo" after the
    // new one has taken its place.
    const Greeting::Function before = zyl::AppServices::Set<Greeting>([](const QString& name) { return "Hi " + name; });
    ASSERT_TRUE(before);
    EXPECT_EQ(before("Bo"), QStringLiteral("Hello Bo")) << "Set gives back the entry it replaced";
    EXPECT_EQ(zyl::AppServices::Get<Greeting>()("Bo"), QStringLiteral("Hi Bo"));

    // The next application object starts without entries.
    application.reset();
    EXPECT_EQ(zyl::AppServices::Instance(), nullptr);
    EXPECT_FALSE(zyl::AppServices::Has<Greeting>()) << "no application object, no entries";
    // Without an application object the call is harmless but has no effect: it returns an empty
    // function, and the entry does not turn up in the next application.
    EXPECT_FALSE(zyl::AppServices::Set<Farewell>([](const QString&) { return QString(); }));
    application = makeApp();
    ASSERT_NE(zyl::AppServices::Instance(), nullptr);
    EXPECT_FALSE(zyl::AppServices::Has<Greeting>());
    EXPECT_FALSE(zyl::AppServices::Has<Farewell>()) << "what was set without an application is not kept";

    zyl::AppServices::Set<Greeting>([](const QString& name) { return name; });
    zyl::AppServices::Set<Greeting>(nullptr);
    EXPECT_FALSE(zyl::AppServices::Has<Greeting>()) << "an empty function unsets the entry";
}

TEST_F(ServicesTest, ATestsEntryReplacesTheProgramsForItsScope)
{
    zyl::AppServices::Set<Greeting>([](const QString& name) { return "program " + name; });
    {
        // The two replacements are nested. They end in reverse order, so the inner one puts the
        // "test" function back first and the outer one then puts back the program's.
        const zyl::AppServices::Replacement<Greeting> replaced([](const QString& name) { return "test " + name; });
        EXPECT_EQ(zyl::AppServices::Get<Greeting>()("run"), QStringLiteral("test run"));
        // A replacement by an empty function hides the entry for the scope, as if it had never
        // been set.
        const zyl::AppServices::Replacement<Greeting> none(nullptr);
        EXPECT_FALSE(zyl::AppServices::Has<Greeting>());
    }
    ASSERT_TRUE(zyl::AppServices::Has<Greeting>());
    EXPECT_EQ(zyl::AppServices::Get<Greeting>()("run"), QStringLiteral("program run")) << "the program's is back";
}

TEST_F(ServicesTest, ADocumentsServiceIsMadeOnFirstUseOncePerDocument)
{
    int made = 0;
    zyl::ZylDocument* madeFor = nullptr;
    // The factory counts its calls and notes its argument through references to the locals above,
    // so it can be used only while this test runs.
    zyl::DocumentServices::Register<INotes>([&](zyl::ZylDocument& document) {
        ++made;
        madeFor = &document;
        return std::make_shared<ProgramNotes>(document);
    });
    auto first = std::make_unique<zyl::ZylDocument>();
    EXPECT_EQ(made, 0) << "nothing is made with the document";
    // FindService only looks and never calls the factory; made is 1, not 2, after the Service call
    // that follows.
    EXPECT_FALSE(first->FindService<INotes>());

    const std::shared_ptr<INotes> notes = first->Service<INotes>();
    ASSERT_TRUE(notes);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(madeFor, first.get()) << "the factory gets the document";
    EXPECT_EQ(notes->document(), first.get());
    EXPECT_EQ(first->Service<INotes>(), notes) << "the same instance on every use";
    EXPECT_EQ(first->FindService<INotes>(), notes);
    EXPECT_EQ(made, 1);

    auto second = std::make_unique<zyl::ZylDocument>();
    const std::shared_ptr<INotes> others = second->Service<INotes>();
    ASSERT_TRUE(others);
    EXPECT_NE(others, notes) << "each document has its own";
    EXPECT_EQ(others->document(), second.get());
    // One making per document: the three requests to the first document account for one, the
    // second document for the other.
    EXPECT_EQ(made, 2);
}

TEST_F(ServicesTest, ADocumentsServicesAreDestroyedWithItNewestFirst)
{
    zyl::DocumentServices::Register<INotes, ProgramNotes>();
    zyl::DocumentServices::Register<Marks, Marks>();
    auto document = std::make_unique<zyl::ZylDocument>();
    // Weak pointers, so that the document is the only owner. A shared pointer held here would keep
    // the service alive past the document, and the order in the log would be lost.
    std::weak_ptr<INotes> notes = document->Service<INotes>();
    std::weak_ptr<Marks> marks = document->Service<Marks>();
    ASSERT_FALSE(notes.expired());
    ASSERT_FALSE(marks.expired());
    EXPECT_EQ(g_serviceLog, QStringList({"notes made", "marks made"}));
    document.reset();
    EXPECT_TRUE(notes.expired());
    EXPECT_TRUE(marks.expired());
    // The notes were made first and go last, so a later service can still use an earlier one while
    // it is being destroyed.
    EXPECT_EQ(g_serviceLog, QStringList({"notes made", "marks made", "marks gone", "notes gone"}));

    // Closing ends them too, and a closed document makes no new one.
    g_serviceLog.clear();
    document = std::make_unique<zyl::ZylDocument>();
    notes = document->Service<INotes>();
    // Closing ends the services although the document object still exists. The factories are still
    // registered at this point, so it is the closed document that refuses to make new ones.
    document->WillBeClosed();
    EXPECT_TRUE(notes.expired());
    EXPECT_FALSE(document->Service<INotes>());
    EXPECT_FALSE(document->Service<Marks>());
    // There is no entry for the marks: this document never made them, and the request after
    // closing did not either.
    EXPECT_EQ(g_serviceLog, QStringList({"notes made", "notes gone"}));
}

TEST_F(ServicesTest, ATestsFactoryIsUsedInPlaceOfTheProgramsForItsScope)
{
    zyl::DocumentServices::Register<INotes, ProgramNotes>();
    {
        // Declared before the document, so the document and its service are gone before the
        // program's factory returns.
        const zyl::DocumentServices::Replacement<INotes> fake(
            [](zyl::ZylDocument&) { return std::make_shared<TestNotes>(); });
        zyl::ZylDocument document;
        const std::shared_ptr<INotes> notes = document.Service<INotes>();
        ASSERT_TRUE(notes);
        EXPECT_EQ(notes->kind(), QStringLiteral("test"));
    }
    // A new document is needed here, since a document keeps the service it has once made.
    zyl::ZylDocument document;
    const std::shared_ptr<INotes> notes = document.Service<INotes>();
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->kind(), QStringLiteral("program")) << "the program's factory is back";
}

TEST_F(ServicesTest, WithoutAFactoryThereIsNoServiceUntilOneIsRegistered)
{
    zyl::ZylDocument document;
    EXPECT_FALSE(document.Service<INotes>());
    // A factory may return null. That result is not remembered, so the same document asks again
    // and gets its notes once a working factory is registered.
    zyl::DocumentServices::Register<INotes>([](zyl::ZylDocument&) { return std::shared_ptr<INotes>(); });
    EXPECT_FALSE(document.Service<INotes>()) << "a factory that makes none";
    zyl::DocumentServices::Register<INotes, ProgramNotes>();
    const std::shared_ptr<INotes> notes = document.Service<INotes>();
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->kind(), QStringLiteral("program"));
}

TEST_F(ServicesTest, AFactoryThatAsksForItsOwnTypeGetsNone)
{
    int made = 0;
    // Starts with a real object, so the null check at the end proves that the inner request ran
    // and returned nothing.
    std::shared_ptr<INotes> inner = std::make_shared<TestNotes>();
    zyl::DocumentServices::Register<INotes>([&](zyl::ZylDocument& document) -> std::shared_ptr<INotes> {
        ++made;
        // Asks for the service that is just being made. Without a guard this would call the
        // factory again and never end.
        inner = document.Service<INotes>();
        return std::make_shared<ProgramNotes>(document);
    });
    zyl::ZylDocument document;
    const std::shared_ptr<INotes> notes = document.Service<INotes>();
    ASSERT_TRUE(notes);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(inner) << "no second making while the first runs";
    // The refused inner request leaves no trace: the finished service is kept and returned as
    // usual.
    EXPECT_EQ(document.Service<INotes>(), notes);
}
