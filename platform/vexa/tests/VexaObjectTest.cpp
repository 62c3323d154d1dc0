// Reference counting, exceptions, node construction, Combine and the
// identifier's parts.

#include "TreeDump.h"
#include "VexaArrayHelper.h"
#include "VexaException.h"
#include "VexaFilter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Counts live instances so that tests can see objects go away.
std::atomic<int> g_live{0};

// The private constructor and destructor keep Probe off the stack, so an instance comes from Make
// and ends through Release. Make hands its one reference to the caller, who must release it.
class Probe : public VexaStringValue {
public:
    static Probe* Make()
    {
        Probe* p = new Probe();
        p->SetString(L"probe");
        return p;
    }

private:
    Probe() { ++g_live; }
    ~Probe() override { --g_live; }
};

} // namespace

TEST(VexaObjects, ATreeHoldsItsOwnReferencesAndFreesThemOnce)
{
    // The counter is shared by the whole program, so it is reset before the first Probe of this
    // test is made.
    g_live = 0;
    Probe* value = Probe::Make();
    VexaIdentifier* name = VexaIdentifier::Create(L"Name");
    VexaComparisonCondition* condition = VexaComparisonCondition::Create(name, VexaComparisonOperations_EqualTo, value);
    // One reference belongs to this test and one to the condition.
    EXPECT_EQ(value->GetRefCount(), 2);
    // The same condition serves as both operands, and each operand takes a reference of its own: 1
    // for the test + 2 = 3.
    VexaFilter* both = VexaFilter::Combine(condition, VexaBinaryLogicalOperations_And, condition);
    EXPECT_EQ(condition->GetRefCount(), 3);
    value->Release();
    name->Release();
    condition->Release();
    // The test has now given up its own references to value, name and condition. The Probe lives
    // on only because both holds the condition, which holds the value.
    EXPECT_EQ(g_live.load(), 1);

    auto* op = dynamic_cast<VexaBinaryLogicalOperator*>(both);
    ASSERT_NE(op, nullptr);
    VexaPtr<VexaFilter> first(op->GetLeftOperand());
    // The getter returns a counted reference in a raw pointer, so this one has to be released by
    // hand below.
    VexaExpression* left = dynamic_cast<VexaComparisonCondition*>(first.get())->GetRightExpression();
    // This drops the reference taken through GetLeftOperand. Left in place, it would keep the
    // condition and its value alive past the last Release, and the final count would be 1.
    first = VexaPtr<VexaFilter>();
    EXPECT_EQ(left, value);
    left->Release();
    both->Release();
    EXPECT_EQ(g_live.load(), 0);
}

