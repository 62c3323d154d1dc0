// Object model: interned names, counting, interface queries, the class
// factory and the error handler. No OpenGL.

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AObject.h"
#include "ATarget.h"
#include "AutoPtr.h"
#include "ClassFactory.h"
#include "IErrorHandler.h"
#include "ObjModel.h"
#include "RasterizerStates.h"
#include "SharedMatrix.h"

using namespace Grafo::Objects;

namespace {

// A counted object that reports its own destruction and carries a value by which a clone can be
// recognised.
class Probe : public AObject {
public:
    // The flag is borrowed and must outlive the object, since the destructor writes to it.
    explicit Probe(bool* destroyed = nullptr, int value = 0) : m_destroyed(destroyed), value(value) {}
    const Name* ClassName() const override { return Intern(L"Probe"); }
    AObject* GetInterface(const Name* name) override
    {
        // Comparing pointers is enough because equal texts intern to one Name. Names not known
        // here go on to the base class.
        return name == Intern(L"IProbe") || name == ClassName() ? this : AObject::GetInterface(name);
    }
    // The copy keeps the value but not the flag, so the end of a clone is not taken for the end of
    // the original.
    AObject* Clone() const override { return new Probe(nullptr, value); }

    bool* m_destroyed;
    int value;

protected:
    // Protected, so tests cannot delete a Probe directly or put one on the stack; it ends through
    // its reference count.
    ~Probe() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
};

// The vectors belong to the test because the handler is deleted before they are read. Both
// pointers must be set before the handler is installed.
struct Recorder : IErrorHandler {
    std::vector<std::wstring>* kinds;
    std::vector<std::wstring>* messages;
    void HandleError(const wchar_t* kind, const wchar_t* message, const wchar_t*, const wchar_t*) override
    {
        // A std::wstring must not be built from a null pointer, so null is recorded as empty text.
        kinds->push_back(kind ? kind : L"");
        messages->push_back(message ? message : L"");
    }
};

} // namespace

TEST(GrafoNames, EqualTextsGiveOnePointerOnEveryThread)
{
    const Name* a = Intern(L"List of Agents");
    EXPECT_EQ(a, Intern(std::wstring(L"List of Agents")));
    EXPECT_NE(a, Intern(L"list of agents"));
    EXPECT_EQ(a->Text(), L"List of Agents");
    // The cast selects the pointer overload; a null text has no name.
    EXPECT_EQ(Intern(static_cast<const wchar_t*>(nullptr)), nullptr);

    std::vector<std::thread> threads;
    std::vector<std::vector<const Name*>> seen(8);
    // All threads race to intern the same 200 texts. Each appends only to its own vector, and the
    // outer one is sized beforehand, so the test needs no lock.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < 200; ++i)
                seen[t].push_back(Intern(L"name" + std::to_wstring(i)));
        });
    for (auto& t : threads)
        t.join();
    for (int t = 1; t < 8; ++t)
        EXPECT_EQ(seen[t], seen[0]);
}

