#include "ConnectionCredentials.h"

#include "StringUtils.h"

#include <algorithm>
#include <cwctype>
#include <functional>
#include <vector>

namespace zyl {

namespace {

constexpr size_t npos = std::wstring::npos;

enum class Quoting { Plain, Double, Single, Brace };

// Where a value stands, which decides how a new one is written there.
struct Place {
    enum Kind { ListItem, Url, ServicePair } kind = ListItem;
    Quoting quoting = Quoting::Plain;
    wchar_t separator = L';';
    bool braces = false; // the list quotes with braces (an ODBC string)
};

struct Item {
    std::wstring key;   // trimmed, as written
    std::wstring value; // unquoted
    bool hasValue = false;
    size_t valueBegin = 0; // the value as written: after "=" up to the separator
    size_t valueEnd = 0;
    Quoting quoting = Quoting::Plain;
};

struct List {
    wchar_t separator = L' ';
    bool braces = false;
    std::vector<Item> items;
};

// The user information of a URL: positions in the string.
struct UserInfo {
    size_t userBegin = 0, userEnd = 0;
    bool hasPassword = false;
    size_t passwordBegin = 0, passwordEnd = 0;
};

std::wstring Lower(std::wstring s)
{
    for (auto& c : s)
        c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

std::wstring Trim(const std::wstring& s)
{
    size_t a = 0, b = s.size();
    while (a < b && std::iswspace(s[a]))
        ++a;
    while (b > a && std::iswspace(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

bool IsUserKey(const std::wstring& key)
{
    const std::wstring k = Lower(key);
    return k == L"user" || k == L"uid" || k == L"user id" || k == L"username";
}

bool IsPasswordKey(const std::wstring& key)
{
    const std::wstring k = Lower(key);
    return k == L"password" || k == L"pwd";
}

bool OpensQuote(wchar_t c)
{
    return c == L'"' || c == L'\'' || c == L'{';
}

// Reads the quoted value whose opening character is text[i]; returns the
// position after its closing character (the end of the text when it has
// none, so that an unclosed value runs to the end). backslashes: a
// backslash inside single quotes takes the next character as it is (the
// blank-separated form of PostgreSQL).
size_t ReadQuoted(const std::wstring& text, size_t i, std::wstring& value, Quoting& quoting, bool backslashes)
{
    const wchar_t open = text[i];
    const wchar_t close = open == L'{' ? L'}' : open;
    quoting = open == L'"' ? Quoting::Double : open == L'\'' ? Quoting::Single : Quoting::Brace;
    value.clear();
    for (++i; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (backslashes && quoting == Quoting::Single && c == L'\\' && i + 1 < text.size()) {
            value += text[++i];
            continue;
        }
        if (c != close) {
            value += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == close) {
            value += close;
            ++i;
            continue;
        }
        return i + 1;
    }
    return i;
}

// The separator of a list: ";" when one stands outside its quoted values;
// else, after a driver prefix ("PG:", "MYSQL:"), "," when a comma comes
// before any blank; else a blank. start: where the items begin (after the
// prefix of the blank- and comma-separated forms).
wchar_t Separator(const std::wstring& text, size_t& start)
{
    start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L';')
            return L';';
        if (text[i] != L'=')
            continue;
        size_t j = i + 1;
        while (j < text.size() && text[j] == L' ')
            ++j;
        if (j < text.size() && OpensQuote(text[j])) {
            std::wstring skipped;
            Quoting quoting;
            i = ReadQuoted(text, j, skipped, quoting, false) - 1;
        }
    }
    const size_t colon = text.find(L':');
    const size_t equals = text.find(L'=');
    if (colon != npos && (equals == npos || colon < equals) && text.find(L' ') > colon)
        start = colon + 1;
    if (start > 0) {
        const size_t comma = text.find(L',', start);
        if (comma != npos && comma < text.find(L' ', start))
            return L',';
    }
    return L' ';
}

List ParseList(const std::wstring& text)
{
    List list;
    size_t i = 0;
    list.separator = Separator(text, i);
    const wchar_t separator = list.separator;
    const size_t n = text.size();
    while (i <= n) {
        Item item;
        const size_t keyBegin = i;
        while (i < n && text[i] != L'=' && text[i] != separator)
            ++i;
        item.key = Trim(text.substr(keyBegin, i - keyBegin));
        if (i < n && text[i] == L'=') {
            item.hasValue = true;
            item.valueBegin = ++i;
            size_t j = i;
            while (j < n && text[j] != separator && std::iswspace(text[j]))
                ++j;
            if (j < n && OpensQuote(text[j])) {
                j = ReadQuoted(text, j, item.value, item.quoting, separator == L' ');
                list.braces = list.braces || item.quoting == Quoting::Brace;
                while (j < n && text[j] != separator)
                    ++j;
            } else {
                const size_t valueStart = j;
                while (j < n && text[j] != separator)
                    ++j;
                item.value = Trim(text.substr(valueStart, j - valueStart));
            }
            item.valueEnd = j;
            i = j;
        }
        if (!item.key.empty() || item.hasValue)
            list.items.push_back(item);
        ++i; // the separator
    }
    return list;
}

// Whether an item's value is itself a list with credentials (an ODBC
// connection string given whole).
bool HoldsCredentials(const Item& item)
{
    if (item.key.empty() || !item.hasValue || item.value.find(L'=') == npos || IsUserKey(item.key) ||
        IsPasswordKey(item.key))
        return false;
    for (const Item& inner : ParseList(item.value).items)
        if (inner.hasValue && (IsUserKey(inner.key) || IsPasswordKey(inner.key)))
            return true;
    return false;
}

bool IsSchemeCharacter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' ||
           c == L'.';
}

// The user information of every URL in the text ("scheme://user:password@").
std::vector<UserInfo> UrlUserInfos(const std::wstring& text)
{
    std::vector<UserInfo> found;
    size_t from = 0;
    for (;;) {
        const size_t mark = text.find(L"://", from);
        if (mark == npos)
            break;
        from = mark + 3;
        size_t scheme = mark;
        while (scheme > 0 && IsSchemeCharacter(text[scheme - 1]))
            --scheme;
        if (scheme == mark || !std::iswalpha(text[scheme]))
            continue;
        const size_t begin = mark + 3;
        size_t end = begin;
        while (end < text.size() && !std::iswspace(text[end]) && std::wstring(L"/?#\"'").find(text[end]) == npos)
            ++end;
        const size_t at = text.rfind(L'@', end == begin ? begin : end - 1);
        from = end;
        if (at == npos || at < begin)
            continue;
        UserInfo info;
        info.userBegin = begin;
        const size_t colon = text.find(L':', begin);
        if (colon != npos && colon < at) {
            info.userEnd = colon;
            info.hasPassword = true;
            info.passwordBegin = colon + 1;
            info.passwordEnd = at;
        } else {
            info.userEnd = at;
        }
        found.push_back(info);
    }
    return found;
}

// "user/password@service" after "OCI:" or "ODBC:": its user information.
bool ServicePairOf(const std::wstring& text, UserInfo& info)
{
    const std::wstring lower = Lower(text.substr(0, 5));
    const size_t start = lower.rfind(L"oci:", 0) == 0 ? 4 : lower.rfind(L"odbc:", 0) == 0 ? 5 : 0;
    if (start == 0)
        return false;
    const size_t at = text.find(L'@', start);
    if (at == npos)
        return false;
    const std::wstring pair = text.substr(start, at - start);
    const size_t slash = pair.find(L'/');
    if (slash == npos || pair.find(L'=') != npos)
        return false;
    info.userBegin = start;
    info.userEnd = start + slash;
    info.hasPassword = true;
    info.passwordBegin = start + slash + 1;
    info.passwordEnd = at;
    return true;
}

// A percent-encoded text of a URL as it reads (the bytes as UTF-8).
std::wstring PercentDecoded(const std::wstring& text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'%' && i + 2 < text.size() && StringUtils::HexDigit(text[i + 1]) >= 0 &&
            StringUtils::HexDigit(text[i + 2]) >= 0) {
            bytes += static_cast<char>(StringUtils::HexDigit(text[i + 1]) * 16 + StringUtils::HexDigit(text[i + 2]));
            i += 2;
        } else {
            bytes += StringUtils::WString2Utf8String(std::wstring(1, c));
        }
    }
    return StringUtils::Utf8String2WString(bytes);
}

// A text as user information of a URL: ASCII other than letters, digits
// and "-._~" percent-encoded, other characters kept.
std::wstring PercentEncoded(const std::wstring& text)
{
    static const wchar_t* const hex = L"0123456789ABCDEF";
    std::wstring out;
    for (wchar_t c : text) {
        const bool plain = c > 0x7f || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                           (c >= L'0' && c <= L'9') || c == L'-' || c == L'.' || c == L'_' || c == L'~';
        if (plain) {
            out += c;
            continue;
        }
        out += L'%';
        out += hex[(c >> 4) & 0xf];
        out += hex[c & 0xf];
    }
    return out;
}

bool NeedsQuotes(const std::wstring& value, wchar_t separator)
{
    if (value.empty())
        return false;
    if (std::iswspace(value.front()) || std::iswspace(value.back()) || OpensQuote(value.front()))
        return true;
    for (wchar_t c : value)
        if (c == separator || c == L'"' || c == L';' || c == L'=' || (separator == L' ' && std::iswspace(c)))
            return true;
    return false;
}

// A list value in the quotes given. Single quotes escape with a backslash
// in the blank-separated form, else by doubling, as the readers expect.
std::wstring Quoted(const std::wstring& value, Quoting quoting, bool backslashes)
{
    const wchar_t open = quoting == Quoting::Brace ? L'{' : quoting == Quoting::Single ? L'\'' : L'"';
    const wchar_t close = quoting == Quoting::Brace ? L'}' : open;
    std::wstring out(1, open);
    for (wchar_t c : value) {
        if (quoting == Quoting::Single && backslashes && (c == L'\'' || c == L'\\'))
            out += L'\\';
        else if (c == close)
            out += close;
        out += c;
    }
    return out + close;
}

// A value as it is written at its place.
std::wstring Written(const std::wstring& value, const Place& place)
{
    if (place.kind == Place::Url)
        return PercentEncoded(value);
    if (place.kind == Place::ServicePair)
        return value;
    Quoting quoting = place.quoting;
    if (quoting == Quoting::Plain) {
        if (!NeedsQuotes(value, place.separator))
            return value;
        quoting = place.braces ? Quoting::Brace : place.separator == L' ' ? Quoting::Single : Quoting::Double;
    }
    return Quoted(value, quoting, place.separator == L' ');
}

void ExtractList(const std::wstring& text, ConnectionCredentials::Found& found, bool nested)
{
    for (const Item& item : ParseList(text).items) {
        if (!item.hasValue)
            continue;
        if (IsUserKey(item.key)) {
            found.hasUser = true;
            found.user = item.value;
        } else if (IsPasswordKey(item.key)) {
            found.hasPassword = true;
            found.password = item.value;
        } else if (nested && HoldsCredentials(item)) {
            ExtractList(item.value, found, false);
        }
    }
}

// What a rewrite puts in: the user (null: kept) and how a password is
// written anew from its value (empty: kept).
struct Rewrite {
    const wchar_t* user = nullptr;
    std::function<std::wstring(const std::wstring& value, const Place& place)> password;
    bool sawPassword = false;
};

std::wstring RewriteList(const std::wstring& text, Rewrite& rewrite, bool nested, bool odbc)
{
    const List list = ParseList(text);
    std::wstring out = text;
    // From the last item back, so that the earlier positions still hold.
    for (auto it = list.items.rbegin(); it != list.items.rend(); ++it) {
        const Item& item = *it;
        if (!item.hasValue)
            continue;
        Place place;
        place.quoting = item.quoting;
        place.separator = list.separator;
        place.braces = list.braces || odbc;
        std::wstring written;
        if (IsUserKey(item.key)) {
            if (!rewrite.user)
                continue;
            written = Written(rewrite.user, place);
        } else if (IsPasswordKey(item.key)) {
            rewrite.sawPassword = true;
            if (!rewrite.password)
                continue;
            written = rewrite.password(item.value, place);
        } else if (nested && HoldsCredentials(item)) {
            const std::wstring inner = RewriteList(item.value, rewrite, false, true);
            if (inner == item.value)
                continue;
            place.braces = false;
            written = Written(inner, place);
        } else {
            continue;
        }
        out.replace(item.valueBegin, item.valueEnd - item.valueBegin, written);
    }
    return out;
}

std::wstring RewriteUserInfo(const std::wstring& text, const UserInfo& info, Place::Kind kind, Rewrite& rewrite)
{
    Place place;
    place.kind = kind;
    const auto decoded = [&](size_t begin, size_t end) {
        const std::wstring raw = text.substr(begin, end - begin);
        return kind == Place::Url ? PercentDecoded(raw) : raw;
    };
    std::wstring out = text;
    if (info.hasPassword) {
        rewrite.sawPassword = true;
        if (rewrite.password)
            out.replace(info.passwordBegin, info.passwordEnd - info.passwordBegin,
                        rewrite.password(decoded(info.passwordBegin, info.passwordEnd), place));
    }
    if (rewrite.user)
        out.replace(info.userBegin, info.userEnd - info.userBegin, Written(rewrite.user, place));
    return out;
}

// Every form in turn: the service pair, the URLs (the last first), then the
// lists. A value written into the first two holds no character that the
// lists' reading stops at.
std::wstring RewriteAll(const std::wstring& text, Rewrite& rewrite)
{
    std::wstring out = text;
    UserInfo pair;
    if (ServicePairOf(out, pair))
        out = RewriteUserInfo(out, pair, Place::ServicePair, rewrite);
    const std::vector<UserInfo> urls = UrlUserInfos(out);
    for (auto it = urls.rbegin(); it != urls.rend(); ++it)
        out = RewriteUserInfo(out, *it, Place::Url, rewrite);
    return RewriteList(out, rewrite, true, false);
}

} // namespace

