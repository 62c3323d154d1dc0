/*
 * Answers questions about paths and does file work for scripts, with zyl::File behind the path,
 * folder, removal and rename calls and QFile behind the whole-text ones. The calls that change
 * folders or files, ReadFile and MatchingEntries first clear app.LastError, then work, and on an
 * ordinary failure leave a reason there; the plain tests and path splitters do not touch it. The
 * reason is worked out after the failure by looking at what stands at the path then.
 * MatchingEntries alone raises script errors of its own, for a wrong first argument or a failing
 * callback. No state is kept between calls.
 */
#include "JsFile.h"

#include "ScriptCallbacks.h"
#include "ScriptErrors.h"

#include "File.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>

#include <cerrno>
#include <cstring>

namespace vlmr {
namespace js {

const QString File::NoCallbackText =
    QStringLiteral("File::MatchingEntries(): expects a callback function or an array as first argument");

File::File(QObject* parent) : ObjectWrapper(parent) {}
File::~File() = default;

namespace {
std::wstring W(const QString& text)
{
    return text.toStdWString();
}
QString Q(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// The system's word for the last failure, when it left one.
QString SystemReason(int error)
{
    // strerror gives its text in the 8-bit encoding of the locale, hence fromLocal8Bit. An errno
    // of 0 would produce a text that speaks of no error, so a general phrase takes its place.
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("the system refused it");
}
// ok; a failure of the call tells why in app.LastError (file.CALL: PATH: WHY).
template <class Why>
bool FileCallDone(QScriptEngine* engine, bool ok, const QString& call, const QString& path, Why why)
{
    // why runs only after a failure, so a successful call pays for none of its file tests. All
    // three texts go into one arg call, so a "%2" inside a path is not taken for a placeholder.
    // Removing a missing a.txt leaves "file.RemoveFile: a.txt: no such file".
    if (!ok)
        FailCall(engine, Failing::ByResult, QStringLiteral("file.%1: %2: %3").arg(call, path, why()));
    return ok;
}
// A call of the system's file utilities: its answer, and when it failed
// why(the errno it left) in app.LastError.
template <class Work, class Why>
bool SystemFileCallDone(QScriptEngine* engine, const QString& call, const QString& path, Work work, Why why)
{
    // The old error is cleared first, so that after a success app.LastError does not still show
    // the failure of an earlier call.
    ClearLastError(engine);
    // Successful system calls do not reset errno, so a value left from before would otherwise be
    // reported as the reason for this failure.
    errno = 0;
    const bool ok = work();
    // Copied at once, because the file tests made inside why can overwrite errno.
    const int error = errno;
    return FileCallDone(engine, ok, call, path, [&] { return why(error); });
}
} // namespace

bool File::FileExists(QString fileName)
{
    return zyl::File::IsFile(W(fileName));
}
bool File::FolderExists(QString folderName)
{
    return zyl::File::IsDir(W(folderName));
}
Int64 File::FileSize(QString fileName)
{
    return Int64(zyl::File::Size(W(fileName)));
}
QString File::BaseName(QString fileName)
{
    return Q(zyl::File::BaseName(W(fileName)));
}
QString File::FileName(QString fileName)
{
    return Q(zyl::File::FileName(W(fileName)));
}
QString File::FolderName(QString fileName)
{
    return Q(zyl::File::PathName(W(fileName)));
}
QString File::ExtensionName(QString fileName)
{
    return Q(zyl::File::GetExtensionName(W(fileName), true));
}
bool File::CreateFolder(QString folderName)
{
    return SystemFileCallDone(
        engine(), QStringLiteral("CreateFolder"), folderName,
        [&] { return zyl::File::CheckCreateDirectory(W(folderName)); },
        [&](int error) {
            // A file in the way gets its own text, as the system's word for it would not say what
            // is there.
            const QFileInfo there(folderName);
            return there.exists() && !there.isDir() ? QStringLiteral("a file of that name is there")
                                                    : QStringLiteral("it cannot be made: %1").arg(SystemReason(error));
        });
}

bool File::RemoveFolder(QString folderName, bool force)
{
    return SystemFileCallDone(
        engine(), QStringLiteral("RemoveFolder"), folderName,
        [&] { return zyl::File::DeleteFolder(W(folderName), force); },
        [&](int error) {
            // The order of these tests matters: isDir is false for a missing path too, so a
            // missing folder must be recognised before "it is no folder" can be said.
            const QFileInfo there(folderName);
            if (!there.exists())
                return QStringLiteral("no such folder");
            if (!there.isDir())
                return QStringLiteral("it is no folder");
            // Hidden and System are needed, or a folder holding only a hidden file would pass as
            // empty and the hint about force would not appear. NoDotAndDotDot keeps the entries
            // "." and ".." from counting as content.
            if (!force &&
                !QDir(folderName).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
                return QStringLiteral("it is not empty (RemoveFolder(path, true) removes it with its content)");
            return QStringLiteral("it cannot be removed: %1").arg(SystemReason(error));
        });
}

bool File::RemoveFile(QString fileName)
{
    return SystemFileCallDone(
        engine(), QStringLiteral("RemoveFile"), fileName, [&] { return zyl::File::Remove(W(fileName)); },
        [&](int error) {
            const QFileInfo there(fileName);
            // exists() follows a link, so it is false for a link whose target is gone. The link
            // itself is still there, and isSymLink sends that case on to the system's reason.
            if (!there.exists() && !there.isSymLink())
                return QStringLiteral("no such file");
            if (there.isDir())
                return QStringLiteral("it is a folder (RemoveFolder removes folders)");
            return QStringLiteral("it cannot be removed: %1").arg(SystemReason(error));
        });
}

bool File::RenameFile(QString oldFileName, QString newFileName)
{
    return SystemFileCallDone(
        engine(), QStringLiteral("RenameFile"), oldFileName,
        [&] { return zyl::File::Rename(W(oldFileName), W(newFileName)); },
        [&](int error) {
            if (!QFileInfo::exists(oldFileName))
                return QStringLiteral("no such file");
            // absolutePath gives the folder the new name would lie in; for a bare name such as
            // b.txt that is the current folder. A missing one is named here, since the system's
            // text would not tell which of the two paths it means.
            if (!QFileInfo(QFileInfo(newFileName).absolutePath()).isDir())
                return QStringLiteral("the folder of %1 does not exist").arg(newFileName);
            return QStringLiteral("it cannot be renamed to %1: %2").arg(newFileName, SystemReason(error));
        });
}

QString File::ReadFile(QString fileName)
{
    ClearLastError(engine());
    QFile file(fileName);
    // A file that does not open leaves its reason in app.LastError. An empty file also reads as an
    // empty text, so app.LastError is what tells the two apart.
    if (!FileCallDone(engine(), file.open(QIODevice::ReadOnly), QStringLiteral("ReadFile"), fileName,
                      [&] { return QStringLiteral("it cannot be read: %1").arg(file.errorString()); }))
        return QString();
    QTextStream stream(&file);
    // Set before the first read; without it the stream would decode with the codec of the locale.
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    return stream.readAll();
}

bool File::WriteFile(QString fileName, QString content, bool append)
{
    ClearLastError(engine());
    QFile file(fileName);
    // Truncate empties an existing file as soon as it is opened, so a write that fails later has
    // already lost the old content. Append keeps it and writes behind it.
    const QIODevice::OpenMode mode =
        append ? (QIODevice::WriteOnly | QIODevice::Append) : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!FileCallDone(engine(), file.open(mode), QStringLiteral("WriteFile"), fileName,
                      [&] { return QStringLiteral("it cannot be opened for writing: %1").arg(file.errorString()); }))
        return false;
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    stream << content;
    // The text may still sit in buffers after <<. Without the flush a full disk would not yet show
    // in the status tested next.
    stream.flush();
    const bool ok = stream.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
    file.close();
    // ok holds the state from before the close, and file.error() is asked once more because
    // closing can fail too. Either failure makes the call answer false.
    return FileCallDone(engine(), ok && file.error() == QFileDevice::NoError, QStringLiteral("WriteFile"), fileName,
                        [&] { return QStringLiteral("it was not written whole: %1").arg(file.errorString()); });
}

void File::MatchingEntries(QScriptValue svalue, QString folder, QString pattern, int fileOptions)
{
    // A wrong first argument is a script error, raised before the folder is looked at. A missing
    // folder, tested next, only answers through app.LastError.
    if (!svalue.isFunction() && !svalue.isArray()) {
        FailCall(engine(), Failing::ByError, NoCallbackText);
        return;
    }
    // A folder that is not there matches nothing, and says so (no name is
    // the current folder when the paths are absolute).
    ClearLastError(engine());
    if (!FileCallDone(engine(), folder.isEmpty() || zyl::File::IsDir(W(folder)), QStringLiteral("MatchingEntries"),
                      folder, [] { return QStringLiteral("no such folder"); }))
        return;
    QString error;
    // One adapter serves both forms of svalue, function and array. Its failure is collected in
    // error and raised only after the enumeration is over.
    EnumerateCallback<const wchar_t*> callback(engine(), svalue, &error);
    zyl::File::MatchingEntries(callback, W(folder), W(pattern), fileOptions);
    if (!error.isEmpty())
        FailCall(engine(), Failing::ByError,
                 QStringLiteral("File::MatchingEntries(): error encountered: %1").arg(error));
}

} // namespace js
} // namespace vlmr
