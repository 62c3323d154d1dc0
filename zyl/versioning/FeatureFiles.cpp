#include "FeatureFiles.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <cwchar>
#include <deque>
#include <exception>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "ColumnDef.h"
#include "Database.h"
#include "DbPool.h"
#include "DatabaseDef.h"
#include "IFeatureSerializer.h"
#include "IJournalIterator.h"
#include "JsonFeatureWriter.h"
#include "Log.h"
#include "Processors.h"
#include "Row.h"
#include "StringConvert.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"
#include "VersioningNames.h"
#include "VexaSql.h"
#include "VexaDateTime.h"
#include "VexaBinaryLogicalOperator.h"
#include "VexaComparisonCondition.h"
#include "VexaConnectionString.h"
#include "VexaException.h"
#include "VexaIConnection.h"
#include "VexaIdentifier.h"
#include "VexaInt64Value.h"
#include "VexaPtr.h"
#include "VexaUtf8.h"
#include "Vgf.h"

namespace fs = std::filesystem;

namespace zyl {

namespace {

const char kNoKey[] = "";

// The text as UTF-8 in a buffer of the calling thread that the next call
// overwrites (W2A_SLOW's text, without a string made per value).
const char* Utf8Text(const wchar_t* text)
{
    thread_local std::string buffer;
    const size_t length = text ? std::wcslen(text) : 0;
    if (length == 0)
        return "";
    // Four bytes per character at most, as W2A_SLOW makes room for.
    if (buffer.size() < 4 * length + 1)
        buffer.resize(4 * length + 1);
    const int n = W2A_FAST(&buffer[0], static_cast<int>(buffer.size()), text, static_cast<int>(length));
    buffer[n > 0 ? static_cast<size_t>(n) : 0] = '\0';
    return buffer.c_str();
}

std::atomic<int64_t> g_storedRowsTaken{0};

std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    if (folder.empty() || folder.back() == L'/')
        return folder + name;
    return folder + L'/' + name;
}

// True when the name is a file number as the writer names files.
bool IsFeatureFileName(const std::string& name)
{
    size_t start = !name.empty() && name[0] == '-' ? 1 : 0;
    if (name.size() <= start)
        return false;
    for (size_t i = start; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
    }
    return true;
}

// Removes the feature files of the folder that the full rewrite did not
// write, so that the folder holds exactly the table's features.
void RemoveStaleFiles(const std::wstring& classFolder, const std::set<int64_t>& written)
{
    std::error_code ec;
    for (fs::directory_iterator it(fs::u8path(W2A_SLOW(classFolder)), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().u8string();
        if (!IsFeatureFileName(name) || !it->is_regular_file(ec))
            continue;
        if (written.count(std::stoll(name)) == 0)
            fs::remove(it->path(), ec);
    }
}

// The calls for the rows of one feature file, recorded on the reading
// thread and played into the file's own writer on another.
class RecordedRows : public IFeatureSerializer {
public:
    void BeginDocument() override {}
    void BeginFeature(int64_t id) override { Pod(BeginFeatureCall, id); }
    void BeginRow() override { Op(BeginRowCall); }
    void WriteBlob(const char* k, const unsigned char* b, int n) override { Bytes(BlobCall, k, b, n); }
    void WriteBool(const char* k, bool v) override { Pod(BoolCall, v, k); }
    void WriteDateTime(const char* k, const VexaDateTime& v) override { Pod(DateTimeCall, v, k); }
    void WriteReal(const char* k, double v) override { Pod(RealCall, v, k); }
    void WriteInteger(const char* k, int64_t v) override { Pod(IntegerCall, v, k); }
    void WriteString(const char* k, const char* v) override { Bytes(StringCall, k, v, int(std::strlen(v))); }
    void WriteGeometry(const char* k, const unsigned char* b, int n) override { Bytes(GeometryCall, k, b, n); }
    void WriteNull(const char* k) override
    {
        Op(NullCall);
        Text(k, int(std::strlen(k)));
    }
    void EndRow() override { Op(EndRowCall); }
    void EndFeature() override { Op(EndFeatureCall); }
    void EndDocument() override {}

    // The calls recorded so far, which this object then forgets.
    RecordedRows TakeRecorded()
    {
        RecordedRows taken;
        taken.m_bytes.swap(m_bytes);
        // The next file's calls take about as much room.
        m_bytes.reserve(taken.m_bytes.size());
        return taken;
    }

    size_t Size() const { return m_bytes.size(); }

    // The recorded calls, in their order, into out.
    void PlayInto(IFeatureSerializer& out) const
    {
        size_t at = 0;
        while (at < m_bytes.size()) {
            const char call = m_bytes[at++];
            switch (call) {
            case BeginFeatureCall: out.BeginFeature(Read<int64_t>(at)); break;
            case BeginRowCall: out.BeginRow(); break;
            case EndRowCall: out.EndRow(); break;
            case EndFeatureCall: out.EndFeature(); break;
            case BoolCall: {
                const bool v = Read<bool>(at);
                out.WriteBool(ReadText(at), v);
                break;
            }
            case DateTimeCall: {
                const VexaDateTime v = Read<VexaDateTime>(at);
                out.WriteDateTime(ReadText(at), v);
                break;
            }
            case RealCall: {
                const double v = Read<double>(at);
                out.WriteReal(ReadText(at), v);
                break;
            }
            case IntegerCall: {
                const int64_t v = Read<int64_t>(at);
                out.WriteInteger(ReadText(at), v);
                break;
            }
            case NullCall: out.WriteNull(ReadText(at)); break;
            default: { // the calls with bytes
                const char* key = ReadText(at);
                const int length = Read<int>(at);
                // By the length: the bytes of a blob may hold NULs.
                const char* bytes = m_bytes.data() + at;
                at += size_t(std::max(length, 0)) + 1;
                const auto* data = reinterpret_cast<const unsigned char*>(bytes);
                if (call == StringCall)
                    out.WriteString(key, bytes);
                else if (call == BlobCall)
                    out.WriteBlob(key, data, length);
                else
                    out.WriteGeometry(key, data, length);
            }
            }
        }
    }

private:
    enum Call : char {
        BeginFeatureCall,
        BeginRowCall,
        EndRowCall,
        EndFeatureCall,
        BoolCall,
        DateTimeCall,
        RealCall,
        IntegerCall,
        NullCall,
        StringCall,
        BlobCall,
        GeometryCall
    };

    void Op(Call call) { m_bytes += char(call); }
    // Text and bytes are kept with a NUL after them, so that they play back
    // as the strings they came as.
    void Text(const void* bytes, int length)
    {
        if (length > 0)
            m_bytes.append(static_cast<const char*>(bytes), size_t(length));
        m_bytes += '\0';
    }
    template <class T>
    void Put(const T& value)
    {
        m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    template <class T>
    void Pod(Call call, const T& value, const char* key = nullptr)
    {
        Op(call);
        Put(value);
        if (key)
            Text(key, int(std::strlen(key)));
    }
    void Bytes(Call call, const char* key, const void* bytes, int length)
    {
        Op(call);
        Text(key, int(std::strlen(key)));
        Put(length);
        Text(bytes, length);
    }
    template <class T>
    T Read(size_t& at) const
    {
        T value;
        std::memcpy(&value, m_bytes.data() + at, sizeof value);
        at += sizeof value;
        return value;
    }
    const char* ReadText(size_t& at) const
    {
        const char* text = m_bytes.data() + at;
        at += std::strlen(text) + 1;
        return text;
    }
    std::string m_bytes;
};

// Writes feature files from their recorded rows, each file by a writer of
// its own. The JSON text is most of a commit's work, so from the second
// file on up to five threads beside the reading ones make the files; a file
// number that comes again waits until its first file is done.
class FileWriters {
public:
    FileWriters(const std::wstring& folder, int featuresPerFile, const JsonFeatureWriter::WrittenHook& onWritten)
        : m_folder(folder)
        , m_featuresPerFile(featuresPerFile)
        , m_onWritten(onWritten)
    {
    }
    ~FileWriters() { Finish(); }
    FileWriters(const FileWriters&) = delete;
    FileWriters& operator=(const FileWriters&) = delete;

    void Write(int64_t fileNumber, RecordedRows rows)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_submitted.insert(fileNumber).second)
            m_idle.wait(lock, [&] { return m_queue.empty() && m_busy == 0; });
        if (m_threads.empty() && m_submitted.size() > 1)
            StartThreads();
        if (m_threads.empty()) {
            lock.unlock();
            WriteFile(fileNumber, rows);
            return;
        }
        // A bounded queue keeps the recorded rows of a large commit few.
        m_room.wait(lock, [&] { return m_queue.size() < 2 * m_threads.size(); });
        m_queue.emplace_back(fileNumber, std::move(rows));
        m_ready.notify_one();
    }

    // Waits for every file; false when any could not be written.
    bool Finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_ready.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
        return m_ok;
    }
    // The first file that could not be written, and why.
    const std::string& Failure() const { return m_failure; }

private:
    void StartThreads()
    {
        const unsigned cores = UsableProcessors();
        const unsigned count = std::min(5u, cores > 1 ? cores - 1 : 0u);
        for (unsigned i = 0; i < count; ++i)
            m_threads.emplace_back([this] { Work(); });
    }

