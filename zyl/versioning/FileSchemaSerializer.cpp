/*
 * Builds the schema JSON piece by piece in one string and puts it on disk only at the end. The
 * caller sets the order: Begin, then for each class its name, id, optional geometry column and
 * properties, then End. Nothing checks that order, so a call out of place gives malformed text.
 * Two flags carry the state between calls: m_open makes calls outside Begin and End do nothing,
 * and m_separator tells whether the next item needs a comma before it.
 */
#include "FileSchemaSerializer.h"

#include <filesystem>

#include "AtomicFile.h"
#include "JsonText.h"
#include "Log.h"
#include "StringConvert.h"

namespace zyl {

FileSchemaSerializer::FileSchemaSerializer(const std::wstring& folder)
    : m_folder(folder)
    , m_path((std::filesystem::u8path(W2A_SLOW(folder)) / "schema").u8string())
{
}

void FileSchemaSerializer::Quoted(const char* text)
{
    m_text += '"';
    AppendJsonEscaped(m_text, text);
    m_text += '"';
}

void FileSchemaSerializer::Separate()
{
    if (m_separator)
        m_text += ",\n";
}

void FileSchemaSerializer::Begin(const char* databaseName)
{
    // With an error_code the query does not throw: a failed one counts as no folder, and returning
    // before m_open is set silences the later calls.
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::u8path(W2A_SLOW(m_folder)), ec)) {
        ZYL_LOG_ERROR(L"Failed to open schema file: " << A2W_SLOW(m_path));
        return;
    }
    m_open = true;
    m_separator = false;
    m_text = "{ \n\"name\": ";
    Quoted(databaseName);
    m_text += ",\n\"classes\": [\n";
}

void FileSchemaSerializer::BeginClass(const char* name, const char* description)
{
    if (!m_open)
        return;
    Separate();
    m_text += "\t{ \n\t\"name\": ";
    Quoted(name);
    m_text += ",\n\t\"description\": ";
    Quoted(description);
    m_text += ' ';
    // The next member then starts with a comma and a line end, which follow the blank just
    // written.
    m_separator = true;
}

void FileSchemaSerializer::Id(const char* columnName)
{
    if (!m_open)
        return;
    Separate();
    m_text += "\t\"id\": ";
    Quoted(columnName);
    m_separator = true;
}

void FileSchemaSerializer::PrimaryGeometry(const char* columnName)
{
    if (!m_open)
        return;
    Separate();
    m_text += "\t\"primary_geometry\": ";
    Quoted(columnName);
    m_separator = true;
}

void FileSchemaSerializer::BeginProperties()
{
    if (!m_open)
        return;
    Separate();
    m_text += "\t\"properties\": [\n";
    // The first item of the array takes no comma; it sets the flag again for the second.
    m_separator = false;
}

void FileSchemaSerializer::Property(const char* name, int dataType)
{
    if (!m_open)
        return;
    Separate();
    m_text += "\t\t{\"name\": ";
    Quoted(name);
    m_text += ", \"type\": " + std::to_string(dataType) + "}";
    m_separator = true;
}

void FileSchemaSerializer::GeometryProperty(const char* name, const char* srsName, const char* srsCode,
                                            const char* srsWkt)
{
    if (!m_open)
        return;
    Separate();
    m_text += "\t\t{\"name\": ";
    Quoted(name);
    m_text += ", \"type\": -1, \"srs_name\": ";
    Quoted(srsName ? srsName : "Default");
    m_text += ", \"srs_code\": ";
    Quoted(srsCode ? srsCode : "");
    m_text += ", \"srs_wkt\": ";
    Quoted(srsWkt ? srsWkt : "");
    m_text += "}";
    m_separator = true;
}

void FileSchemaSerializer::EndProperties()
{
    if (m_open)
        m_text += "\n\t]";
}

void FileSchemaSerializer::EndClass()
{
    if (!m_open)
        return;
    m_text += "\n\t}";
    // Needed after a class without properties, which leaves the flag false although the next class
    // must follow a comma.
    m_separator = true;
}

void FileSchemaSerializer::End()
{
    if (!m_open)
        return;
    // Closed before the write, so a second End() does nothing, even after a failure.
    m_open = false;
    m_text += "\n]}";

    // Write beside the target and rename over it: the old file stays whole
    // until the new one is complete.
    AtomicFile file;
    if (!file.open(m_path)) {
        ZYL_LOG_ERROR(L"Failed to open schema file: " << A2W_SLOW(m_path));
        return;
    }
    if (!file.write(m_text.data(), m_text.size()) || !file.commit()) {
        ZYL_LOG_ERROR(L"Failed to write schema file: " << A2W_SLOW(m_path));
        return;
    }
    m_written = true;
}

} // namespace zyl
