#pragma once

// The script global "file": paths tested and taken apart, folders made and
// removed, files removed and renamed, whole text files read and written,
// and the entries of a folder that match a wildcard pattern handed to a
// script callback or appended to a script array. Ordinary failures answer
// false, -1 or an empty text; only wrong arguments and failing callbacks
// raise script errors.
//
// Also the adapters that hand the items of a core enumeration to a script
// function: EnumerateCallback (one call per item, or appended to an array)
// and EnumerateRowCallback (one call per class id and feature row).

#include "pvjavascript_export.h"

#include "IEnumerate.h"
#include "Int64.h"
#include "ValueConversions.h"

#include <QObject>
#include <QScriptEngine>
#include <QScriptValue>
#include <QScriptValueList>
#include <QScriptable>
#include <QString>

#include <memory>
#include <utility>

namespace vexa {
class Row;
}

namespace vlmr {
namespace js {

class VexaRow;

// The text of a failed callback call, "Failed to call callback function: %1".
PVJAVASCRIPT_EXPORT QString CallbackErrorText(const QScriptValue& thrown);

// Items of type T to a script function (one call each; a boolean false
// result stops the enumeration) or appended to a script array. S is the
// type whose registered conversion makes the script value. A throwing
// callback stops the enumeration and leaves its text in *error.
template <class T, class S = T>
class EnumerateCallback : public zyl::IEnumerate<T> {
public:
    EnumerateCallback(QScriptEngine* engine, const QScriptValue& value, QString* error)
        : m_engine(engine), m_value(value), m_error(error), m_isArray(value.isArray())
    {
        m_args << QScriptValue(QString());
    }

    bool operator()(const T& item) override
    {
        const QScriptValue scriptItem = m_engine->toScriptValue(S(item));
        if (m_isArray) {
            const quint32 length = m_value.property(QStringLiteral("length")).toUInt32();
            m_value.setProperty(length, scriptItem);
            return true;
        }
        m_args[0] = scriptItem;
        const QScriptValue result = m_value.call(m_value.scope(), m_args);
        if (m_engine->hasUncaughtException()) {
            if (m_error)
                *m_error = CallbackErrorText(result);
            m_engine->clearExceptions();
            return false;
        }
        return result.isBool() ? result.toBool() : true;
    }

private:
    QScriptEngine* m_engine;
    QScriptValue m_value;
    QString* m_error;
    QScriptValueList m_args;
    bool m_isArray;
};

// (class id, feature row) pairs to a script function as (row, classID).
// The same row object (and the class id of the call that made it) is handed
// on as long as the same row arrives; a row object that is replaced, or
// outlives the enumeration, reads as an empty row.
class PVJAVASCRIPT_EXPORT EnumerateRowCallback : public zyl::IEnumerate<std::pair<short, const vexa::Row*>> {
public:
    EnumerateRowCallback(QScriptEngine* engine, const QScriptValue& function, QString* error);
    ~EnumerateRowCallback();

    bool operator()(const std::pair<short, const vexa::Row*>& item) override;

private:
    void dropRow();

    QScriptEngine* m_engine;
    QScriptValue m_function;
    QString* m_error;
    std::shared_ptr<VexaRow> m_row;
    QScriptValueList m_args;
};

class PVJAVASCRIPT_EXPORT File : public QObject, public QScriptable {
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