ConnectionCredentials::Found ConnectionCredentials::Extract(const std::wstring& text)
{
    Found found;
    ExtractList(text, found, true);
    const auto take = [&](const UserInfo& info, bool url) {
        const auto value = [&](size_t begin, size_t end) {
            const std::wstring raw = text.substr(begin, end - begin);
            return url ? PercentDecoded(raw) : raw;
        };
        if (!found.hasUser) {
            found.hasUser = true;
            found.user = value(info.userBegin, info.userEnd);
        }
        if (!found.hasPassword && info.hasPassword) {
            found.hasPassword = true;
            found.password = value(info.passwordBegin, info.passwordEnd);
        }
    };
    for (const UserInfo& info : UrlUserInfos(text))
        take(info, true);
    UserInfo pair;
    if (ServicePairOf(text, pair))
        take(pair, false);
    return found;
}

std::wstring ConnectionCredentials::Replace(const std::wstring& text, const wchar_t* user, const wchar_t* password)
{
    Rewrite rewrite;
    rewrite.user = user;
    if (password) {
        const std::wstring value = password;
        rewrite.password = [value](const std::wstring&, const Place& place) { return Written(value, place); };
    }
    std::wstring out = RewriteAll(text, rewrite);
    if (!password || rewrite.sawPassword)
        return out;
    // No password anywhere: after a URL's user, else as an item of the
    // outer list.
    const std::vector<UserInfo> urls = UrlUserInfos(out);
    if (!urls.empty()) {
        Place place;
        place.kind = Place::Url;
        return out.insert(urls.front().userEnd, L":" + Written(password, place));
    }
    size_t start = 0;
    Place place;
    place.separator = Separator(out, start);
    place.braces = ParseList(out).braces;
    if (!out.empty() && out.back() != place.separator)
        out += place.separator;
    return out + L"Password=" + Written(password, place);
}

std::wstring ConnectionCredentials::Masked(const std::wstring& text)
{
    Rewrite rewrite;
    rewrite.password = [](const std::wstring& value, const Place&) {
        return std::wstring(std::max<size_t>(1, value.size()), L'*');
    };
    return RewriteAll(text, rewrite);
}

} // namespace zyl