TEST(VexaObjects, ReferencesCountAcrossThreads)
{
    // This reference is held for the whole test, so the count cannot reach zero while the threads
    // run, however their calls interleave.
    VexaPtr<VexaStringValue> v(VexaStringValue::Create(L"x"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // Eight threads make 10000 balanced pairs each. A count that lost even one of these
            // 160000 updates would not end at 1.
            for (int i = 0; i < 10000; ++i) {
                v->AddRef();
                v->Release();
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(v->GetRefCount(), 1);
}

TEST(VexaObjects, ExceptionsAreThrownAsPointersWithAMessage)
{
    try {
        // If Create did return, the temporary would take over the reference and nothing would leak
        // before FAIL reports it.
        VexaPtr<VexaIdentifier>(VexaIdentifier::Create(L""));
        FAIL() << "no exception";
    } catch (VexaException* e) {
        EXPECT_STREQ(e->GetExceptionMessage(), L"An identifier needs a name.");
        EXPECT_EQ(e->GetCause(), nullptr);
        // An exception is itself a counted object, so the handler that catches the pointer has to
        // release it.
        e->Release();
    }
    VexaException* inner = VexaException::Create(L"inner");
    VexaException* outer = VexaException::Create(L"outer", inner);
    // The outer exception holds its own reference to its cause, so the message can still be read
    // after this release.
    inner->Release();
    VexaException* cause = outer->GetCause();
    EXPECT_STREQ(cause->GetExceptionMessage(), L"inner");
    cause->Release();
    outer->Release();
}

TEST(VexaObjects, FactoriesRefuseMissingOrUnknownParts)
{
    VexaPtr<VexaIdentifier> a(VexaIdentifier::Create(L"A"));
    VexaPtr<VexaExpression> one(VexaInt32Value::Create(1));
    // Runs the callable and tells whether it threw a VexaException, which it releases. Exceptions
    // of other types pass through and fail the test.
    auto refuses = [](auto make) {
        try {
            make();
        } catch (VexaException* e) {
            e->Release();
            return true;
        }
        return false;
    };
    EXPECT_TRUE(refuses([&] { VexaComparisonCondition::Create(a.get(), VexaComparisonOperations_EqualTo, nullptr); }));
    EXPECT_TRUE(refuses([&] { VexaComparisonCondition::Create(a.get(), VexaComparisonOperations(7), one.get()); }));
    EXPECT_TRUE(refuses([&] { VexaSpatialCondition::Create(a.get(), VexaSpatialOperations(11), one.get()); }));
    EXPECT_TRUE(refuses([&] { VexaBinaryLogicalOperator::Create(nullptr, VexaBinaryLogicalOperations_And, nullptr); }));
    // Two dots in a row leave an empty part between them.
    EXPECT_TRUE(refuses([&] { VexaIdentifier::Create(L"A..B"); }));
    EXPECT_TRUE(refuses([&] { VexaIdentifier::Create(nullptr); }));
    EXPECT_TRUE(refuses([&] { VexaFunction::Create(L"", nullptr); }));
    EXPECT_TRUE(refuses([&] {
        // The collection exists but has no items, a different case from a null one. The local
        // pointer frees it when Create throws.
        VexaPtr<VexaValueExpressionCollection> empty(VexaValueExpressionCollection::Create());
        VexaInCondition::Create(a.get(), empty.get());
    }));
    EXPECT_TRUE(refuses([&] { VexaDistanceCondition::Create(a.get(), VexaDistanceOperations_Within, one.get(), -1); }));
    EXPECT_TRUE(refuses([&] { VexaPtr<VexaStringValue>(VexaStringValue::Create())->GetString(); }));
    EXPECT_TRUE(refuses([&] { VexaPtr<VexaExpressionCollection>(VexaExpressionCollection::Create())->GetItem(0); }));
}

TEST(VexaObjects, CombineJoinsTwoFiltersAndPassesOneThrough)
{
    VexaPtr<VexaFilter> a(VexaFilter::Parse(L"A = 1"));
    VexaPtr<VexaFilter> b(VexaFilter::Parse(L"B = 2 OR C = 3"));
    // AND binds tighter than OR, so the OR operand needs parentheses here. Joined by OR below, it
    // needs none.
    VexaPtr<VexaFilter> both(VexaFilter::Combine(a.get(), VexaBinaryLogicalOperations_And, b.get()));
    EXPECT_STREQ(both->ToString().c_str(), L"A = 1 AND (B = 2 OR C = 3)");
    VexaPtr<VexaFilter> either(VexaFilter::Combine(b.get(), VexaBinaryLogicalOperations_Or, a.get()));
    EXPECT_STREQ(either->ToString().c_str(), L"B = 2 OR C = 3 OR A = 1");

    // With one side null, Combine returns the other filter itself with one more reference, not a
    // copy.
    VexaPtr<VexaFilter> only(VexaFilter::Combine(nullptr, VexaBinaryLogicalOperations_And, a.get()));
    EXPECT_EQ(only.get(), a.get());
    EXPECT_EQ(a->GetRefCount(), 4); // a, both, either, only
    EXPECT_EQ(VexaFilter::Combine(nullptr, VexaBinaryLogicalOperations_Or, nullptr), nullptr);
}

TEST(VexaObjects, IdentifiersSplitNameAndScope)
{
    VexaPtr<VexaIdentifier> plain(VexaIdentifier::Create(L"Width"));
    // The start value of -1 shows that GetScope writes the count even when there is no scope.
    int count = -1;
    plain->GetScope(count);
    EXPECT_EQ(count, 0);
    EXPECT_STREQ(plain->GetName(), L"Width");
    EXPECT_STREQ(plain->ToString().c_str(), L"Width");

    // The text is split at the dots: the last part is the name, the two before it are the scope,
    // outermost first.
    VexaPtr<VexaIdentifier> scoped(VexaIdentifier::Create(L"Default.Roads.Width"));
    wchar_t const* const* scope = scoped->GetScope(count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(scope[0], L"Default");
    EXPECT_STREQ(scope[1], L"Roads");
    EXPECT_STREQ(scoped->GetName(), L"Width");

    VexaPtr<VexaIdentifier> spaced(VexaIdentifier::Create(L"my col"));
    EXPECT_STREQ(spaced->ToString().c_str(), L"\"my col\"");
    VexaPtr<VexaIdentifier> keyword(VexaIdentifier::Create(L"Or"));
    EXPECT_STREQ(keyword->ToString().c_str(), L"\"Or\"");
    VexaPtr<VexaIdentifier> digit(VexaIdentifier::Create(L"1st"));
    EXPECT_STREQ(digit->ToString().c_str(), L"\"1st\"");
}

TEST(VexaObjects, AChangedValueChangesTheFilterThatHoldsIt)
{
    VexaPtr<VexaStringValue> match(VexaStringValue::Create());
    VexaPtr<VexaIdentifier> id(VexaIdentifier::Create(L"EXTERNAL_ID"));
    // The condition keeps a reference to the value, not a copy, so a later SetString shows in the
    // next ToString. A caller can build a filter once and change its value.
    VexaPtr<VexaFilter> f(VexaComparisonCondition::Create(id.get(), VexaComparisonOperations_EqualTo, match.get()));
    EXPECT_STREQ(f->ToString().c_str(), L"EXTERNAL_ID = NULL");
    match->SetString(L"abc'd");
    EXPECT_STREQ(f->ToString().c_str(), L"EXTERNAL_ID = 'abc''d'");
    match->SetString(nullptr);
    EXPECT_TRUE(match->IsNull());
}

TEST(VexaObjects, NotAndNullConditionsAsBuiltByCallers)
{
    VexaPtr<VexaFilter> none(VexaNullCondition::Create(L"FeatId"));
    VexaPtr<VexaFilter> all(VexaUnaryLogicalOperator::Create(none.get(), VexaUnaryLogicalOperations_Not));
    EXPECT_STREQ(all->ToString().c_str(), L"NOT (FeatId IS NULL)");
    auto* unary = dynamic_cast<VexaUnaryLogicalOperator*>(all.get());
    ASSERT_NE(unary, nullptr);
    EXPECT_EQ(VexaPtr<VexaFilter>(unary->GetOperand()).get(), none.get());
}

TEST(VexaObjects, ArrayHelperAllocatesAndAppends)
{
    // The 4 is room, not length: the array still counts no bytes. Three bytes fit; two more make
    // five and pass the allocated size.
    VexaPtr<VexaByteArray> a(VexaArrayHelper::Allocate(4));
    uint8_t const bytes[] = {1, 2, 3};
    EXPECT_EQ(VexaArrayHelper::Append(a.get(), 3, bytes), a.get());
    VexaArrayHelper::Append(a.get(), 2, bytes);
    ASSERT_EQ(a->GetCount(), 5);
    // Index 4 is the second byte of the second append: 3 bytes, then 1 and 2.
    EXPECT_EQ(a->GetData()[4], 2);
}

TEST(VexaObjects, FunctionArgumentsAreSharedWithTheCall)
{
    VexaPtr<VexaExpression> one(VexaInt32Value::Create(1));
    VexaExpression* args[] = {one.get(), one.get()};
    VexaPtr<VexaFunction> f(VexaFunction::Create(L"pow", args, 2));
    EXPECT_STREQ(f->ToString().c_str(), L"pow(1, 1)");
    // GetArguments returns the function's own list, so removing an item changes the call.
    VexaPtr<VexaExpressionCollection> list(f->GetArguments());
    list->RemoveAt(1);
    EXPECT_STREQ(f->ToString().c_str(), L"pow(1)");
}
