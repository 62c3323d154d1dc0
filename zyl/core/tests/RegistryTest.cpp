/*
 * Exercises the pointer registry in its untyped and typed forms, the list of shutdown actions and
 * the dynamic library loader. The registry tests read contents back through a collecting sink,
 * whose return value decides whether the enumeration goes on. The shutdown list is reached through
 * static calls, so its state outlives a single test: the first of its tests drains it before
 * starting, and each one makes sure that its own actions have run before it ends. The loader tests
 * open the system math library and compare logged messages word for word.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DynamicLib.h"
#include "LogCapture.h"
#include "Registry.h"
#include "RegistryImpl.h"
#include "ShutdownRegistry.h"

using zyltest::LogCapture;

namespace {

// The collected copies share ownership, so entries stay alive as long as this sink holds them. The
// item is stored before the limit is compared: with stopAfter 1 the first call makes the size 1, 1
// < 1 is false, and the enumeration is asked to stop. A limit of 0 would therefore still collect
// one item.
template <typename T>
class CollectRegistered : public zyl::IEnumerate<std::shared_ptr<T>> {
public:
    explicit CollectRegistered(size_t stopAfter = SIZE_MAX) : m_stopAfter(stopAfter) {}
    bool operator()(const std::shared_ptr<T>& item) override
    {
        items.push_back(item);
        return items.size() < m_stopAfter;
    }
    std::vector<std::shared_ptr<T>> items;

private:
    size_t m_stopAfter;
};

struct Provider {
    explicit Provider(int id) : id(id) {}
    int id;
};

} // namespace

// --- RegistryImpl

TEST(RegistryImpl, SamePointerRegistersOnce)
{
    zyl::RegistryImpl registry;
    auto p = std::make_shared<int>(1);
    std::shared_ptr<void> sameOwner = p; // shares ownership with p
    EXPECT_TRUE(registry.Register(p));
    EXPECT_FALSE(registry.Register(sameOwner));
    CollectRegistered<void> all;
    registry.GetRegistered(all);
    ASSERT_EQ(all.items.size(), 1u);
    EXPECT_EQ(all.items[0].get(), p.get());
}

// Identity in the registry follows ownership, not the address: a and b point to the same int but
// have separate control blocks, so removing a must leave b in place.
TEST(RegistryImpl, SeparatelyOwnedPointersToOneObjectAreTwoEntries)
{
    zyl::RegistryImpl registry;
    int object = 7;
    // The object lives on the stack, so the deleters do nothing; a default deleter would call
    // delete on it.
    std::shared_ptr<void> a(&object, [](void*) {});
    std::shared_ptr<void> b(&object, [](void*) {});
    EXPECT_TRUE(registry.Register(a));
    EXPECT_TRUE(registry.Register(b));
    CollectRegistered<void> all;
    registry.GetRegistered(all);
    EXPECT_EQ(all.items.size(), 2u);
    EXPECT_TRUE(registry.Unregister(a));
    EXPECT_TRUE(registry.IsRegistered(b));
    EXPECT_FALSE(registry.IsRegistered(a));
}

TEST(RegistryImpl, EmptyAfterRegisterAndUnregister)
{
    zyl::RegistryImpl registry;
    EXPECT_TRUE(registry.IsEmpty());
    auto p = std::make_shared<int>(1);
    registry.Register(p);
    EXPECT_FALSE(registry.IsEmpty());
    EXPECT_TRUE(registry.Unregister(p));
    EXPECT_TRUE(registry.IsEmpty());
    // A second removal finds nothing and has to report false.
    EXPECT_FALSE(registry.Unregister(p));
}

TEST(RegistryImpl, RefusesEmptyPointer)
{
    zyl::RegistryImpl registry;
    EXPECT_FALSE(registry.Register(std::shared_ptr<void>()));
    EXPECT_TRUE(registry.IsEmpty());
}

TEST(RegistryImpl, KeepsEntriesAliveUntilUnregistered)
{
    zyl::RegistryImpl registry;
    auto p = std::make_shared<int>(5);
    std::weak_ptr<int> watch = p;
    registry.Register(p);
    // From here the registry's copy is the sole owner, so an unexpired watch proves that the
    // registry holds a strong reference.
    p.reset();
    EXPECT_FALSE(watch.expired());
    CollectRegistered<void> all;
    registry.GetRegistered(all);
    ASSERT_EQ(all.items.size(), 1u);
    registry.Unregister(all.items[0]);
    // The collected copy is still an owner after Unregister; without this clear the object would
    // live on and the next check would fail.
    all.items.clear();
    EXPECT_TRUE(watch.expired());
}

TEST(RegistryImpl, SinkStoppingAtFirstEntryIsCalledOnce)
{
    zyl::RegistryImpl registry;
    for (int i = 0; i < 3; ++i)
        registry.Register(std::make_shared<int>(i));
    CollectRegistered<void> first(1);
    registry.GetRegistered(first);
    EXPECT_EQ(first.items.size(), 1u);
}

// Four threads add 250 entries each, 1000 in all. Equal numbers do not count as duplicates, since
// every make_shared creates a new owner. All threads are joined before the contents are read,
// which also keeps the captured registry reference valid.
TEST(RegistryImpl, ConcurrentRegistrationsAllArrive)
{
    zyl::RegistryImpl registry;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&registry] {
            for (int i = 0; i < 250; ++i)
                registry.Register(std::make_shared<int>(i));
        });
    }
    for (auto& t : threads)
        t.join();
    CollectRegistered<void> all;
    registry.GetRegistered(all);
    EXPECT_EQ(all.items.size(), 1000u);
}

// --- Registry<T>

TEST(Registry, TypedEntriesAndStop)
{
    zyl::Registry<Provider> registry;
    std::vector<std::shared_ptr<Provider>> providers;
    for (int i = 0; i < 3; ++i) {
        providers.push_back(std::make_shared<Provider>(i));
        EXPECT_TRUE(registry.Register(providers.back()));
    }
    EXPECT_FALSE(registry.Register(providers[1]));
    EXPECT_TRUE(registry.IsRegistered(providers[2]));

    CollectRegistered<Provider> all;
    registry.GetRegistered(all);
    ASSERT_EQ(all.items.size(), 3u);
    std::vector<int> ids;
    for (const auto& p : all.items)
        ids.push_back(p->id);
    // Sorting keeps the test independent of the order in which entries are enumerated.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));

    CollectRegistered<Provider> first(1);
    registry.GetRegistered(first);
    EXPECT_EQ(first.items.size(), 1u);
}

TEST(Registry, SinkMayUseTheRegistry)
{
    zyl::Registry<Provider> registry;
    for (int i = 0; i < 3; ++i)
        registry.Register(std::make_shared<Provider>(i));

    // Unregisters every entry it is shown: would deadlock under the lock.
    class Remover : public zyl::IEnumerate<std::shared_ptr<Provider>> {
    public:
        explicit Remover(zyl::Registry<Provider>& r) : registry(r) {}
        bool operator()(const std::shared_ptr<Provider>& p) override
        {
            // Counting successful removals shows that each of the three entries was presented
            // while still registered, so removing one during the enumeration neither skips nor
            // repeats the others.
            removed += registry.Unregister(p) ? 1 : 0;
            return true;
        }
        zyl::Registry<Provider>& registry;
        int removed = 0;
    } remover(registry);
    registry.GetRegistered(remover);
    EXPECT_EQ(remover.removed, 3);
    EXPECT_TRUE(registry.IsEmpty());
}

// --- ShutdownRegistry

namespace {
// Plain function pointers cannot capture anything, so the two actions below record their runs
// here. The test clears it before use.
std::vector<std::string> g_ran;
void firstAction()
{
    g_ran.push_back("first");
}
void secondAction()
{
    g_ran.push_back("second");
}
} // namespace

TEST(ShutdownRegistry, ActionsRunOnceInRegistrationOrder)
{
    zyl::ShutdownRegistry::CallActions(); // whatever earlier code left
    g_ran.clear();
    zyl::ShutdownRegistry::Register(&firstAction);
    zyl::ShutdownRegistry::Register(&secondAction);
    EXPECT_TRUE(g_ran.empty());
    zyl::ShutdownRegistry::CallActions();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"first", "second"}));
    // The first call must have emptied the list; if the actions were kept, the size would grow to
    // 4.
    zyl::ShutdownRegistry::CallActions();
    EXPECT_EQ(g_ran.size(), 2u);
}

// The action is tied to the last release of the returned pointer. CallActions gives up the list's
// share, but held still owns the wrapper, so runs stays 0 until the reset makes it 1.
TEST(ShutdownRegistry, HeldWrapperRunsWhenOwnerReleasesIt)
{
    int runs = 0;
    std::shared_ptr<void> held = zyl::ShutdownRegistry::Register([&runs] { ++runs; });
    zyl::ShutdownRegistry::CallActions();
    EXPECT_EQ(runs, 0);
    held.reset();
    EXPECT_EQ(runs, 1);
}

TEST(ShutdownRegistry, ActionMayRegisterAnotherForTheNextRound)
{
    int inner = 0;
    zyl::ShutdownRegistry::Register([&inner] { zyl::ShutdownRegistry::Register([&inner] { ++inner; }); });
    zyl::ShutdownRegistry::CallActions();
    EXPECT_EQ(inner, 0);
    // This round is needed for more than the check: the inner action refers to a local variable
    // and must not stay in the list after the test returns.
    zyl::ShutdownRegistry::CallActions();
    EXPECT_EQ(inner, 1);
}

TEST(ShutdownRegistry, ThrowingActionIsLoggedAndOthersStillRun)
{
    LogCapture capture;
    bool laterRan = false;
    // The throwing action is registered first, so laterRan can become true only if the exception
    // is caught and the round continues.
    zyl::ShutdownRegistry::Register([] { throw std::runtime_error("broken"); });
    zyl::ShutdownRegistry::Register([&laterRan] { laterRan = true; });
    zyl::ShutdownRegistry::CallActions();
    EXPECT_TRUE(laterRan);
    const auto events = capture.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].level, zyl::LogLevel::Error);
}

// --- DynamicLib

TEST(DynamicLib, LoadsLibraryAndFindsSymbol)
{
    void* lib = zyl::DynamicLib::Load(L"libm.so.6");
    ASSERT_NE(lib, nullptr);
    // The symbol arrives as an untyped pointer, so nothing checks this signature; it has to match
    // the library's double cos(double).
    auto cosine = reinterpret_cast<double (*)(double)>(zyl::DynamicLib::GetSymbol(lib, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.5), std::cos(0.5));
    zyl::DynamicLib::Unload(lib);
}

TEST(DynamicLib, FailuresLogAtErrorAndGiveNull)
{
    // The name holds a non-ASCII letter to test the conversion for the log: U+00F6 must appear
    // there as the two UTF-8 bytes C3 B6.
    const std::wstring missing = L"/nonexistent/libn\u00f6thing.so";
    struct Row {
        std::function<void*()> call;
        std::string message;
    };
    void* libm = zyl::DynamicLib::Load(L"libm.so.6");
    ASSERT_NE(libm, nullptr);
    const Row rows[] = {
        {[&] { return zyl::DynamicLib::Load(missing.c_str()); },
         "Failed to load library: /nonexistent/libn\xc3\xb6thing.so"},
        {[] { return zyl::DynamicLib::Load(nullptr); }, "Failed to load library: "},
        {[&] { return zyl::DynamicLib::GetSymbol(libm, "no_such_symbol_here"); },
         "Failed to find symbol: no_such_symbol_here"},
        {[] { return zyl::DynamicLib::GetSymbol(nullptr, "cos"); }, "Failed to find symbol: cos"},
    };
    for (const Row& row : rows) {
        // A fresh capture for each row lets the test demand exactly one event per failing call.
        LogCapture capture;
        EXPECT_EQ(row.call(), nullptr) << row.message;
        const auto events = capture.events();
        ASSERT_EQ(events.size(), 1u) << row.message;
        EXPECT_EQ(events[0].level, zyl::LogLevel::Error);
        EXPECT_EQ(events[0].message, row.message);
    }
    zyl::DynamicLib::Unload(libm);
    zyl::DynamicLib::Unload(nullptr);
}
