/*
 * Builds the text of one numbered file at a time in memory and puts it on disk when the file is
 * closed. The caller brackets the output with BeginDocument and EndDocument and gives each feature
 * as BeginFeature, BeginRow, the Write calls in column order and EndRow; BeginFeature changes
 * files when the id belongs to another one. m_needSeparator links these calls: writing a value or
 * ending a row sets it, and the next write puts the comma.
 */
#include "JsonFeatureWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DateTimeText.h"
#include "GeometryToJson.h"
#include "JsonText.h"
#include "StringConvert.h"
#include "VexaDateTime.h"

namespace zyl {

JsonFeatureWriter::JsonFeatureWriter(const std::wstring& folder, int64_t fileNumber, int featuresPerFile)
    : m_featuresPerFile(featuresPerFile > 0 ? featuresPerFile : 256)
    , m_fileNumber(fileNumber)
    , m_folder(folder)
{
    m_text.reserve(256);
    OpenFile();
}

// A failure here can no longer be seen by the caller, so call Close() first when the outcome
// matters.
JsonFeatureWriter::~JsonFeatureWriter()
{
    CloseFile();
}

namespace {

// The JSON text of a real, appended.
void AppendReal(std::string& out, double value)
{
    // The search starts where this number begins, because the text before it may hold points of
    // earlier values. 12 becomes 12.0 and -0 becomes -0.0, while 1e-07 stays; the quote in the set
    // spares the quoted spellings of NaN and the infinities.
    const size_t begin = AppendJsonNumber(out, value);
    // A real that prints like an integer ("12", "-0") must still read back
    // as a real.
    if (out.find_first_of(".eE\"", begin) == std::string::npos)
        out += ".0";
}

} // namespace

std::string JsonFeatureWriter::RealText(double value)
{
    std::string text;
    AppendReal(text, value);
    return text;
}

int64_t JsonFeatureWriter::FileNumberOf(int64_t id, int featuresPerFile)
{
    // Division truncates towards zero, so a negative id that is not a multiple goes one lower:
    // with 256 per file, -1 gives 0 and then -1, while -256 gives -1 at once. featuresPerFile must
    // not be 0.
    int64_t n = id / featuresPerFile;
    if (id % featuresPerFile != 0 && id < 0)
        --n;
    return n;
}

void JsonFeatureWriter::OpenFile()
{
    CloseFile();
    std::wstring path = m_folder;
    if (!path.empty() && path.back() != L'/')
        path += L'/';
    path += std::to_wstring(m_fileNumber);
    m_path = W2A_SLOW(path);
    m_content.clear();
    m_open = true;
}

namespace {

// True when the file holds exactly the text (a file of another size is
// not read).
bool HoldsText(const std::string& path, const std::string& text, std::string& scratch)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) != text.size())
        return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    // One byte more than expected is asked for, so a file that grew after the lstat gives a longer
    // count and is not taken as equal.
    scratch.resize(text.size() + 1);
    const size_t n = std::fread(&scratch[0], 1, scratch.size(), f);
    std::fclose(f);
    return n == text.size() && std::memcmp(scratch.data(), text.data(), n) == 0;
}

// The file of that name, emptied, for writing in place. Whatever else has
// the name (a link, which a repository can hold, or a FIFO) is removed
// first: the bytes never go where a link points.
FILE* OpenInPlace(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        ::unlink(path.c_str());
    // O_NOFOLLOW makes the open fail if a link took the name after the lstat, and O_NONBLOCK keeps
    // it from waiting on a FIFO without a reader; fstat then checks what was really opened.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "wb");
    if (!file)
        ::close(fd);
    return file;
}

} // namespace

void JsonFeatureWriter::CloseFile()
{
    if (!m_open)
        return;
    // Cleared before the work so that a second call, as from the destructor after Close, does
    // nothing.
    m_open = false;
    if (HoldsText(m_path, m_content, m_existing))
        return;
    FILE* file = OpenInPlace(m_path);
    if (!file) {
        m_failed = true;
        m_failure = m_path + " could not be written: " + std::strerror(errno ? errno : EIO);
        return;
    }
    // fwrite need not set errno, so an old value is cleared and EIO stands in when no cause is
    // known. Buffered bytes may go out only in fclose, hence its result counts too; the first
    // error is the one reported.
    errno = 0;
    bool written = m_content.empty() || std::fwrite(m_content.data(), 1, m_content.size(), file) == m_content.size();
    int error = written ? 0 : errno;
    if (std::fclose(file) != 0) {
        written = false;
        error = error ? error : errno;
    }
    if (!written) {
        m_failed = true;
        m_failure = m_path + " could not be written: " + std::strerror(error ? error : EIO);
    }
    ++m_filesWritten;
    if (written && m_onWritten)
        m_onWritten(m_path, m_content);
}

