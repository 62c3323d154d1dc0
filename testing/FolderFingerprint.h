#pragma once

// What a folder holds, to tell that a run left it byte for byte as it was:
// every entry below it by its path, with its kind, a link's text, and a
// file's size and a hash of its bytes (a file is read only when it is a
// regular file, so a FIFO among them never stalls the test).
//
//   const auto before = plenviatest::FolderFingerprint(folder);
//   ... run ...
//   EXPECT_EQ(before, plenviatest::FolderFingerprint(folder));

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace plenviatest {

inline std::map<std::string, std::string> FolderFingerprint(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; it != end; it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        std::string& entry = entries[it->path().lexically_relative(folder).string()];
        if (fs::is_symlink(status)) {
            entry = "link " + fs::read_symlink(it->path(), ec).string();
        } else if (fs::is_regular_file(status)) {
            std::ifstream in(it->path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            entry = "file " + std::to_string(bytes.size()) + " " + std::to_string(std::hash<std::string>()(bytes));
        } else {
            entry = "kind " + std::to_string(static_cast<int>(status.type()));
        }
    }
    return entries;
}

} // namespace plenviatest