    void Work()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_ready.wait(lock, [&] { return !m_queue.empty() || m_finished; });
            if (m_queue.empty())
                return;
            std::pair<int64_t, RecordedRows> job = std::move(m_queue.front());
            m_queue.pop_front();
            ++m_busy;
            m_room.notify_one();
            lock.unlock();
            WriteFile(job.first, job.second);
            lock.lock();
            --m_busy;
            if (m_queue.empty() && m_busy == 0)
                m_idle.notify_all();
        }
    }

    void WriteFile(int64_t fileNumber, const RecordedRows& rows)
    {
        JsonFeatureWriter writer(m_folder, fileNumber, m_featuresPerFile);
        // The text of a file is about twice as long as its recorded calls.
        writer.Reserve(2 * rows.Size());
        if (m_onWritten) {
            writer.OnWritten([this](const std::string& path, std::string& text) {
                std::lock_guard<std::mutex> lock(m_hookMutex);
                m_onWritten(path, text);
            });
        }
        writer.BeginDocument();
        rows.PlayInto(writer);
        writer.EndDocument();
        if (!writer.Close()) {
            std::lock_guard<std::mutex> lock(m_hookMutex);
            if (m_ok.exchange(false))
                m_failure = writer.Failure();
        }
    }

    const std::wstring m_folder;
    const int m_featuresPerFile;
    const JsonFeatureWriter::WrittenHook& m_onWritten;
    std::mutex m_hookMutex;
    std::mutex m_mutex;
    std::condition_variable m_ready, m_room, m_idle;
    std::deque<std::pair<int64_t, RecordedRows>> m_queue;
    std::set<int64_t> m_submitted;
    std::vector<std::thread> m_threads;
    size_t m_busy = 0;
    bool m_finished = false;
    std::atomic<bool> m_ok{true};
    std::string m_failure;
};

