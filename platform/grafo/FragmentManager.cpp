/*
 * Parses a line-based text library into fragments and hands out copies of them by name. The first
 * LoadFragment triggers Read, which builds fragments one at a time between their opening and
 * closing statements and publishes the whole set only if every line parses. Later calls only
 * search the map. Names are compared as interned pointers, so a lookup needs a name that came from
 * Intern.
 */
#include "FragmentManager.h"

#include <QFile>
#include <QString>

#include <charconv>
#include <sstream>

#include "ObjModel.h"
#include "ScriptFragment.h"

namespace Grafo::Graphics {

namespace {

// Takes the whole string or nothing: from_chars stops at the first character that doesn't fit, so
// "12x" fails on the end pointer. Leading blanks and a plus sign are refused too.
bool Integer(const std::string& s, int& out)
{
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

// Quoted arguments of a command line; false for an unterminated quote or
// text outside quotes.
bool Arguments(const std::string& text, std::vector<std::wstring>& out)
{
    size_t i = 0;
    while (true) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= text.size())
            return true;
        if (text[i] != '"')
            return false;
        std::string a;
        for (++i;; ++i) {
            if (i >= text.size())
                return false;
            // A backslash takes the next character as it is, so an escaped quote doesn't end the
            // argument. Working on bytes is fine here, as no byte of a multi-byte UTF-8 character
            // equals a quote or a backslash.
            if (text[i] == '\\' && i + 1 < text.size()) {
                a.push_back(text[++i]);
                continue;
            }
            if (text[i] == '"')
                break;
            a.push_back(text[i]);
        }
        // Steps over the closing quote. No blank is needed before the next argument: "a""b" gives
        // two.
        ++i;
        out.push_back(QString::fromUtf8(a.data(), int(a.size())).toStdWString());
    }
}

} // namespace

FragmentManager::FragmentManager(int mode, const std::wstring& libraryFile) : m_mode(mode), m_file(libraryFile) {}

FragmentManager::~FragmentManager() = default;

bool FragmentManager::Read()
{
    // Set before anything can fail, so a missing or malformed file is read and reported once, not
    // at each LoadFragment.
    m_read = true;
    QFile file(QString::fromStdWString(m_file));
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = L"cannot read the fragment library";
        Objects::ObjModel::Error(m_error, m_file);
        return false;
    }
    const QByteArray bytes = file.readAll();
    std::istringstream in(std::string(bytes.constData(), size_t(bytes.size())));
    // Filled locally and moved to the member at the end, so an error halfway leaves no partial
    // library behind.
    std::map<const Objects::Name*, Objects::AutoPtr<Devices::AFragment>> fragments;
    Objects::AutoPtr<ScriptFragment> current;
    std::string line;
    int number = 0;
    // Returns false so that a caller can report and leave in one statement. The number counts
    // blank and comment lines too, and so matches the line in a text editor.
    auto fail = [&](const std::wstring& reason) {
        m_error = L"line " + std::to_wstring(number) + L": " + reason;
        Objects::ObjModel::Error(L"Malformed fragment library", m_file, m_error);
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of a CRLF file, which would otherwise end up in names
        // and make numbers fail.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        line = line.substr(start);
        const size_t space = line.find_first_of(" \t");
        const std::string keyword = line.substr(0, space);
        const size_t restAt = space == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", space);
        const std::string rest = restAt == std::string::npos ? std::string() : line.substr(restAt);
        const std::wstring wrest = QString::fromUtf8(rest.data(), int(rest.size())).toStdWString();
        if (keyword == "fragment") {
            if (current)
                return fail(L"fragment inside a fragment");
            if (rest.empty())
                return fail(L"fragment without a name");
            current = new ScriptFragment(Objects::Intern(wrest));
            continue;
        }
        if (!current)
            return fail(L"statement outside a fragment");
        if (keyword == "end") {
            // Stored before current is cleared, as both the key and the object come from it. A
            // second fragment of the same name replaces the first.
            fragments[current->Name()] = current.get();
            current = nullptr;
        } else if (keyword == "description") {
            current->SetDescription(wrest);
        } else if (keyword == "level" || keyword == "type") {
            int v = 0;
            if (!Integer(rest, v))
                return fail(L"bad number");
            if (keyword == "level")
                current->SetFeatureLevel(v);
            else
                current->SetFragmentType(v);
        } else if (keyword == "in" || keyword == "out") {
            const size_t sp = rest.find(' ');
            int type = 0;
            // Splits at the first space, and the rest must be just the number: "Color 5" gives the
            // name Color and type 5, while two spaces between them fail.
            if (sp == std::string::npos || !Integer(rest.substr(sp + 1), type) || type < 0 || type > 32)
                return fail(L"expected a name and a type code");
            const Objects::Name* name = Objects::Intern(QString::fromUtf8(rest.data(), int(sp)).toStdWString());
            if (keyword == "in")
                current->InParameter(name, type);
            else
                current->OutParameter(name, type);
        } else if (keyword == "command") {
            const size_t sp = rest.find_first_of(" \t");
            const std::string word = rest.substr(0, sp);
            std::vector<std::wstring> args;
            if (word.empty() || !Arguments(sp == std::string::npos ? std::string() : rest.substr(sp), args))
                return fail(L"bad command");
            if (args.size() > 6)
                return fail(L"more than six arguments");
            current->AddCommand(QString::fromStdString(word).toStdWString(), args);
        } else {
            return fail(L"unknown statement \"" + QString::fromStdString(keyword).toStdWString() + L"\"");
        }
    }
    // The file ended while a fragment was still open.
    if (current)
        return fail(L"fragment without end");
    m_fragments = std::move(fragments);
    return true;
}

Objects::AutoPtr<Devices::AFragment> FragmentManager::LoadFragment(const Objects::Name* name)
{
    // The result of Read isn't needed: after a failure the map is empty, and the lookup below
    // reports the name and returns null.
    if (!m_read)
        Read();
    auto it = m_fragments.find(name);
    if (it == m_fragments.end()) {
        Objects::ObjModel::Warning(L"No fragment of that name in the library", name ? name->Text() : L"");
        return nullptr;
    }
    // A clone, so that values or links a caller sets don't reach the library's own fragment or
    // other callers' copies.
    return Objects::AutoPtr<Devices::AFragment>(static_cast<Devices::AFragment*>(it->second->Clone()));
}

} // namespace Grafo::Graphics
