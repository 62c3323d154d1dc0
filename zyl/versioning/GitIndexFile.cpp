#include "GitIndexFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include <openssl/evp.h>

namespace zyl {

namespace {

uint32_t Big32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool Sha1(const std::string& bytes, size_t length, unsigned char digest[20])
{
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned int got = 0;
    return context && EVP_DigestInit_ex(context.get(), EVP_sha1(), nullptr) == 1 &&
           EVP_DigestUpdate(context.get(), bytes.data(), length) == 1 &&
           EVP_DigestFinal_ex(context.get(), digest, &got) == 1 && got == 20;
}

bool KnownMode(uint32_t mode)
{
    return mode == 0100644 || mode == 0100755 || mode == 0120000 || mode == 0160000;
}

// A path git keeps in a tree: parts that are neither empty, "." nor "..",
// and no ".git" among them.
bool PlainPath(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    for (size_t at = 0;;) {
        const size_t slash = path.find('/', at);
        const std::string part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        std::string folded = part;
        std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) { return std::tolower(c); });
        if (part.empty() || part == "." || part == ".." || folded == ".git")
            return false;
        if (slash == std::string::npos)
            return true;
        at = slash + 1;
    }
}

} // namespace

std::optional<std::vector<GitIndexEntry>> ReadGitIndex(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || bytes.size() < 12 + 20 || bytes.compare(0, 4, "DIRC") != 0)
        return std::nullopt;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t end = bytes.size() - 20; // the checksum after everything
    unsigned char digest[20];
    if (!Sha1(bytes, end, digest) || std::memcmp(digest, data + end, 20) != 0)
        return std::nullopt;
    const uint32_t version = Big32(data + 4);
    const uint32_t count = Big32(data + 8);
    if (version < 2 || version > 4)
        return std::nullopt;
    std::vector<GitIndexEntry> entries;
    entries.reserve(std::min<size_t>(count, end / 62));
    size_t at = 12;
    std::string previous;
    for (uint32_t i = 0; i < count; ++i) {
        // ctime, mtime, dev, ino (24 bytes), mode, uid, gid, size, the id
        // (20) and the flags (2): 62 bytes before any extended flags.
        if (at + 62 > end)
            return std::nullopt;
        const unsigned char* e = data + at;
        GitIndexEntry entry;
        entry.mode = Big32(e + 24);
        entry.id.assign(reinterpret_cast<const char*>(e + 40), 20);
        const unsigned flags = (unsigned(e[60]) << 8) | e[61];
        // Stage 0 only, no extended flags (which only versions 3 and 4 have).
        if ((flags & 0x3000) != 0 || (flags & 0x4000) != 0 || !KnownMode(entry.mode))
            return std::nullopt;
        size_t name = at + 62;
        if (version == 4) {
            // The bytes of the previous path to drop, in git's offset
            // encoding, then the rest of the path up to its NUL.
            size_t drop = 0;
            unsigned char c = 0;
            size_t used = 0;
            do {
                if (name >= end || ++used > 9)
                    return std::nullopt;
                c = data[name++];
                drop = used == 1 ? (c & 127) : ((drop + 1) << 7) | (c & 127);
            } while (c & 128);
            const void* nul = std::memchr(data + name, 0, end - name);
            if (!nul || drop > previous.size())
                return std::nullopt;
            const size_t length = static_cast<const unsigned char*>(nul) - (data + name);
            entry.path = previous.substr(0, previous.size() - drop) + bytes.substr(name, length);
            at = name + length + 1;
        } else {
            const void* nul = std::memchr(data + name, 0, end - name);
            if (!nul)
                return std::nullopt;
            const size_t length = static_cast<const unsigned char*>(nul) - (data + name);
            entry.path = bytes.substr(name, length);
            // The entry padded with NULs to a multiple of eight bytes.
            at += (62 + length + 8) & ~size_t(7);
        }
        if ((flags & 0xfff) != std::min<size_t>(entry.path.size(), 0xfff) || !PlainPath(entry.path) ||
            (!entries.empty() && !(entries.back().path < entry.path)))
            return std::nullopt;
        previous = entry.path;
        entries.push_back(std::move(entry));
    }
    // The extensions: those whose name starts with an upper-case letter
    // can be left out (the cached tree, the untracked files, ...); any
    // other (a split index's "link", a sparse index's "sdir") changes what
    // the entries are.
    while (at < end) {
        if (at + 8 > end || data[at] < 'A' || data[at] > 'Z')
            return std::nullopt;
        const size_t size = Big32(data + at + 4);
        if (size > end - at - 8)
            return std::nullopt;
        at += 8 + size;
    }
    return entries;
}

std::optional<std::vector<GitTreeObject>> GitTreesOf(const std::vector<GitIndexEntry>& entries)
{
    if (entries.empty())
        return std::nullopt;
    std::vector<GitTreeObject> trees;
    // The tree of the entries [first, last), all below the folder that
    // their paths' first "skip" bytes name; its id, or empty on failure.
    struct Item {
        std::string name;
        bool folder;
        std::string line;
    };
    const auto build = [&](auto&& self, size_t first, size_t last, size_t skip) -> std::string {
        std::vector<Item> items;
        for (size_t i = first; i < last;) {
            const std::string& path = entries[i].path;
            if (path.size() <= skip)
                return std::string();
            const size_t slash = path.find('/', skip);
            if (slash == std::string::npos) {
                char mode[16];
                std::snprintf(mode, sizeof mode, "%o ", entries[i].mode);
                const std::string name = path.substr(skip);
                items.push_back({name, false, mode + name + '\0' + entries[i].id});
                ++i;
                continue;
            }
            // Every entry below the same folder follows (the index is
            // sorted by the whole path).
            const std::string folder = path.substr(skip, slash - skip);
            const std::string prefix = path.substr(0, slash + 1);
            size_t next = i + 1;
            while (next < last && entries[next].path.compare(0, prefix.size(), prefix) == 0)
                ++next;
            const std::string id = self(self, i, next, prefix.size());
            if (id.empty())
                return std::string();
            items.push_back({folder, true, "40000 " + folder + '\0' + id});
            i = next;
        }
        // git's order: names as bytes, a folder's as if it ended with "/".
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return (a.folder ? a.name + '/' : a.name) < (b.folder ? b.name + '/' : b.name);
        });
        // A file and a folder of one name (git's write-tree refuses "both a
        // and a/c"): in git's order other names may stand between them
        // ("a", "a-b", "a/").
        std::set<std::string> names;
        for (const Item& item : items)
            if (!names.insert(item.name).second)
                return std::string();
        std::string content;
        for (const Item& item : items)
            content += item.line;
        GitTreeObject tree;
        tree.object = "tree " + std::to_string(content.size()) + '\0' + content;
        unsigned char digest[20];
        if (!Sha1(tree.object, tree.object.size(), digest))
            return std::string();
        tree.id.assign(reinterpret_cast<const char*>(digest), 20);
        trees.push_back(tree);
        return tree.id;
    };
    if (build(build, 0, entries.size(), 0).empty())
        return std::nullopt;
    return trees;
}

} // namespace zyl
