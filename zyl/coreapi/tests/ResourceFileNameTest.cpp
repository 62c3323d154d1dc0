/*
 * Checks that names from outside become plain file names, and that a taken name gets a number.
 */
#include "ResourceFileName.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using zyl::api::ResourceFileName;

TEST(ResourceFileNameTest, OutsideNamesBecomeBareFileNames)
{
    // Unsafe characters turn into underscores one for one, as does a dot that begins a path part,
    // while the dot inside "Road 1.2" stays. An empty name becomes one underscore, and 300
    // characters are cut to 100.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"C1", L"C1"},
        {L"Road 1.2", L"Road 1.2"},
        {L"../../etc/passwd", L"_.__._etc_passwd"},
        {L"..", L"_."},
        {L".", L"_"},
        {L".hidden", L"_hidden"},
        {L"-rf", L"_rf"},
        {L"a/b\\c:d", L"a_b_c_d"},
        {L"x*?<>|\"y", L"x______y"},
        {std::wstring(L"tab\there"), L"tab_here"},
        {L"", L"_"},
        {std::wstring(300, L'a'), std::wstring(100, L'a')},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(out, ResourceFileName::Safe(in)) << std::string(in.begin(), in.end());
}

TEST(ResourceFileNameTest, AClashGetsASuffixAcrossAllExtensions)
{
    plenviatest::ScratchFolder scratch("names");
    const std::wstring folder = scratch.wfile("");
    EXPECT_EQ(L"C1", ResourceFileName::Unique(folder, L"C1", {L".ovix", L".sqlite"}));
    std::ofstream(scratch.file("C1.sqlite")) << "x";
    EXPECT_EQ(L"C1_2", ResourceFileName::Unique(folder, L"C1", {L".ovix", L".sqlite"}));
    // C1_2 is now taken through the other extension alone, so the count moves on to 3.
    std::ofstream(scratch.file("C1_2.ovix")) << "x";
    EXPECT_EQ(L"C1_3", ResourceFileName::Unique(folder, L"C1", {L".ovix", L".sqlite"}));
}
