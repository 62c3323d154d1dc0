// The shared resource stores: reference counts, byte totals, warnings, and
// one store used by a loader thread and a drawing thread at once.
#include "SharedResourceManager.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "LogCapture.h"

using Store = zyl::SharedResourceManager<std::wstring, std::shared_ptr<int>>;

TEST(SharedResourceManager, AddTwiceCountsTheSizeOnce)
{
    Store store;
    auto one = std::make_shared<int>(1);
    store.add(L"a", one, 100);
    store.add(L"a", std::make_shared<int>(2), 100);
    EXPECT_EQ(store.size(), 1u);
    EXPECT_EQ(store.refCount(L"a"), 2);
    EXPECT_EQ(store.totalByteSize(), 100);
    std::shared_ptr<int> out;
    EXPECT_TRUE(store.lookup(out, L"a"));
    EXPECT_EQ(out, one) << "the first resource stays";
    EXPECT_EQ(store.refCount(L"a"), 2) << "lookup takes no reference";
}

TEST(SharedResourceManager, VaryingSizeWarnsAndKeepsTheFirst)
{
    Store store;
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    store.add(L"a", std::make_shared<int>(1), 100);
    store.add(L"a", std::make_shared<int>(1), 120);
    EXPECT_TRUE(log.contains("byteSize must not vary for the same ResourceID"));
    EXPECT_EQ(store.refCount(L"a"), 2);
    EXPECT_EQ(store.totalByteSize(), 100);
    store.release(L"a");
    EXPECT_EQ(store.totalByteSize(), 100);
    store.release(L"a");
    EXPECT_EQ(store.totalByteSize(), 0);
    EXPECT_EQ(store.size(), 0u);
}

TEST(SharedResourceManager, UnknownKeys)
{
    Store store;
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    store.release(L"x");
    EXPECT_TRUE(log.contains("tried do release a ref to a non-existing resource."));
    auto keep = std::make_shared<int>(7);
    std::shared_ptr<int> out = keep;
    EXPECT_FALSE(store.acquire(out, L"x"));
    EXPECT_EQ(out, keep) << "out untouched";
    store.add(L"x", std::make_shared<int>(3), 8);
    EXPECT_TRUE(store.acquire(out, L"x"));
    EXPECT_EQ(*out, 3);
    EXPECT_EQ(store.refCount(L"x"), 2);
}

TEST(SharedResourceManager, LoaderAndDrawingThreadsShareOneStore)
{
    // The loader thread looks textures up while the drawing thread adds and
    // releases them; resources handed out stay alive with their holder, and
    // the books balance at the end.
    Store store;
    // One texture that stays for the whole run.
    store.add(L"0", std::make_shared<int>(0), 10);
    std::atomic<bool> stop{false};
    std::atomic<int> found{0};
    std::thread loader([&] {
        while (!stop) {
            for (int k = 0; k < 16; ++k) {
                std::shared_ptr<int> out;
                if (store.lookup(out, std::to_wstring(k))) {
                    ASSERT_TRUE(out);
                    EXPECT_EQ(*out, k);
                    ++found;
                }
            }
        }
    });
    for (int round = 0; round < 2000; ++round) {
        const int k = round % 16;
        store.add(std::to_wstring(k), std::make_shared<int>(k), uint32_t(10 + k));
        std::shared_ptr<int> held;
        ASSERT_TRUE(store.acquire(held, std::to_wstring(k)));
        store.release(std::to_wstring(k));
        store.release(std::to_wstring(k));
        EXPECT_EQ(*held, k);
    }
    while (found == 0)
        std::this_thread::yield();
    stop = true;
    loader.join();
    store.release(L"0");
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.totalByteSize(), 0);
}