// Cuts the rows of a query into their feature files and hands each file's
// recorded rows to the writers when the next file begins; notes the file
// numbers.
class FileSplitter : public RecordedRows {
public:
    FileSplitter(FileWriters& writers, std::set<int64_t>& numbers, int perFile)
        : m_writers(writers)
        , m_numbers(numbers)
        , m_perFile(perFile)
    {
    }
    void BeginFeature(int64_t id) override
    {
        const int64_t n = JsonFeatureWriter::FileNumberOf(id, m_perFile);
        if (!m_open || n != m_file) {
            Flush();
            m_file = n;
            m_open = true;
            m_numbers.insert(n);
        }
        RecordedRows::BeginFeature(id);
    }
    void EndDocument() override { Flush(); }

    // Forgets the rows of the open file, which is then no file of this
    // splitter: its number, or -1 when none is open.
    int64_t DropOpenFile()
    {
        if (!m_open)
            return -1;
        TakeRecorded();
        m_numbers.erase(m_file);
        m_open = false;
        return m_file;
    }

private:
    void Flush()
    {
        if (!m_open)
            return;
        m_writers.Write(m_file, TakeRecorded());
        m_open = false;
    }

    FileWriters& m_writers;
    std::set<int64_t>& m_numbers;
    int m_perFile;
    int64_t m_file = 0;
    bool m_open = false;
};

// first <= id < end on the identity column.
VexaFilter* IdRange(const wchar_t* column, int64_t first, int64_t end)
{
    auto compare = [&](VexaComparisonOperations op, int64_t v) {
        VexaPtr<VexaIdentifier> id(VexaIdentifier::CreateName(column));
        VexaPtr<VexaInt64Value> value(VexaInt64Value::Create(v));
        return VexaPtr<VexaFilter>(VexaComparisonCondition::Create(id.get(), op, value.get()));
    };
    VexaPtr<VexaFilter> low = compare(VexaComparisonOperations_GreaterThanOrEqualTo, first);
    VexaPtr<VexaFilter> high = compare(VexaComparisonOperations_LessThan, end);
    return VexaBinaryLogicalOperator::Create(low.get(), VexaBinaryLogicalOperations_And, high.get());
}

