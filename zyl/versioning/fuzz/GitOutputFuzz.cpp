// libFuzzer entry for the parsing of git's output (diffs, branch lists,
// status in both forms, logs, fetch reports, branch heads, merge bases,
// quoted paths): any bytes are read through by every reader without a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FuzzLog.h"
#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "GitCommitRec.h"
#include "GitOutputParser.h"
#include "IDiffReadCallback.h"
#include "LineReader.h"

namespace {

// Receives what ReadDiff reports and keeps none of the text, so a run tests the parsing alone.
struct Diff : zyl::IDiffReadCallback {
    int depth = 0;
    void OnClass(const wchar_t*) override { ++depth; }
    void OnFile(int64_t) override {}
    // strlen walks the line to its terminating zero, so a line passed on without one is read past
    // its end, where a memory checker can see it.
    void OnDiffLine(const char* line) override { (void)std::strlen(line); }
    void OnEndClass() override { --depth; }
    void OnStyleFile(const wchar_t*) override {}
};

// Runs one reader over a stream of the bytes.
template <class F>
void Over(const uint8_t* data, size_t size, F read)
{
    static uint8_t none = 0;
    // fmemopen may refuse a length of zero, so an empty input is opened over the one byte of
    // `none` instead. The const_cast only satisfies the signature: mode "rb" never writes to the
    // fuzzer's bytes.
    FILE* f = fmemopen(size ? const_cast<uint8_t*>(data) : &none, size ? size : 1, "rb");
    if (!f)
        return;
    if (size == 0)
        std::fgetc(f);
    zyl::LineReader reader(f);
    read(reader);
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzztext::SilenceLog();
    // 1 << 18 is 262,144 bytes: an input of just that size still runs, one byte more is passed
    // over.
    if (size > (1u << 18))
        return 0;
    using P = zyl::GitOutputParser;
    // Every call of Over opens a stream of its own, so each reader starts at the first byte
    // whatever the one before it consumed.
    Over(data, size, [](zyl::LineReader& r) {
        Diff d;
        P::ReadDiff(r, d);
    });
    Over(data, size, [](zyl::LineReader& r) {
        zyl::GitCommitId id;
        P::ReadMergeBase(r, id);
    });
    Over(data, size, [](zyl::LineReader& r) {
        std::vector<std::wstring> names;
        std::wstring current;
        P::ReadBranches(r, &names, &current);
    });
    Over(data, size, [](zyl::LineReader& r) {
        std::vector<std::wstring> names;
        P::ReadRemoteBranches(r, names);
    });
    Over(data, size, [](zyl::LineReader& r) {
        std::vector<std::wstring> a, b;
        P::ReadStatus(r, a, b);
    });
    Over(data, size, [](zyl::LineReader& r) { (void)P::ReadIsClean(r); });
    Over(data, size, [](zyl::LineReader& r) { (void)P::ReadHasChangedLine(r); });
    Over(data, size, [](zyl::LineReader& r) {
        std::vector<zyl::GitCommitRec> commits;
        P::ReadCommits(r, commits);
    });
    Over(data, size, [](zyl::LineReader& r) {
        std::vector<std::wstring> names;
        P::ReadFetchedBranches(r, names);
    });
    Over(data, size, [](zyl::LineReader& r) {
        std::map<std::wstring, std::wstring> locals, remotes;
        P::ReadBranchHeads(r, locals, remotes);
    });
    // The calls from here on take the text in memory instead of a LineReader.
    const std::string text = fuzztext::Narrow(data, size);
    {
        std::vector<std::wstring> a, b;
        P::ReadStatusZ(text, a, b);
    }
    (void)P::UnquotePath(text);
    (void)P::TrimNonAlnum(fuzztext::Wide(data, size));
    // The results are not compared with anything; an input fails only by a crash, a sanitizer
    // report or a timeout.
    return 0;
}

// Seeds: outputs of the git commands that are read (scripts/fuzz-seeds.sh adds
// what a real git prints).
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    // Each seed reaches every reader, so the order is free. The doubled backslashes leave git's
    // own octal escapes in the seed: \303\251 stands for the bytes C3 A9, "é" in UTF-8.
    static const char* const texts[] = {
        "diff --git a/Roads/12.json b/Roads/12.json\nindex 1..2 100644\n--- a/Roads/12.json\n+++ b/Roads/12.json\n"
        "@@ -1 +1 @@\n-{\"Id\": 1}\n+{\"Id\": 2}\n<<<<<<< ours\n=======\n>>>>>>> theirs\n"
        "diff --git a/styles/a.xml b/styles/a.xml\n",
        "  master\n* work\n  remotes/origin/master\n",
        "0123456789012345678901234567890123456789\n",
        "M  a.json\n M b.json\n?? c.json\nUU d.json\n\"q\\303\\251.json\"\n",
        "0123456789012345678901234567890123456789\nsubject\nThu, 17 Dec 2026 05:31:43 +0000\n",
        " * [new branch]      work       -> origin/work\n   1234567..89abcde  master     -> origin/master\n",
        "* master 0123456789012345678901234567890123456789 subject\n  remotes/origin/master "
        "0123456789012345678901234567890123456789 s\n"};
    // std::string(t) ends at the first zero byte, so a text with zeros inside would need its
    // length given as well.
    for (const char* t : texts)
        seeds.Add(std::string(t));
}
