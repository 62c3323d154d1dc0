/*
 * Turns the text of a schema template into a list of classes with their columns and descriptive
 * texts. Load reads the file and hands its text to Parse, which goes through it line by line:
 * Words cuts a line into words, the first word chooses the action, and ReadInfo takes the
 * key=value words at the end. Groups are named column lists that live only during parsing; a use
 * line copies their columns into the open class or group. The first error ends the parse with an
 * exception, so a caller never gets half a template.
 */
#include "SchemaTemplate.h"

#include "ModelFile.h"
#include "StringConvert.h"

#include <set>
#include <sstream>
#include <stdexcept>

namespace zyl {

namespace {

// The comparison is exact, so "int64" is not accepted for "Int64".
const std::set<std::wstring>& TypeWords()
{
    static const std::set<std::wstring> words{L"Int32",  L"Int64",    L"Double", L"Boolean",
                                              L"String", L"DateTime", L"BLOB",   L"Geometry"};
    return words;
}

// Splits a line into words; key="value with blanks" stays one word with its
// quotes removed. A quote inside a value is written twice.
std::vector<std::wstring> Words(const std::wstring& line, int lineNo)
{
    std::vector<std::wstring> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && iswspace(line[i]))
            ++i;
        // A # starts a comment only where a word would begin; inside a word, as in icon=a#b, it is
        // an ordinary character.
        if (i >= line.size() || line[i] == L'#')
            break;
        std::wstring word;
        while (i < line.size() && !iswspace(line[i])) {
            // Quotes may open and close anywhere in a word and do not end it: display="Pipe ""A""
            // 1" becomes the single word display=Pipe "A" 1. A bare "" gives an empty word, which
            // still counts as a word.
            if (line[i] == L'"') {
                ++i;
                for (;;) {
                    if (i >= line.size())
                        throw std::runtime_error("schema template line " + std::to_string(lineNo) +
                                                 ": unterminated quote");
                    if (line[i] == L'"') {
                        if (i + 1 < line.size() && line[i + 1] == L'"') {
                            word += L'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    word += line[i++];
                }
            } else {
                word += line[i++];
            }
        }
        words.push_back(word);
    }
    return words;
}

// Reads words[from] and those after it as key=value pairs into info. A key given twice keeps its
// last value, and an unknown key is an error, so a misspelt key does not pass unnoticed.
void ReadInfo(const std::vector<std::wstring>& words, size_t from, SchemaEntryInfo& info, int lineNo)
{
    for (size_t i = from; i < words.size(); ++i) {
        // Splits at the first equals sign, so the value itself may contain more of them.
        const size_t eq = words[i].find(L'=');
        if (eq == std::wstring::npos)
            throw std::runtime_error("schema template line " + std::to_string(lineNo) + ": expected key=value");
        const std::wstring key = words[i].substr(0, eq);
        const std::wstring value = words[i].substr(eq + 1);
        if (key == L"display")
            info.display = value;
        else if (key == L"category")
            info.category = value;
        else if (key == L"icon")
            info.icon = value;
        else if (key == L"tooltip")
            info.toolTip = value;
        else if (key == L"unit") {
            if (value != L"length")
                throw std::runtime_error("schema template line " + std::to_string(lineNo) + ": unknown unit");
            info.length = true;
        } else if (key == L"priority") {
            try {
                size_t used = 0;
                info.priority = std::stoll(value, &used);
                // stoll stops at the first character that is no digit: for "10a" it returns 10
                // with used = 2, but the value has 3 characters, so it is refused. The exception
                // thrown here lands in the handler below, like those for empty or overflowing
                // numbers.
                if (used != value.size())
                    throw std::invalid_argument("trailing");
            } catch (const std::exception&) {
                throw std::runtime_error("schema template line " + std::to_string(lineNo) + ": bad priority");
            }
            // Kept apart from the number because 0 is a valid priority and also the default.
            info.hasPriority = true;
        } else {
            throw std::runtime_error("schema template line " + std::to_string(lineNo) + ": unknown key");
        }
    }
}

} // namespace

SchemaTemplate SchemaTemplate::Parse(const std::string& utf8Text)
{
    SchemaTemplate result;
    std::map<std::wstring, std::vector<SchemaColumnSpec>> groups;
    // Null at the top level; inside a block it points to the column list being filled, either
    // current.columns or groupColumns. The other branches test it to learn whether a block is
    // open, and inClass tells which kind it is.
    std::vector<SchemaColumnSpec>* columns = nullptr;
    SchemaClassSpec current;
    bool inClass = false;
    std::wstring groupName;

    auto fail = [](int lineNo, const std::string& what) {
        throw std::runtime_error("schema template line " + std::to_string(lineNo) + ": " + what);
    };
    // Used for column and use lines alike, so a column taken from a group also collides with one
    // written out in the class. It needs an open block, since it dereferences columns.
    auto addColumn = [&](const SchemaColumnSpec& c, int lineNo) {
        for (const auto& existing : *columns)
            if (existing.name == c.name)
                fail(lineNo, "duplicate column " + W2A_SLOW(c.name.c_str()));
        columns->push_back(c);
    };

    std::istringstream in(utf8Text);
    std::string raw;
    int lineNo = 0;
    std::vector<SchemaColumnSpec> groupColumns;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const std::vector<std::wstring> w = Words(A2W_SLOW(raw.c_str()), lineNo);
        if (w.empty())
            continue;
        if (w[0] == L"group") {
            if (columns || w.size() != 2)
                fail(lineNo, "group outside of the top level or without a name");
            groupName = w[1];
            groupColumns.clear();
            columns = &groupColumns;
        } else if (w[0] == L"class") {
            if (columns || w.size() < 3)
                fail(lineNo, "class outside of the top level or without name and type code");
            current = SchemaClassSpec();
            current.name = w[1];
            try {
                size_t used = 0;
                current.typeCode = std::stoi(w[2], &used);
                if (used != w[2].size())
                    throw std::invalid_argument("trailing");
            } catch (const std::exception&) {
                fail(lineNo, "bad type code");
            }
            ReadInfo(w, 3, current.info, lineNo);
            // Looks at finished classes only, which is enough because classes cannot nest.
            if (result.Find(current.name))
                fail(lineNo, "duplicate class " + W2A_SLOW(current.name.c_str()));
            inClass = true;
            columns = &current.columns;
        } else if (w[0] == L"column") {
            if (!columns || w.size() < 3)
                fail(lineNo, "column outside of a class or group, or without a type");
            if (!TypeWords().count(w[2]))
                fail(lineNo, "unknown column type " + W2A_SLOW(w[2].c_str()));
            SchemaColumnSpec c;
            c.name = w[1];
            c.type = w[2];
            ReadInfo(w, 3, c.info, lineNo);
            addColumn(c, lineNo);
        } else if (w[0] == L"use") {
            if (!columns || w.size() != 2)
                fail(lineNo, "use outside of a class or group");
            // A group becomes known at its end line, so it must stand above its first use.
            auto g = groups.find(w[1]);
            if (g == groups.end())
                fail(lineNo, "unknown group " + W2A_SLOW(w[1].c_str()));
            for (const auto& c : g->second)
                addColumn(c, lineNo);
        } else if (w[0] == L"end") {
            if (!columns)
                fail(lineNo, "end without class or group");
            if (inClass) {
                // Checked at the end line and not at the first column, so that FeatId may also
                // come from a group. The empty test must come first, as columns[0] does not exist
                // in an empty class.
                if (current.columns.empty() || current.columns[0].name != L"FeatId" ||
                    current.columns[0].type != L"Int64")
                    fail(lineNo, "a class must begin with the column FeatId Int64");
                result.m_classes.push_back(current);
            } else {
                // Stores a copy, because groupColumns is cleared for the next group. A later group
                // of the same name replaces this one for the use lines that follow.
                groups[groupName] = groupColumns;
            }
            inClass = false;
            columns = nullptr;
        } else {
            fail(lineNo, "unknown word " + W2A_SLOW(w[0].c_str()));
        }
    }
    // The text ended inside a block; the line named is the last one read. A text without any class
    // passes and gives an empty template.
    if (columns)
        fail(lineNo, "missing end");
    return result;
}

SchemaTemplate SchemaTemplate::Load(const std::wstring& path)
{
    // A model's copy comes with the model: only a regular file of a sane
    // size is read (a FIFO of that name would never end the read).
    constexpr int64_t kMaxBytes = int64_t(16) << 20;
    std::string text;
    std::string reason;
    // The reason is worded to follow "it" in the message. Parse errors leave Load as the same
    // exception type.
    if (ModelFile::Read(W2A_SLOW(path.c_str()), text, kMaxBytes, &reason) != ModelFile::Status::Read)
        throw std::runtime_error("cannot read the schema template " + W2A_SLOW(path.c_str()) + ": it " + reason);
    return Parse(text);
}

const SchemaClassSpec* SchemaTemplate::Find(const std::wstring& className) const
{
    // Searches in file order. The pointer refers into m_classes, so it must not outlive this
    // template.
    for (const auto& c : m_classes)
        if (c.name == className)
            return &c;
    return nullptr;
}

} // namespace zyl