// The file numbers to write, cut into pieces of consecutive numbers, each
// read with one range query. A piece ends where the numbers jump or after
// kFilesPerPiece files, so that several readers can share the work.
constexpr int64_t kFilesPerPiece = 16;

struct Piece {
    int64_t first, last; // file numbers, inclusive
};

std::vector<Piece> PiecesOf(const std::set<int64_t>& files)
{
    std::vector<Piece> pieces;
    for (int64_t n : files) {
        if (pieces.empty() || n != pieces.back().last + 1 || n - pieces.back().first >= kFilesPerPiece)
            pieces.push_back({n, n});
        else
            pieces.back().last = n;
    }
    return pieces;
}

// One row's values as the database holds them, turned into what the
// table's reader makes of them (vexa::TableVexa::ConvertValue over the
// getters of the store's reader) and handed out as SerializeRowValues
// hands them. Only pairs of a column kind and a stored kind whose
// conversion is plain are taken; for any other pair (a date, text in a
// number column, a blob that is no geometry's WKB, ...) Take is false and
// the row is the reader's.
class StoredRow {
public:
    explicit StoredRow(const vexa::TableDef& def)
        : m_def(def)
        , m_values(static_cast<size_t>(def.ColumnCount()))
        , m_texts(m_values.size())
        , m_geometries(m_values.size())
    {
    }

    bool Take(const VexaStoredValue* stored)
    {
        for (int c = 0; c < m_def.ColumnCount(); ++c) {
            if (!TakeValue(c, stored[c]))
                return false;
        }
        const int idColumn = m_def.IndexOfID();
        // A row without an id is numbered by SerializeRows's counter.
        return idColumn < 0 || (m_values[size_t(idColumn)].call == IntegerCall && Id() != 0);
    }

    int64_t Id() const { return m_values[size_t(m_def.IndexOfID())].integer; }

    // BeginRow, the values, EndRow.
    void Serialize(IFeatureSerializer& out) const
    {
        out.BeginRow();
        for (const Taken& v : m_values) {
            switch (v.call) {
            case NullCall: out.WriteNull(kNoKey); break;
            case BoolCall: out.WriteBool(kNoKey, v.integer != 0); break;
            case IntegerCall: out.WriteInteger(kNoKey, v.integer); break;
            case RealCall: out.WriteReal(kNoKey, v.real); break;
            case StringCall: out.WriteString(kNoKey, v.text); break;
            case BlobCall: out.WriteBlob(kNoKey, v.bytes, v.length); break;
            case GeometryCall: out.WriteGeometry(kNoKey, v.bytes, v.length); break;
            }
        }
        out.EndRow();
    }

private:
    enum Call { NullCall, BoolCall, IntegerCall, RealCall, StringCall, BlobCall, GeometryCall };
    struct Taken {
        Call call = NullCall;
        int64_t integer = 0;
        double real = 0;
        const char* text = nullptr;
        const unsigned char* bytes = nullptr;
        int length = 0;
    };

    bool TakeValue(int c, const VexaStoredValue& v)
    {
        Taken& t = m_values[size_t(c)];
        t = Taken();
        const vexa::ColumnDef::DataType type = m_def[c].Type();
        // The reader gives no value for a column of no kind, and null for
        // a stored null.
        if (v.kind == VexaStoredValue::Null || type < vexa::ColumnDef::Geometry || type > vexa::ColumnDef::CLOB)
            return true;
        const bool integer = v.kind == VexaStoredValue::Integer;
        const bool number = integer || v.kind == VexaStoredValue::Real;
        const double real = integer ? static_cast<double>(v.integer) : v.real;
        switch (type) {
        case vexa::ColumnDef::Boolean: return number && Put(t, BoolCall, integer ? v.integer != 0 : v.real != 0);
        case vexa::ColumnDef::Byte: return integer && Put(t, IntegerCall, static_cast<uint8_t>(v.integer));
        case vexa::ColumnDef::Int16: return integer && Put(t, IntegerCall, static_cast<int16_t>(v.integer));
        case vexa::ColumnDef::Int32: return integer && Put(t, IntegerCall, static_cast<int32_t>(v.integer));
        case vexa::ColumnDef::Int64: return integer && Put(t, IntegerCall, v.integer);
        case vexa::ColumnDef::Decimal:
        case vexa::ColumnDef::Double: return number && PutReal(t, real);
        case vexa::ColumnDef::Single: return number && PutReal(t, static_cast<double>(static_cast<float>(real)));
        case vexa::ColumnDef::String: return v.kind == VexaStoredValue::Text && TakeText(c, v, t);
        case vexa::ColumnDef::BLOB:
        case vexa::ColumnDef::CLOB:
            if (v.kind != VexaStoredValue::Blob)
                return false;
            // The reader gives null for no bytes.
            if (v.length > 0) {
                t.call = BlobCall;
                t.bytes = static_cast<const unsigned char*>(v.bytes);
                t.length = v.length;
            }
            return true;
        case vexa::ColumnDef::Geometry: return v.kind == VexaStoredValue::Wkb && TakeGeometry(c, v, t);
        default: return false; // a date-time, which the reader parses and prints
        }
    }

