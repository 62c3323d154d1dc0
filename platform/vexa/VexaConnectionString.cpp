/*
 * Parses name=value pairs separated by semicolons, and writes them back either in full or with
 * passwords masked. The constructor stores each pair through Set into m_items, which the lookups
 * and both writers then read. Quote writes values the way the constructor reads them, so quotes
 * and semicolons inside a value survive a round trip. Masking also looks inside values, since one
 * may hold a whole connection string of its own.
 */
#include "VexaConnectionString.h"

#include "VexaCatch.h"
#include "VexaException.h"
#include "VexaText.h"

#include <cwchar>
#include <cwctype>

namespace {

bool IsPasswordName(std::wstring const& name)
{
    std::wstring const lower = vexatext::Lower(name);
    // "password" counts anywhere in the name, as in ProxyPassword, but "pwd" only as the whole
    // name.
    return lower.find(L"password") != std::wstring::npos || lower == L"pwd";
}

std::wstring Trim(std::wstring const& s)
{
    // Text made up of blanks alone leaves b equal to e and gives an empty string.
    size_t b = 0, e = s.size();
    while (b < e && std::iswspace(s[b]))
        ++b;
    while (e > b && std::iswspace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// A value that is itself a list of pairs (an ODBC connection string given
// whole: "Driver=..;PWD=..", braces quoting) has its password values masked
// too; other values stay as they are.
std::wstring MaskNestedPasswords(std::wstring const& value)
{
    if (value.find(L'=') == std::wstring::npos)
        return value;
    std::wstring out;
    bool masked = false;
    size_t i = 0;
    while (i < value.size()) {
        size_t const eq = value.find(L'=', i);
        size_t const semi = value.find(L';', i);
        // No "=" before the next ";" means this piece is not a pair, so it is copied as it stands,
        // separator included.
        if (eq == std::wstring::npos || (semi != std::wstring::npos && semi < eq)) {
            size_t const end = semi == std::wstring::npos ? value.size() : semi + 1;
            out += value.substr(i, end - i);
            i = end;
            continue;
        }
        std::wstring const key = value.substr(i, eq - i);
        size_t end = eq + 1;
        // In PWD={a;b}};c};DB=z the ";" inside the braces and the doubled "}}" belong to the
        // password. The scan stops after the single "}", and the result is PWD=*****;DB=z.
        if (end < value.size() && value[end] == L'{') {
            // A braced value ends at a single "}"; "}}" stands for "}".
            for (++end; end < value.size(); ++end) {
                if (value[end] == L'}') {
                    if (end + 1 < value.size() && value[end + 1] == L'}') {
                        ++end;
                        continue;
                    }
                    ++end;
                    break;
                }
            }
        }
        // Searching from the end of the braces, not from the "=", keeps a ";" within them from
        // cutting the value short.
        size_t const stop = value.find(L';', end);
        size_t const next = stop == std::wstring::npos ? value.size() : stop;
        if (IsPasswordName(Trim(key))) {
            out += key + L"=*****";
            masked = true;
        } else {
            out += value.substr(i, next - i);
        }
        if (stop != std::wstring::npos)
            out += L";";
        i = stop == std::wstring::npos ? value.size() : stop + 1;
    }
    return masked ? out : value;
}

// A value that is itself a list of blank-separated key=value words (a
// GDAL/libpq data source name: "PG:dbname=x user=u password=p", values
// possibly in single quotes) has the value of every password key masked;
// other words stay as they are.
std::wstring MaskBlankSeparatedPasswords(std::wstring const& value)
{
    // Used for searching only; the output is cut from value at the same positions, so lowering
    // must not change the length.
    std::wstring const lower = vexatext::Lower(value);
    std::wstring out;
    size_t copied = 0;
    size_t i = 0;
    while (i < lower.size()) {
        size_t at = std::wstring::npos;
        size_t keyLength = 0;
        for (wchar_t const* key : {L"password=", L"pwd="}) {
            size_t const found = lower.find(key, i);
            // npos is the largest size_t, so the first hit is always taken and a second one only
            // if it lies further left.
            if (found != std::wstring::npos && found < at) {
                at = found;
                keyLength = std::wcslen(key);
            }
        }
        if (at == std::wstring::npos)
            break;
        // A key begins a word: at the start, or after a blank, ";" or ":".
        bool const startsWord =
            at == 0 || std::iswspace(lower[at - 1]) || lower[at - 1] == L';' || lower[at - 1] == L':';
        size_t const valueStart = at + keyLength;
        // In mypassword=x the match sits inside a longer word, so the search moves on and the text
        // is copied later unchanged.
        if (!startsWord) {
            i = valueStart;
            continue;
        }
        size_t end = valueStart;
        if (end < value.size() && value[end] == L'\'') {
            // A quoted value ends at the next unescaped quote.
            for (++end; end < value.size() && value[end] != L'\''; ++end)
                if (value[end] == L'\\' && end + 1 < value.size())
                    ++end;
            if (end < value.size())
                ++end;
        } else {
            while (end < value.size() && !std::iswspace(value[end]) && value[end] != L';')
                ++end;
        }
        // Copies everything since the last masked value, including the key and its "=". For
        // "user=u password=p" this gives "user=u password=*****".
        out += value.substr(copied, valueStart - copied) + L"*****";
        copied = end;
        i = end;
    }
    return out + value.substr(copied);
}

[[noreturn]] void Fail(wchar_t const* what, size_t pos)
{
    // Positions are counted from 0 in the parser and reported from 1.
    throw VexaException::Create(
        (std::wstring(L"Malformed connection string: ") + what + L" at position " + std::to_wstring(pos + 1) + L".")
            .c_str());
}

} // namespace

VexaConnectionString::VexaConnectionString(wchar_t const* text)
{
    // Null text is read as empty and gives no pairs.
    std::wstring const s = text ? text : L"";
    size_t i = 0;
    size_t const n = s.size();
    while (i < n) {
        // Skips blanks and empty entries, so ";;a=1;" holds one pair.
        while (i < n && (std::iswspace(s[i]) || s[i] == L';'))
            ++i;
        if (i >= n)
            break;
        size_t const keyStart = i;
        while (i < n && s[i] != L'=' && s[i] != L';')
            ++i;
        if (i >= n || s[i] != L'=')
            Fail(L"a name without '='", keyStart);
        std::wstring const key = Trim(s.substr(keyStart, i - keyStart));
        if (key.empty())
            Fail(L"an empty name", keyStart);
        ++i;
        while (i < n && s[i] != L';' && std::iswspace(s[i]))
            ++i;
        std::wstring value;
        // A quoted value may hold semicolons and outer blanks, and a doubled quote stands for one.
        // The input a="x;y""z" stores x;y"z under a.
        if (i < n && (s[i] == L'"' || s[i] == L'\'')) {
            wchar_t const quote = s[i];
            size_t const open = i++;
            bool closed = false;
            while (i < n) {
                if (s[i] == quote) {
                    if (i + 1 < n && s[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += s[i++];
            }
            if (!closed)
                Fail(L"an unterminated quote", open);
            while (i < n && std::iswspace(s[i]))
                ++i;
            // Only a separator may follow the closing quote; a="x"y is an error, not a longer
            // value.
            if (i < n && s[i] != L';')
                Fail(L"text after a quoted value", i);
        } else {
            size_t const start = i;
            // An unquoted value runs to the next ";", so it may contain "=" itself: a=b=c stores
            // b=c.
            while (i < n && s[i] != L';')
                ++i;
            value = Trim(s.substr(start, i - start));
        }
        Set(key.c_str(), value.c_str());
    }
}

wchar_t const* VexaConnectionString::Get(wchar_t const* name) const
{
    return vexatext::FindNamed(m_items, name);
}

bool VexaConnectionString::GetFlag(wchar_t const* name, bool fallback) const
{
    wchar_t const* v = Get(name);
    // The fallback applies only to a missing name. A value that is present but not recognised,
    // such as "off", gives false even when the fallback is true.
    if (!v)
        return fallback;
    std::wstring const t = Trim(v);
    return vexatext::SameName(t, L"true") || vexatext::SameName(t, L"yes") || t == L"1";
}

void VexaConnectionString::Set(wchar_t const* name, wchar_t const* value)
{
    vexatext::SetNamed(m_items, name, value);
}

std::wstring VexaConnectionString::Quote(std::wstring const& value)
{
    std::wstring out = L"\"";
    for (wchar_t c : value) {
        // Doubles each quote inside the value, so a"b becomes "a""b" and the constructor reads it
        // back as a"b.
        if (c == L'"')
            out += L'"';
        out += c;
    }
    return out + L"\"";
}

std::wstring VexaConnectionString::ToString() const
{
    std::wstring out;
    for (auto const& item : m_items) {
        if (!out.empty())
            out += L";";
        // Values are quoted even when they need not be, so blanks at their ends are not trimmed on
        // the next parse.
        out += item.first + L"=" + Quote(item.second);
    }
    return out;
}

std::wstring VexaConnectionString::ToMaskedString() const
{
    std::wstring out;
    for (auto const& item : m_items) {
        if (!out.empty())
            out += L";";
        // The nested pass runs first because a braced password may contain blanks, at which the
        // blank-separated pass would stop and leave the rest readable. Quoting comes last, so both
        // passes see the plain value.
        out += item.first + L"=" +
               (IsPasswordName(item.first) ? std::wstring(L"*****")
                                           : Quote(MaskBlankSeparatedPasswords(MaskNestedPasswords(item.second))));
    }
    return out;
}

std::wstring VexaConnectionString::Mask(wchar_t const* text)
{
    std::wstring masked;
    // When parsing fails, a fixed text is returned and none of the input is repeated, since its
    // passwords could not be located.
    if (!VexaCatch([&] { masked = VexaConnectionString(text).ToMaskedString(); }))
        return L"(malformed connection string)";
    return masked;
}
