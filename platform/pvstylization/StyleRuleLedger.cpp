/*
 * Remembers which RuleStyle values the style rules have written, by class name and feature id, and
 * keeps that record as escaped, tab-separated text beside the model's rules. An application calls
 * read first, asks own for the value a feature starts from, hands the outcome to note, and saves
 * with write. In between, own and note work on the map in memory alone. Escaped and Unescaped must
 * stay exact opposites, since one field that does not decode makes read refuse the whole file.
 */
#include "StyleRuleLedger.h"

#include "CityDatabase.h"
#include "ModelFile.h"
#include "StringConvert.h"
#include "StyleRuleIO.h"

#include <charconv>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

namespace zyl {

namespace {

// No escaped text equals this: a style whose text really is \N is stored with its backslash
// doubled.
const wchar_t* const kNull = L"\\N";

std::wstring Escaped(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        switch (c) {
        case L'\\': out += L"\\\\"; break;
        case L'\t': out += L"\\t"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        default: out += c;
        }
    }
    return out;
}

std::wstring Field(const StyleRuleLedger::Style& style)
{
    return style ? Escaped(*style) : std::wstring(kNull);
}

// The value of an escaped field; false for an escape this format lacks.
bool Unescaped(const std::wstring& field, StyleRuleLedger::Style& style)
{
    if (field == kNull) {
        style.reset();
        return true;
    }
    std::wstring out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != L'\\') {
            out += field[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the field has none
        // and is refused.
        if (++i == field.size())
            return false;
        switch (field[i]) {
        case L'\\': out += L'\\'; break;
        case L't': out += L'\t'; break;
        case L'n': out += L'\n'; break;
        case L'r': out += L'\r'; break;
        default: return false;
        }
    }
    style = out;
    return true;
}

// Empty fields count, so n tabs give n + 1 fields. A line that ends right after the second tab
// still has three, the last being an empty text and not null.
std::vector<std::wstring> Fields(const std::wstring& line)
{
    std::vector<std::wstring> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find(L'\t', start);
        fields.push_back(line.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start));
        if (tab == std::wstring::npos)
            return fields;
        start = tab + 1;
    }
}

bool RefuseWith(std::wstring* error, const std::wstring& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

std::wstring StyleRuleLedger::File(const Database& database)
{
    if (!database.IsOpen() || database.FilesPath().empty())
        return std::wstring();
    return database.FilesPath() + StyleRuleIO::ModelRuleFolder + L"/model.applied";
}

bool StyleRuleLedger::read(const Database& database, std::wstring* error)
{
    m_features.clear();
    const std::wstring path = File(database);
    if (path.empty())
        return RefuseWith(error, L"the model is not open");
    std::string bytes, reason;
    // One line a styled feature: far more than the rules' own file.
    constexpr int64_t kMaxBytes = int64_t(1) << 30;
    switch (ModelFile::Read(W2A_SLOW(path), bytes, kMaxBytes, &reason)) {
    case ModelFile::Status::Missing: return true;
    case ModelFile::Status::Read: break;
    default: return RefuseWith(error, path + L" " + A2W_SLOW(reason));
    }
    std::istringstream in(bytes);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::wstring> fields = Fields(A2W_SLOW(line));
        const std::string id = fields.size() >= 3 ? W2A_SLOW(fields[1]) : std::string();
        int64_t featureId = 0;
        // from_chars stops at the first character it cannot use, so the end pointer is checked as
        // well: "12x" would otherwise pass as 12. A number beyond 64 bits is refused through ec.
        const auto parsed = std::from_chars(id.data(), id.data() + id.size(), featureId);
        Feature feature;
        Style className;
        bool ok = fields.size() >= 3 && !id.empty() && parsed.ec == std::errc() &&
                  parsed.ptr == id.data() + id.size() && Unescaped(fields[0], className) && className &&
                  !className->empty() && Unescaped(fields[2], feature.own);
        // The rules' values start at the fourth field. Null is refused among them, while the own
        // value in the third field may be null.
        for (size_t i = 3; ok && i < fields.size(); ++i) {
            Style given;
            ok = Unescaped(fields[i], given) && given;
            if (ok)
                feature.given.insert(*given);
        }
        if (!ok) {
            // The lines read so far go too: with half a record, values the rules wrote would pass
            // for the features' own.
            m_features.clear();
            return RefuseWith(error, path + L":" + std::to_wstring(number) + L": not a line of applied rule styles");
        }
        m_features[*className][featureId] = std::move(feature);
    }
    return true;
}

bool StyleRuleLedger::write(const Database& database, std::wstring* error) const
{
    const std::wstring path = File(database);
    if (path.empty())
        return RefuseWith(error, L"the model is not open");
    std::wostringstream text;
    text << L"# class\tfeature id\town value\tvalues the style rules wrote\n";
    for (const auto& cls : m_features)
        for (const auto& feature : cls.second) {
            text << Escaped(cls.first) << L'\t' << feature.first << L'\t' << Field(feature.second.own);
            for (const std::wstring& given : feature.second.given)
                text << L'\t' << Escaped(given);
            text << L'\n';
        }
    const std::filesystem::path target(W2A_SLOW(path));
    std::wstring problem;
    // The folder has to be the model's own before the file is written into it; an empty answer
    // means that failed.
    if (database.OwnFolder(StyleRuleIO::ModelRuleFolder, true, &problem).empty())
        return RefuseWith(error, path + L" cannot be written: " + problem);
    std::string reason;
    if (!ModelFile::Write(target.string(), W2A_SLOW(text.str()), &reason))
        return RefuseWith(error, path + L" " + A2W_SLOW(reason));
    return true;
}

StyleRuleLedger::Style StyleRuleLedger::own(const std::wstring& className, int64_t featureId,
                                            const Style& current) const
{
    const auto cls = m_features.find(className);
    if (cls == m_features.end())
        return current;
    const auto feature = cls->second.find(featureId);
    // With own value null and given {S:Tall}, a current S:Tall answers null, but a current
    // Imported:Lane answers itself. A null current value stays null even when another own value is
    // kept.
    if (feature == cls->second.end() || !current || !feature->second.given.count(*current))
        return current;
    return feature->second.own;
}

void StyleRuleLedger::note(const std::wstring& className, int64_t featureId, const Style& own, const Style& ruled)
{
    // Only a value that differs from the own one makes an entry. The insert keeps the earlier
    // values, so after S:First and S:Second both are recognised.
    if (ruled != own && ruled) {
        Feature& feature = m_features[className][featureId];
        feature.own = own;
        feature.given.insert(*ruled);
        return;
    }
    // No rule changes the feature: an entry it already has gets the present own value and keeps
    // its given values, but no new entry is made.
    const auto cls = m_features.find(className);
    if (cls == m_features.end())
        return;
    const auto feature = cls->second.find(featureId);
    if (feature != cls->second.end())
        feature->second.own = own;
}

} // namespace zyl