    static bool Put(Taken& t, Call call, int64_t value)
    {
        t.call = call;
        t.integer = value;
        return true;
    }

    static bool PutReal(Taken& t, double value)
    {
        t.call = RealCall;
        t.real = value;
        return true;
    }

    // The reader's wide text, as UTF-8 again: the same bytes for ASCII,
    // else the same two codecs.
    bool TakeText(int c, const VexaStoredValue& v, Taken& t)
    {
        const char* bytes = static_cast<const char*>(v.bytes);
        if (!bytes)
            return false;
        t.call = StringCall;
        t.text = bytes;
        for (int i = 0; i < v.length; ++i) {
            if (static_cast<unsigned char>(bytes[i]) >= 0x80) {
                m_texts[size_t(c)] = Utf8Text(VexaUtf8::Decode(bytes, size_t(v.length)).c_str());
                t.text = m_texts[size_t(c)].c_str();
                break;
            }
        }
        return true;
    }

    // The store's WKB as the reader's VGF, through the same codec.
    bool TakeGeometry(int c, const VexaStoredValue& v, Taken& t)
    {
        std::vector<unsigned char>& vgf = m_geometries[size_t(c)];
        try {
            vgf = vexa::IsoWkbToVgf(static_cast<const unsigned char*>(v.bytes), size_t(std::max(v.length, 0)));
        } catch (VexaException* e) {
            e->Release();
            return false;
        } catch (...) {
            return false;
        }
        if (vgf.empty())
            return false;
        t.call = GeometryCall;
        t.bytes = vgf.data();
        t.length = static_cast<int>(vgf.size());
        return true;
    }

    const vexa::TableDef& m_def;
    std::vector<Taken> m_values;
    std::vector<std::string> m_texts;
    std::vector<std::vector<unsigned char>> m_geometries;
};

// Hands the piece's rows to the splitter as the database holds them (one
// query in id order for several files, as the reader's). The number of the
// file from which on the reader must read the piece: the piece's first
// when the connection cannot hand stored rows, the file of a row that
// StoredRow does not take (the rows of that file taken before it are
// dropped), one past the piece's last when all were taken.
int64_t WriteStoredRows(VexaIConnection& connection, const vexa::TableDef& def, const Piece& piece,
                        FileSplitter& splitter, int perFile)
{
    std::vector<const wchar_t*> names;
    for (int c = 0; c < def.ColumnCount(); ++c)
        names.push_back(def[c].Name());
    StoredRow row(def);
    bool refused = false;
    int64_t taken = 0;
    bool scanned = false;
    try {
        scanned = connection.ScanStoredRows(def.Name(), names.data(), static_cast<int>(names.size()), def.ID().Name(),
                                            piece.first * perFile, (piece.last + 1) * perFile,
                                            piece.first != piece.last, [&](const VexaStoredValue* values) {
                                                if (!row.Take(values)) {
                                                    refused = true;
                                                    return false;
                                                }
                                                splitter.BeginFeature(row.Id());
                                                row.Serialize(splitter);
                                                splitter.EndFeature();
                                                ++taken;
                                                return true;
                                            });
    } catch (VexaException* e) {
        e->Release(); // the reader reads the rest, and reports
        refused = true;
    }
    g_storedRowsTaken += taken;
    if (!scanned && !refused)
        return piece.first;
    if (refused) {
        const int64_t open = splitter.DropOpenFile();
        return open >= 0 ? open : piece.first;
    }
    splitter.EndDocument();
    return piece.last + 1;
}

