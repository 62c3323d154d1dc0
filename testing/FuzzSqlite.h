#pragma once

// SQLite stores from fuzz bytes, for the targets whose reader opens a
// SQLite file (a city model, an exchange file). A target starts from a file
// that the project's own writer made (its bytes kept in memory), writes it
// out for every input and then applies the input as edit records, so that
// the fuzzer changes what the reader reads (metadata rows, versions,
// coordinate systems, the tables themselves) without having to rebuild the
// file's pages. Seeds are the writer's rows written back as records (Dump).
//
// Records: one a line, fields separated by tabs.
//   t <table> [<column> <type letter>]...  CREATE TABLE (type by letter)
//   i <table> <value>...                   INSERT OR REPLACE, values padded
//                                          or cut to the table's columns
//   u <table> <column> <value>             UPDATE every row's column
//   x <table> [<column> <value>]           DELETE every row, or the matching
//   d <table>                              DROP TABLE
// A value is "~" (NULL), a decimal integer, "#" and hexadecimal digits (a
// blob), a real ("%" and its text) or else a text; "\t", "\n" and "\\"
// inside a field stand for tab, line end and backslash (a field that begins
// with "\" is always a text). Records that SQLite refuses are skipped.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <sqlite3.h>

namespace fuzztext {

class SqliteRecords {
public:
    // Applies the records of text to the open store in one transaction.
    static void Apply(sqlite3* db, const std::string& text)
    {
        // A scratch copy: no need to wait for the disk.
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        Inserts inserts(db);
        for (const std::string& line : Split(text, '\n'))
            Record(db, Split(line, '\t'), inserts);
        inserts.Clear();
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }

    // The rows of a table as records that replace its rows: "x" and one
    // "i" a row. Empty when the table does not exist.
    static std::string Dump(sqlite3* db, const std::string& table)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT * FROM " + Quoted(table)).c_str(), -1, &st, nullptr) != SQLITE_OK)
            return std::string();
        std::string out = "x\t" + Escaped(table) + "\n";
        while (sqlite3_step(st) == SQLITE_ROW) {
            out += "i\t" + Escaped(table);
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                out += "\t" + ValueText(st, i);
            out += "\n";
        }
        sqlite3_finalize(st);
        return out;
    }

    // An SQL identifier in double quotes.
    static std::string Quoted(const std::string& name)
    {
        std::string q = "\"";
        for (char c : name) {
            if (c == '"')
                q += '"';
            q += c;
        }
        return q + "\"";
    }

    // The whole file at path; empty when it cannot be read.
    static std::string ReadFile(const std::string& path)
    {
        std::string bytes;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buffer[65536];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                bytes.append(buffer, n);
            std::fclose(f);
        }
        return bytes;
    }

    // Writes bytes as the store at path, without the journal files a
    // former store there left.
    static bool WriteStore(const std::string& path, const std::string& bytes)
    {
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            std::remove((path + suffix).c_str());
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        return std::fclose(f) == 0 && ok;
    }