TEST(GrafoObjects, LastReleaseDestroys)
{
    bool destroyed = false;
    {
        AutoPtr<Probe> a(new Probe(&destroyed));
        EXPECT_EQ(a->RefCount(), 1);
        AutoPtr<Probe> b = a;
        EXPECT_EQ(a->RefCount(), 2);
        // A pointer to the base class shares the same count, which rises to 3.
        AutoPtr<AObject> base(a);
        EXPECT_EQ(a->RefCount(), 3);
        b.reset();
        base = nullptr;
        a = a; // self-assignment keeps the object
        EXPECT_EQ(a->RefCount(), 1);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

TEST(GrafoObjects, CountingIsSafeAcrossThreads)
{
    bool destroyed = false;
    AutoPtr<Probe> p(new Probe(&destroyed));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([p] {
            for (int i = 0; i < 10000; ++i) {
                AutoPtr<Probe> copy = p;
            }
        });
    for (auto& t : threads)
        t.join();
    // The joined threads have given back their references; a lost update among the 80,000 copies
    // would leave another count or destroy the object early.
    EXPECT_EQ(p->RefCount(), 1);
    p.reset();
    EXPECT_TRUE(destroyed);
}

TEST(GrafoObjects, InterfacesAnswerOwnAndBaseNames)
{
    AutoPtr<Probe> p(new Probe);
    EXPECT_EQ(p->GetInterface(Intern(L"IProbe")), p.get());
    EXPECT_EQ(p->GetInterface(Intern(L"AObject")), p.get());
    EXPECT_EQ(p->GetInterface(Intern(L"Other")), nullptr);
    EXPECT_EQ((QueryInterface<Probe>(p.get(), Intern(L"IProbe"))), p.get());
    EXPECT_EQ((QueryInterface<Probe>(static_cast<AObject*>(nullptr), Intern(L"IProbe"))), nullptr);

    // A named rasterizer state answers its own name, its class's and the
    // render state's.
    AutoPtr<Grafo::Devices::FillCullBack> s(new Grafo::Devices::FillCullBack);
    EXPECT_TRUE(s->Answers(Intern(L"FillCullBack")));
    EXPECT_TRUE(s->Answers(Intern(L"ARenderState")));
    EXPECT_FALSE(s->Answers(Intern(L"FillNoCull")));
}

TEST(GrafoClassFactory, MakesObjectsByCloningPrototypes)
{
    ClassFactory factory;
    // The value 7 differs from the default 0, so a created object can be told from a newly
    // constructed one.
    AutoPtr<Probe> prototype(new Probe(nullptr, 7));
    // No name is passed: the object is registered under its ClassName, as the lookups below show.
    EXPECT_TRUE(factory.AddObject(prototype));
    // The refused object has value 0; the 7 read further down shows that it did not displace the
    // first.
    EXPECT_FALSE(factory.AddObject(AutoPtr<AObject>(new Probe))) << "a name is registered once";
    EXPECT_FALSE(factory.AddObject(nullptr));
    EXPECT_TRUE(factory.Contains(Intern(L"Probe")));
    AutoPtr<AObject> made = factory.Create(Intern(L"Probe"));
    ASSERT_TRUE(made);
    EXPECT_NE(made.get(), prototype.get());
    EXPECT_EQ(dynamic_cast<Probe*>(made.get())->value, 7);

    factory.ReplaceObject(Intern(L"Probe"), AutoPtr<AObject>(new Probe(nullptr, 9)));
    // The temporary pointer returned by Create keeps the clone alive until the whole expression
    // has been evaluated.
    EXPECT_EQ(dynamic_cast<Probe*>(factory.Create(Intern(L"Probe")).get())->value, 9);
    EXPECT_TRUE(factory.RemoveObject(Intern(L"Probe")));
    EXPECT_FALSE(factory.RemoveObject(Intern(L"Probe")));
    // Removed and never registered names both give a null pointer.
    EXPECT_FALSE(factory.Create(Intern(L"Probe")));
    EXPECT_FALSE(factory.Create(Intern(L"Unknown")));
}

TEST(GrafoErrorHandler, WarningsReachTheInstalledHandler)
{
    std::vector<std::wstring> kinds, messages;
    Recorder* r = new Recorder;
    r->kinds = &kinds;
    r->messages = &messages;
    // ObjModel takes ownership of r here, so the test does not delete it.
    ObjModel::ErrorHandler(r);
    ObjModel::Warning(L"fail to copy raster");
    ObjModel::Error(L"broken");
    ObjModel::ErrorHandler(nullptr); // back to standard error; deletes r
    ObjModel::Warning(L"not recorded");
    // Two entries, not three: the last warning came after the handler was removed. Asserted
    // because the lines below index the vectors.
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0], L"Warning: ");
    EXPECT_EQ(messages[0], L"fail to copy raster");
    EXPECT_EQ(kinds[1], L"Error: ");
}

TEST(GrafoSharedMatrix, IsIdentityWhenNewAndKeepsAGivenInverse)
{
    AutoPtr<SharedMatrix> m(new SharedMatrix);
    EXPECT_TRUE(ADevMatrix::IsIdentity(m->Matrix()));
    m->SetMatrix(ADevMatrix::Translation(1, 2, 3));
    // With row vectors the translation sits in the fourth row, so moving by (1, 2, 3) gives an
    // inverse whose M41 is -1.
    EXPECT_FLOAT_EQ(m->Inverse().M41, -1);
    // Deliberately not the inverse of the translation: getting it back proves that the given
    // matrix is returned, not a computed one.
    ADevMatrix fake = ADevMatrix::Scaling(2, 2, 2);
    m->SetInverse(fake);
    EXPECT_EQ(m->Inverse(), fake);
    m->SetMatrix(ADevMatrix::Translation(0, 0, 5));
    EXPECT_FLOAT_EQ(m->Inverse().M43, -5) << "a new matrix drops the given inverse";
}