bool JsonFeatureWriter::Close()
{
    CloseFile();
    return !m_failed;
}

std::string& JsonFeatureWriter::Out()
{
    if (m_open)
        return m_content;
    m_text.clear();
    return m_text;
}

void JsonFeatureWriter::Put(const char* text, size_t length)
{
    if (m_open)
        m_content.append(text, length);
}

void JsonFeatureWriter::ValueSeparator()
{
    if (m_needSeparator) {
        Put(",", 1);
        m_needSeparator = false;
    }
}

void JsonFeatureWriter::BeginDocument()
{
    Put("[\n", 2);
}

void JsonFeatureWriter::EndDocument()
{
    Put("]", 1);
}

// Ids must come grouped by file: OpenFile starts from an empty text, so going back to an earlier
// number would replace that file's features. With 256 per file, id 255 belongs to file 0, and id
// 256 closes it and starts file 1.
void JsonFeatureWriter::BeginFeature(int64_t id)
{
    int64_t n = FileNumberOf(id, m_featuresPerFile);
    if (n != m_fileNumber) {
        m_fileNumber = n;
        EndDocument();
        OpenFile();
        BeginDocument();
        m_needSeparator = false;
    } else if (m_needSeparator) {
        Put(",\n", 2);
        m_needSeparator = false;
    }
}

void JsonFeatureWriter::BeginRow()
{
    if (m_needSeparator) {
        Put(",\n", 2);
        m_needSeparator = false;
    }
    Put("[", 1);
}

void JsonFeatureWriter::EndRow()
{
    Put("]\n", 2);
    m_needSeparator = true;
}

void JsonFeatureWriter::EndFeature() {}

void JsonFeatureWriter::WriteNull(const char*)
{
    // With its separator in one append: most values of a row are nulls.
    if (m_needSeparator)
        Put(",null", 5);
    else
        Put("null", 4);
    m_needSeparator = true;
}

void JsonFeatureWriter::WriteBool(const char*, bool value)
{
    ValueSeparator();
    Put(value ? "true" : "false", value ? 4 : 5);
    m_needSeparator = true;
}

void JsonFeatureWriter::WriteInteger(const char*, int64_t value)
{
    ValueSeparator();
    char buffer[24];
    Put(buffer, static_cast<size_t>(std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer));
    m_needSeparator = true;
}

void JsonFeatureWriter::WriteReal(const char*, double value)
{
    ValueSeparator();
    AppendReal(Out(), value);
    m_needSeparator = true;
}

void JsonFeatureWriter::WriteString(const char*, const char* utf8)
{
    ValueSeparator();
    std::string& out = Out();
    out += '"';
    AppendJsonEscaped(out, utf8);
    out += '"';
    m_needSeparator = true;
}

void JsonFeatureWriter::WriteBlob(const char*, const unsigned char* bytes, int length)
{
    static const char kHex[] = "0123456789ABCDEF";
    ValueSeparator();
    std::string& out = Out();
    out += '"';
    // The high half of a byte comes first: 0xAF is written as AF. Null bytes give an empty pair of
    // quotes.
    for (int i = 0; bytes && i < length; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 15];
    }
    out += '"';
    m_needSeparator = true;
}

void JsonFeatureWriter::WriteGeometry(const char*, const unsigned char* vgf, int length)
{
    ValueSeparator();
    std::string& out = Out();
    out += '{';
    GeometryToJson(out, vgf, length);
    out += '}';
    m_needSeparator = true;
}

void JsonFeatureWriter::WriteDateTime(const char*, const VexaDateTime& value)
{
    // The wrapper carries dates as text, so rows never hold this kind.
    std::fputs("ZYL_ERROR: VEXA DateTime encountered -- should not be happening!\n", stderr);
    ValueSeparator();
    wchar_t buffer[64];
    m_text.assign("\"");
    // A date that cannot be converted still writes an empty string, so later values keep their
    // columns.
    if (vexa::DateTimeToText(value, buffer))
        AppendJsonEscaped(m_text, W2A_SLOW(buffer).c_str());
    m_text += '"';
    Put(m_text);
    m_needSeparator = true;
}

} // namespace zyl