private:
    static std::vector<std::string> Split(const std::string& text, char sep)
    {
        std::vector<std::string> out(1);
        for (char c : text) {
            if (c == sep)
                out.emplace_back();
            else
                out.back() += c;
        }
        return out;
    }

    // A field with its escapes read.
    static std::string Unescaped(const std::string& field)
    {
        std::string out;
        for (size_t i = 0; i < field.size(); ++i) {
            if (field[i] == '\\' && i + 1 < field.size()) {
                const char n = field[++i];
                out += n == 't' ? '\t' : n == 'n' ? '\n' : n;
            } else {
                out += field[i];
            }
        }
        return out;
    }

    static std::string Escaped(const std::string& text)
    {
        std::string out;
        for (char c : text) {
            if (c == '\t')
                out += "\\t";
            else if (c == '\n')
                out += "\\n";
            else if (c == '\\')
                out += "\\\\";
            else
                out += c;
        }
        return out;
    }

    static std::string ValueText(sqlite3_stmt* st, int i)
    {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_NULL: return "~";
        case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(st, i));
        case SQLITE_FLOAT: {
            char text[40];
            std::snprintf(text, sizeof text, "%%%.17g", sqlite3_column_double(st, i));
            return text;
        }
        case SQLITE_BLOB: {
            static const char digits[] = "0123456789ABCDEF";
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(st, i));
            std::string out = "#";
            for (int k = 0; k < sqlite3_column_bytes(st, i); ++k) {
                out += digits[bytes[k] >> 4];
                out += digits[bytes[k] & 15];
            }
            return out;
        }
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            const std::string s = text ? std::string(text, sqlite3_column_bytes(st, i)) : std::string();
            // A text that would read as another kind of value starts with
            // an escaped character, which makes it a text.
            const bool ambiguous = s == "~" || (!s.empty() && (s[0] == '#' || s[0] == '%')) || IsInteger(s);
            return ambiguous ? "\\" + Escaped(s) : Escaped(s);
        }
        }
    }

    static bool IsInteger(const std::string& v)
    {
        if (v.empty())
            return false;
        char* end = nullptr;
        std::strtoll(v.c_str(), &end, 10);
        return end && *end == '\0';
    }

    static int Hex(char c)
    {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                      : -1;
    }

    // Binds a field: its kind by its first characters (see the top), a
    // field beginning with an escape always a text.
    static void Bind(sqlite3_stmt* st, int i, const std::string& v)
    {
        if (!v.empty() && v[0] == '\\') {
            const std::string text = Unescaped(v);
            sqlite3_bind_text(st, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            return;
        }
        if (v == "~") {
            sqlite3_bind_null(st, i);
            return;
        }
        if (IsInteger(v)) {
            sqlite3_bind_int64(st, i, std::strtoll(v.c_str(), nullptr, 10));
            return;
        }
        if (!v.empty() && v[0] == '%') {
            sqlite3_bind_double(st, i, std::strtod(v.c_str() + 1, nullptr));
            return;
        }
        if (!v.empty() && v[0] == '#' && v.size() % 2 == 1) {
            std::string bytes;
            bool ok = true;
            for (size_t k = 1; ok && k + 1 < v.size(); k += 2) {
                const int hi = Hex(v[k]), lo = Hex(v[k + 1]);
                ok = hi >= 0 && lo >= 0;
                bytes += static_cast<char>(hi * 16 + lo);
            }
            if (ok) {
                sqlite3_bind_blob(st, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
                return;
            }
        }
        const std::string text = Unescaped(v);
        sqlite3_bind_text(st, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

    // Runs one statement with the given values bound in order.
    static void Run(sqlite3* db, const std::string& sql, const std::vector<std::string>& values)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            return;
        }
        for (size_t i = 0; i < values.size(); ++i)
            Bind(st, static_cast<int>(i) + 1, values[i]);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }

    // The prepared insert of each table (its statement has as many values
    // as the table has columns); forgotten when a record changes tables.
    class Inserts {
    public:
        explicit Inserts(sqlite3* db) : m_db(db) {}
        ~Inserts() { Clear(); }
        Inserts(const Inserts&) = delete;
        Inserts& operator=(const Inserts&) = delete;

        // Null when the table cannot take rows.
        sqlite3_stmt* Get(const std::string& table)
        {
            for (auto& e : m_statements)
                if (e.first == table)
                    return e.second;
            sqlite3_stmt* query = nullptr;
            int n = 0;
            if (sqlite3_prepare_v2(m_db, ("SELECT * FROM " + Quoted(table)).c_str(), -1, &query, nullptr) == SQLITE_OK)
                n = sqlite3_column_count(query);
            sqlite3_finalize(query);
            sqlite3_stmt* insert = nullptr;
            if (n > 0) {
                std::string sql = "INSERT OR REPLACE INTO " + Quoted(table) + " VALUES (";
                for (int i = 0; i < n; ++i)
                    sql += i ? ",?" : "?";
                if (sqlite3_prepare_v2(m_db, (sql + ")").c_str(), -1, &insert, nullptr) != SQLITE_OK) {
                    sqlite3_finalize(insert);
                    insert = nullptr;
                }
            }
            m_statements.emplace_back(table, insert);
            return insert;
        }
        void Clear()
        {
            for (auto& e : m_statements)
                sqlite3_finalize(e.second);
            m_statements.clear();
        }

    private:
        sqlite3* m_db;
        std::vector<std::pair<std::string, sqlite3_stmt*>> m_statements;
    };

    static void Record(sqlite3* db, const std::vector<std::string>& f, Inserts& inserts)
    {
        if (f.size() < 2 || f[0].size() != 1)
            return;
        const std::string table = Quoted(Unescaped(f[1]));
        switch (f[0][0]) {
        case 't': {
            static const char* const types[] = {"INTEGER", "TEXT", "REAL", "BLOB", "VARCHAR(20)", "DATETIME", ""};
            std::string sql = "CREATE TABLE " + table + " (";
            for (size_t i = 2; i < f.size(); i += 2) {
                sql += (i > 2 ? ", " : "") + Quoted(Unescaped(f[i]));
                if (i + 1 < f.size())
                    sql += std::string(" ") + types[static_cast<unsigned char>(f[i + 1].empty() ? 0 : f[i + 1][0]) % 7];
            }
            inserts.Clear();
            Run(db, sql + (f.size() == 2 ? "x)" : ")"), {});
            break;
        }
        case 'i': {
            sqlite3_stmt* st = inserts.Get(Unescaped(f[1]));
            if (!st)
                return;
            const int n = sqlite3_bind_parameter_count(st);
            for (int i = 0; i < n; ++i)
                Bind(st, i + 1, i + 2 < static_cast<int>(f.size()) ? f[i + 2] : "~");
            sqlite3_step(st);
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            break;
        }
        case 'u':
            if (f.size() >= 4)
                Run(db, "UPDATE " + table + " SET " + Quoted(Unescaped(f[2])) + " = ?", {f[3]});
            break;
        case 'x':
            if (f.size() >= 4)
                Run(db, "DELETE FROM " + table + " WHERE " + Quoted(Unescaped(f[2])) + " = ?", {f[3]});
            else
                Run(db, "DELETE FROM " + table, {});
            break;
        case 'd':
            inserts.Clear();
            Run(db, "DROP TABLE " + table, {});
            break;
        default: break;
        }
    }
};

} // namespace fuzztext
