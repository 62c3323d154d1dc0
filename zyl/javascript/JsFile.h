#pragma once

// The script global "file": paths tested and taken apart, folders made and
// removed, files removed and renamed, whole text files read and written,
// and the entries of a folder that match a wildcard pattern handed to a
// script callback or appended to a script array. Ordinary failures answer
// false, -1 or an empty text; only wrong arguments and failing callbacks
// raise script errors.

#include "pvjavascript_export.h"

#include "Int64.h"
#include "ObjectWrapper.h"

#include <QObject>
#include <QScriptValue>
#include <QScriptable>
#include <QString>

namespace vlmr {
namespace js {

class PVJAVASCRIPT_EXPORT File : public ObjectWrapper<File, QObject> {
    Q_OBJECT

public:
    static const QString NoCallbackText;

    explicit File(QObject* parent = nullptr);
    ~File() override;

public slots:
    virtual bool FileExists(QString fileName);
    virtual bool FolderExists(QString folderName);
    virtual vlmr::js::Int64 FileSize(QString fileName);
    virtual QString BaseName(QString fileName);
    virtual QString FileName(QString fileName);
    virtual QString FolderName(QString fileName);
    virtual QString ExtensionName(QString fileName);
    virtual bool CreateFolder(QString folderName);
    virtual bool RemoveFolder(QString folderName, bool force = false);
    virtual bool RemoveFile(QString fileName);
    virtual bool RenameFile(QString oldFileName, QString newFileName);
    // The whole file as UTF-8 text (a byte-order mark decides otherwise);
    // a null text when it cannot be opened.
    virtual QString ReadFile(QString fileName);
    // Writes (or appends) the text as UTF-8; true when opened and written.
    virtual bool WriteFile(QString fileName, QString content, bool append = false);
    // fileOptions: bits of Enums::FileOptions (default AbsolutePaths,
    // IncludeFiles, IncludeSubfolders, CaseInsensitive).
    virtual void MatchingEntries(QScriptValue svalue, QString folder, QString pattern, int fileOptions = 23);
};

} // namespace js
} // namespace vlmr