// Reads the rows of the piece's files from the database (as stored where
// the connection is given and can, else by the table's reader) and hands
// them to the writers; a file of the piece that no feature falls into any
// more is written empty.
void WritePiece(vexa::Table& table, VexaIConnection* connection, const Piece& piece, FileWriters& writers, int perFile)
{
    std::set<int64_t> filled;
    FileSplitter splitter(writers, filled, perFile);
    const int64_t from = connection ? WriteStoredRows(*connection, table.Def(), piece, splitter, perFile) : piece.first;
    if (from <= piece.last) {
        const int64_t first = from * perFile, end = (piece.last + 1) * perFile;
        if (piece.first == piece.last) {
            table.QueryRange(first, end);
        } else {
            // Several files: the rows in id order, so that each file is
            // made once.
            VexaPtr<VexaFilter> range(IdRange(table.Def().ID().Name(), first, end));
            table.Query(range.get(), table.Def().ID().Name(), true);
        }
        SerializeRows(table, &splitter);
        table.EndQuery();
    }
    for (int64_t n = piece.first; n <= piece.last; ++n) {
        if (filled.count(n) == 0)
            writers.Write(n, RecordedRows());
    }
}

// Whether other connections see what this one sees: nothing of it is
// uncommitted.
bool SeenByOtherConnections(vexa::Database& db)
{
    const VexaPtr<VexaIConnection> connection = VexaSql::ConnectionOf(&db);
    return connection && !connection->InTransaction();
}

// The page cache of a reader's connection, in MB: each reads its pieces
// once, in id order, so beyond the tree's inner pages a cache only holds
// what it has read (8 MB apiece made the peak of a large import on many
// processors, with five readers, 18 MB higher than on two).
constexpr int kReaderCacheMb = 2;

// Writes the journalled files. Reading the rows is most of the work once
// the files are made on other threads, so when the database's data is all
// committed, up to five more readers with connections of their own take
// pieces beside the calling thread. A reader that cannot connect leaves its
// share to the others.
void WriteJournalled(vexa::Database& db, vexa::Table& table, const std::set<int64_t>& files, FileWriters& writers,
                     int perFile, RowReading reading)
{
    const std::vector<Piece> pieces = PiecesOf(files);
    std::atomic<size_t> next{0};
    const auto readPieces = [&](vexa::Database& in, vexa::Table& from) {
        const VexaPtr<VexaIConnection> connection =
            reading == RowReading::Stored ? VexaSql::ConnectionOf(&in) : VexaPtr<VexaIConnection>();
        for (size_t i; (i = next++) < pieces.size();)
            WritePiece(from, connection.get(), pieces[i], writers, perFile);
    };
    // The readers end before this call does, also when a read throws; what
    // a reader threw is thrown here.
    struct Readers {
        std::vector<std::thread> threads;
        std::mutex mutex;
        std::exception_ptr error;
        ~Readers() { join(); }
        void join()
        {
            for (std::thread& thread : threads)
                thread.join();
            threads.clear();
        }
    } readers;
    if (pieces.size() > 1 && SeenByOtherConnections(db)) {
        const unsigned cores = UsableProcessors();
        const size_t count = std::min<size_t>({5, pieces.size() - 1, std::max(1u, cores / 3)});
        std::wstring connection = db.ConnectionString();
        const std::wstring provider = db.ProviderName();
        try {
            VexaConnectionString small(connection.c_str());
            small.Set(L"CacheSizeMB", std::to_wstring(kReaderCacheMb).c_str());
            connection = small.ToString();
        } catch (VexaException* e) {
            e->Release(); // a string the readers cannot read either
        }
        for (size_t r = 0; r < count; ++r) {
            readers.threads.emplace_back([&, connection, provider] {
                // Without a schema of its own: the reader's table reads by
                // the calling table's definition, which outlives it.
                vexa::Database* own =
                    vexa::DbPool::CreateConnection(connection.c_str(), provider.c_str(), nullptr, false, true);
                if (!own)
                    return;
                vexa::Table* from = own->DuplicateTable(&table);
                try {
                    if (from)
                        readPieces(*own, *from);
                } catch (...) {
                    next = pieces.size(); // the others stop too
                    std::lock_guard<std::mutex> lock(readers.mutex);
                    readers.error = std::current_exception();
                }
                if (from)
                    own->DestroyTable(from);
                vexa::DbPool::DestroyConnection(own);
            });
        }
    }
    try {
        readPieces(db, table);
    } catch (...) {
        next = pieces.size();
        throw;
    }
    readers.join();
    if (readers.error)
        std::rethrow_exception(readers.error);
}

} // namespace

