#include "JsFile.h"

#include "ScriptCallbacks.h"

#include "File.h"

#include <QFile>
#include <QTextCodec>
#include <QTextStream>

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
    return zyl::File::CheckCreateDirectory(W(folderName));
}

bool File::RemoveFolder(QString folderName, bool force)
{
    return zyl::File::DeleteFolder(W(folderName), force);
}

bool File::RemoveFile(QString fileName)
{
    return zyl::File::Remove(W(fileName));
}

bool File::RenameFile(QString oldFileName, QString newFileName)
{
    return zyl::File::Rename(W(oldFileName), W(newFileName));
}

QString File::ReadFile(QString fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    return stream.readAll();
}

bool File::WriteFile(QString fileName, QString content, bool append)
{
    QFile file(fileName);
    const QIODevice::OpenMode mode =
        append ? (QIODevice::WriteOnly | QIODevice::Append) : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!file.open(mode))
        return false;
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    stream << content;
    stream.flush();
    const bool ok = stream.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}

void File::MatchingEntries(QScriptValue svalue, QString folder, QString pattern, int fileOptions)
{
    if (!svalue.isFunction() && !svalue.isArray()) {
        if (context())
            context()->throwError(NoCallbackText);
        return;
    }
    QString error;
    EnumerateCallback<const wchar_t*> callback(engine(), svalue, &error);
    zyl::File::MatchingEntries(callback, W(folder), W(pattern), fileOptions);
    if (!error.isEmpty() && context())
        context()->throwError(QStringLiteral("File::MatchingEntries(): error encountered: %1").arg(error));
}

} // namespace js
} // namespace vlmr
