#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "IFeatureSerializer.h"
#include "pvgit_export.h"

namespace zyl {

// Writes the feature files of one class folder: file n holds the features
// with ids n*featuresPerFile .. (n+1)*featuresPerFile-1, as
//
//   [
//   [17,32.5,true]
//   ,
//   [18,12.0,null]
//   ]
//
// one feature per line (so a line of a git diff carries one whole feature),
// the values of all columns in table order, no keys, "]" without a line end
// at the end. Values:
// - null, true, false; integers (64-bit) in decimal;
// - reals with 17 significant digits and always a "." or an exponent, so
//   that they read back to the same bits and as reals ("12.0", "1e-07");
//   NaN and the infinities, which JSON has no number for, as the strings
//   "NaN", "Infinity" and "-Infinity", which the reader turns back into
//   reals in real columns;
// - texts as JSON strings (UTF-8, quote, backslash and control characters
//   escaped);
// - geometry as the JSON object of GeometryToJson;
// - other blobs as upper-case hexadecimal in quotes.
// A file's text is made in memory and written once when the file is done;
// a file that already holds exactly that text is left alone (neither
// written nor touched, so git's index still knows it as clean). Write
// failures are remembered (Failed) so that a commit can keep its journal
// for another try.
class PVGIT_EXPORT JsonFeatureWriter : public IFeatureSerializer {
public:
    JsonFeatureWriter(const std::wstring& folder, int64_t fileNumber, int featuresPerFile);
    ~JsonFeatureWriter() override;
    JsonFeatureWriter(const JsonFeatureWriter&) = delete;
    JsonFeatureWriter& operator=(const JsonFeatureWriter&) = delete;

    void BeginDocument() override;
    void BeginFeature(int64_t id) override;
    void BeginRow() override;
    void WriteBlob(const char* key, const unsigned char* bytes, int length) override;
    void WriteBool(const char* key, bool value) override;
    void WriteDateTime(const char* key, const VexaDateTime& value) override;
    void WriteReal(const char* key, double value) override;
    void WriteInteger(const char* key, int64_t value) override;
    void WriteString(const char* key, const char* utf8) override;
    void WriteGeometry(const char* key, const unsigned char* vgf, int length) override;
    void WriteNull(const char* key) override;
    void EndRow() override;
    void EndFeature() override;
    void EndDocument() override;

    // Closes the open file; false when any file could not be opened or
    // written completely.
    bool Close();
    bool Failed() const { return m_failed; }
    // Why the file could not be written ("PATH could not be written:
    // REASON"); empty when it was.
    const std::string& Failure() const { return m_failure; }
    // The files written so far (those already holding their text are not).
    int64_t FilesWritten() const { return m_filesWritten; }

    // Called with the path and the text of every file after it was written
    // (not for a file that already held its text); the hook may take the
    // text, which the writer needs no more.
    using WrittenHook = std::function<void(const std::string& path, std::string& text)>;
    void OnWritten(WrittenHook hook) { m_onWritten = std::move(hook); }

    // Room for the open file's text, which then grows without moving.
    void Reserve(size_t bytes) { m_content.reserve(bytes); }

    // The JSON text of a real as this writer writes it.
    static std::string RealText(double value);
    // The file number of a feature id (rounded towards minus infinity, so
    // that negative ids have files of their own).
    static int64_t FileNumberOf(int64_t id, int featuresPerFile);

private:
    void OpenFile();
    void CloseFile();
    // Where a value's text goes: the open file's text, else a scratch
    // string that nothing reads.
    std::string& Out();
    void Put(const char* text, size_t length);
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    void ValueSeparator();

    int m_featuresPerFile;
    int64_t m_fileNumber;
    std::wstring m_folder;
    std::string m_text;     // scratch text
    std::string m_path;     // of the open file; empty when none is open
    std::string m_content;  // the open file's text so far
    std::string m_existing; // scratch for the text a file holds already
    WrittenHook m_onWritten;
    int64_t m_filesWritten = 0;
    bool m_open = false;
    bool m_needSeparator = false;
    bool m_failed = false;
    std::string m_failure;
};

} // namespace zyl
