/*
 * Serves the model importer's file requests, either from one block of memory or from a model file
 * and the folder it lies in. ForMemory and ForPath set the fields that the other methods go by;
 * IsMain and Beside then decide whether a requested name is the model itself or a file in its
 * folder, and Open returns a stream for it. Material libraries of an OBJ model go through
 * CleanMaterialLibrary first, so the importer reads rewritten text from memory. Streams are handed
 * out as plain pointers and must come back through Close.
 */
#include "YbxModelFileSystem.h"

#include <assimp/IOStream.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace ybx {

namespace {

namespace fs = std::filesystem;

// Material libraries larger than this are not read.
constexpr uint64_t MaxMaterialLibraryBytes = uint64_t(64) << 20;

// A position after a seek by offset from base, as the importer asks for it:
// offsets are unsigned, so a step back arrives as its two's complement.
bool SeekTo(size_t base, size_t offset, size_t size, size_t& position)
{
    // The unsigned sum wraps, which makes steps back work: base 100 with an offset of -20 gives
    // 80. A step to before the start wraps to a huge value and is refused below, leaving position
    // as it was; the end itself is a valid target.
    const size_t target = base + offset;
    if (target > size)
        return false;
    position = target;
    return true;
}

size_t BaseOf(aiOrigin origin, size_t current, size_t size)
{
    switch (origin) {
    case aiOrigin_CUR: return current;
    case aiOrigin_END: return size;
    default: return 0;
    }
}

// Bytes in memory, borrowed or owned.
class BytesStream : public Assimp::IOStream {
public:
    // The bytes are borrowed: they must outlive the stream.
    BytesStream(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    explicit BytesStream(std::string owned)
        : m_owned(std::move(owned))
        , m_data(reinterpret_cast<const uint8_t*>(m_owned.data()))
        , m_size(m_owned.size())
    {
    }

    size_t Read(void* buffer, size_t size, size_t count) override
    {
        if (size == 0 || count == 0)
            return 0;
        // Counts whole items only: with 10 bytes left and items of 4, a request for 5 copies 2
        // items and leaves 2 bytes. Dividing the rest avoids an overflow of size * count, and
        // m_position never passes m_size, so the difference cannot wrap.
        const size_t whole = std::min(count, (m_size - m_position) / size);
        std::memcpy(buffer, m_data + m_position, whole * size);
        m_position += whole * size;
        return whole;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override
    {
        return SeekTo(BaseOf(origin, m_position, m_size), offset, m_size, m_position) ? aiReturn_SUCCESS
                                                                                      : aiReturn_FAILURE;
    }
    size_t Tell() const override { return m_position; }
    size_t FileSize() const override { return m_size; }
    void Flush() override {}

private:
    // Must stay declared before m_data and m_size: members are initialised in this order, and the
    // owning constructor takes both values from it.
    std::string m_owned;
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// A regular file opened for reading.
class FileStream : public Assimp::IOStream {
public:
    FileStream(FileHandle file, size_t size) : m_file(std::move(file)), m_size(size) {}

    size_t Read(void* buffer, size_t size, size_t count) override
    {
        if (size == 0 || count == 0)
            return 0;
        return std::fread(buffer, size, count, m_file.get());
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override
    {
        size_t position = 0;
        // Checked against the size first because fseeko accepts positions past the end; both
        // stream classes thus refuse the same seeks.
        if (!SeekTo(BaseOf(origin, Tell(), m_size), offset, m_size, position))
            return aiReturn_FAILURE;
        return fseeko(m_file.get(), off_t(position), SEEK_SET) == 0 ? aiReturn_SUCCESS : aiReturn_FAILURE;
    }
    size_t Tell() const override
    {
        const off_t at = ftello(m_file.get());
        return at < 0 ? 0 : size_t(at);
    }
    size_t FileSize() const override { return m_size; }
    void Flush() override {}

private:
    FileHandle m_file;
    size_t m_size;
};

// A regular file opened read-only with its size; null when it is none.
FileHandle OpenRegular(const std::string& path, size_t& size)
{
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return nullptr;
    struct stat info {};
    // The check runs on the open handle, so it describes the very file that will be read. A
    // directory can be opened by fopen on some systems and is turned away here.
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    size = size_t(info.st_size);
    return file;
}

bool EndsWithObj(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return ext == ".obj";
}

// Makes different spellings of a path comparable, "/m/tex/../car.obj" giving "/m/car.obj";
// relative names count from the current directory. An empty result means failure, and the callers
// treat it as no path.
std::string Normalised(const std::string& name)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(name), ec);
    return ec ? std::string() : absolute.lexically_normal().string();
}

} // namespace

ModelFileSystem* ModelFileSystem::ForMemory(const std::string& name, const uint8_t* data, size_t size)
{
    auto* files = new ModelFileSystem();
    files->m_main = name;
    // Only the pointer is stored, so the caller must keep the data alive while streams on it are
    // in use. m_folder stays empty, as a model in memory has no files beside it.
    files->m_data = data;
    files->m_size = size;
    files->m_inMemory = true;
    files->m_obj = EndsWithObj(name);
    return files;
}

ModelFileSystem* ModelFileSystem::ForPath(const std::string& path)
{
    auto* files = new ModelFileSystem();
    files->m_main = Normalised(path);
    files->m_folder = fs::path(files->m_main).parent_path().string();
    files->m_obj = EndsWithObj(path);
    return files;
}

bool ModelFileSystem::IsMain(const std::string& name) const
{
    // A model in memory is matched by its exact name, which need not be a path; on disk both sides
    // are normalised first. An empty m_main matches nothing.
    return m_inMemory ? name == m_main : !m_main.empty() && Normalised(name) == m_main;
}

std::string ModelFileSystem::Beside(const std::string& name) const
{
    if (m_inMemory || m_folder.empty())
        return std::string();
    const std::string path = Normalised(name);
    if (path.empty())
        return std::string();
    // With the folder /m, /m/tex/a.mtl gives tex/a.mtl and is accepted, while /x/a.mtl gives
    // ../x/a.mtl and is refused.
    const fs::path relative = fs::path(path).lexically_relative(m_folder);
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..")
        return std::string();
    return path;
}

bool ModelFileSystem::Exists(const char* file) const
{
    if (!file)
        return false;
    // The model itself is reported as present without a look at the disk; opening it may still
    // fail.
    if (IsMain(file))
        return true;
    const std::string path = Beside(file);
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

Assimp::IOStream* ModelFileSystem::Open(const char* file, const char* mode)
{
    // Read-only: a mode that writes, appends or updates is refused.
    if (!file || (mode && std::strpbrk(mode, "wa+")))
        return nullptr;
    if (m_inMemory)
        return file == m_main ? new BytesStream(m_data, m_size) : nullptr;
    const bool main = IsMain(file);
    const std::string path = main ? m_main : Beside(file);
    if (path.empty())
        return nullptr;
    size_t size = 0;
    FileHandle handle = OpenRegular(path, size);
    if (!handle)
        return nullptr;
    // The model and the companions of other formats are streamed unchanged. With an OBJ model,
    // every other file is handled as a material library, whatever its extension.
    if (main || !m_obj)
        return new FileStream(std::move(handle), size);

    // A material library of an OBJ model, rewritten before the importer
    // sees it.
    if (size > MaxMaterialLibraryBytes) {
        // Keeps the first refusal, so a later one does not replace it.
        if (m_refusal.empty())
            m_refusal = L"its material library " + fs::path(path).filename().wstring() + L" is larger than " +
                        std::to_wstring(MaxMaterialLibraryBytes >> 20) + L" MiB";
        return nullptr;
    }
    std::string text(size, '\0');
    if (size > 0 && std::fread(text.data(), 1, size, handle.get()) != size)
        return nullptr;
    return new BytesStream(CleanMaterialLibrary(text));
}

void ModelFileSystem::Close(Assimp::IOStream* file)
{
    delete file;
}

// Rebuilds the text line by line from its words, dropping comments, blank lines and whatever
// precedes the first named material. The lines "# x", "Ka 1 1 1", "newmtl  a", "Kd 1  0 0" come
// out as "newmtl a" and "Kd 1 0 0", each ended by a newline.
std::string ModelFileSystem::CleanMaterialLibrary(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    bool inMaterial = false;
    std::vector<std::string> words;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // For a last line without a newline this goes one past the end of the text, which ends the
        // loop.
        start = end + 1;
        // The return of a CRLF ending has to go before the test for control characters, or every
        // line of such a file would be dropped.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line with control characters (a NUL, a form feed, a lone
        // carriage return) is left out whole: the importer splits lines
        // and words differently from its text.
        const bool plain = std::none_of(line.begin(), line.end(), [](char c) {
            // Where char is signed, bytes from 0x80 up are negative and would pass as control
            // characters; unsigned, names with non-ASCII letters are kept.
            const unsigned char u = static_cast<unsigned char>(c);
            return (u < 0x20 && u != '\t') || u == 0x7F;
        });
        if (!plain)
            continue;
        words.clear();
        size_t at = 0;
        while (at < line.size()) {
            const size_t from = line.find_first_not_of(" \t", at);
            if (from == std::string::npos)
                break;
            size_t to = line.find_first_of(" \t", from);
            if (to == std::string::npos)
                to = line.size();
            words.push_back(line.substr(from, to - from));
            at = to;
        }
        // A trailing backslash would join the next line to this one.
        while (!words.empty()) {
            // Strips backslashes from the end of the last word; a word made only of them is
            // removed and the one before it is treated likewise, so no emitted line ends in a
            // backslash.
            std::string& last = words.back();
            while (!last.empty() && last.back() == '\\')
                last.pop_back();
            if (!last.empty())
                break;
            words.pop_back();
        }
        // No word is empty at this point, so reading its first character is valid.
        if (words.empty() || words.front()[0] == '#')
            continue;
        if (words.front() == "newmtl" && words.size() >= 2)
            inMaterial = true;
        // Before the first material a statement has none to belong to.
        if (!inMaterial)
            continue;
        for (size_t i = 0; i < words.size(); ++i) {
            if (i > 0)
                out += ' ';
            out += words[i];
        }
        out += '\n';
    }
    return out;
}

} // namespace ybx