int64_t StoredRowsTaken()
{
    return g_storedRowsTaken;
}

void SerializeRowValues(const vexa::Row& row, IFeatureSerializer* serializer)
{
    const vexa::TableDef& def = row.Def();
    serializer->BeginRow();
    for (int c = 0; c < def.ColumnCount(); ++c) {
        const vexa::Value& v = row.Get(c);
        switch (v.Type() & 7) {
        case vexa::Value::TypeBool: serializer->WriteBool(kNoKey, v.AsBool()); break;
        case vexa::Value::TypeInt: serializer->WriteInteger(kNoKey, v.AsInt()); break;
        case vexa::Value::TypeDouble: serializer->WriteReal(kNoKey, v.AsReal()); break;
        case vexa::Value::TypeString: serializer->WriteString(kNoKey, Utf8Text(v.AsString())); break;
        case vexa::Value::TypeBlob:
            if (def[c].Type() == vexa::ColumnDef::Geometry)
                serializer->WriteGeometry(kNoKey, v.AsBlob(), v.BlobLen());
            else
                serializer->WriteBlob(kNoKey, v.AsBlob(), v.BlobLen());
            break;
        default: serializer->WriteNull(kNoKey); break; // null, and undefined
        }
    }
    serializer->EndRow();
}

void SerializeRows(vexa::Table& table, IFeatureSerializer* serializer)
{
    if (!serializer)
        return;
    const vexa::TableDef& def = table.Def();
    const int idColumn = def.IndexOfID();
    serializer->BeginDocument();
    int64_t counter = 0;
    while (const vexa::Row* next = table.Next()) {
        const vexa::Row& row = *next;
        int64_t id = 0;
        if (idColumn >= 0)
            id = row.Get(idColumn).AsInt();
        if (id == 0)
            id = counter++;
        serializer->BeginFeature(id);
        SerializeRowValues(row, serializer);
        serializer->EndFeature();
    }
    serializer->EndDocument();
}

bool SerializeTable(vexa::Database& db, const vexa::TableDef& def, const std::wstring& folder,
                    IJournalIterator* journal, int featuresPerFile,
                    const std::function<void(const std::string& path, std::string& text)>& onWritten,
                    RowReading reading)
{
    if (featuresPerFile <= 0)
        featuresPerFile = kFeaturesPerFile;
    const std::wstring name = def.Name();
    if (!IsSafeClassFolderName(name)) {
        ZYL_LOG_ERROR(L"Refused to write the class \"" << name
                                                       << L"\": its name cannot be a folder of the exploded tree.");
        return false;
    }
    const std::wstring classFolder = Join(folder, name);
    std::error_code ec;
    fs::create_directories(fs::u8path(W2A_SLOW(classFolder)), ec);

    // File numbers to write, from the journal (ascending, each once).
    std::set<int64_t> files;
    if (journal) {
        int64_t id;
        while (journal->Next(id))
            files.insert(JsonFeatureWriter::FileNumberOf(id, featuresPerFile));
        if (files.empty())
            return true;
    }

    int index = db.Def().IndexOf(def.Name());
    if (index < 0)
        return true;
    vexa::Table& table = db[index];
    FileWriters writers(classFolder, featuresPerFile, onWritten);
    const auto finish = [&] {
        if (writers.Finish())
            return true;
        ZYL_LOG_ERROR(L"The feature file " << A2W_SLOW(writers.Failure()) << L".");
        return false;
    };
    if (journal && table.Def().HasID()) {
        WriteJournalled(db, table, files, writers, featuresPerFile, reading);
        return finish();
    }

    std::set<int64_t> written;
    {
        // In id order, so that each file is made once.
        const vexa::TableDef& tableDef = table.Def();
        table.Query(nullptr, tableDef.HasID() ? tableDef.ID().Name() : nullptr, true);
        FileSplitter splitter(writers, written, featuresPerFile);
        SerializeRows(table, &splitter);
        table.EndQuery();
        // File 0 is there even for an empty table.
        if (written.insert(0).second)
            writers.Write(0, RecordedRows());
    }
    const bool ok = finish();
    if (ok)
        RemoveStaleFiles(classFolder, written);
    return ok;
}

} // namespace zyl
