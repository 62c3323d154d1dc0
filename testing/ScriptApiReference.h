#pragma once

// The script API reference (zyl/javascript/API.md) as the tests read it, and
// the names a script engine offers as the tests walk them, so that the page
// and the engine are compared name by name (the script layer's tests for the
// engine's own API, the program's tests for what the program adds).
//
// A reference row is a table line "| `name` | kind | text |": kinds
// "global", "constructor", "class", "property", "method", "signal", "enum"
// (its keys are the names in backticks of the text) and "sandbox", and the
// same kinds with "program " in front for what the program adds. Members
// are named "Class.Member", classes by their C++ name without namespace.

#include <QFile>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QMetaType>
#include <QObject>
#include <QRegularExpression>
#include <QScriptEngine>
#include <QScriptValue>
#include <QScriptValueIterator>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace plenviatest {

// (kind, name), the unit in which the page and the engine are compared.
using ApiName = std::pair<QString, QString>;

struct ApiRow {
    QString text;
    QStringList keys; // the backticked names of the text (an enum's keys, a class's base)
    int line = 0;
};

struct ApiReference {
    std::map<ApiName, ApiRow> rows;
    QString error; // why the page could not be read; empty when it was
};

inline ApiReference ReadApiReference(const QString& path)
{
    ApiReference reference;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        reference.error = QStringLiteral("cannot read ") + path;
        return reference;
    }
    static const QRegularExpression row(QStringLiteral("^\\| `([^`]+)` \\| ([a-z ]+) \\|(.*)\\|\\s*$"));
    static const QRegularExpression ticked(QStringLiteral("`([^`]+)`"));
    QTextStream in(&file);
    in.setCodec("UTF-8");
    int number = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++number;
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch())
            continue;
        ApiRow entry;
        entry.text = m.captured(3).trimmed();
        entry.line = number;
        auto words = ticked.globalMatch(entry.text);
        while (words.hasNext())
            entry.keys << words.next().captured(1);
        const ApiName name(m.captured(2).trimmed(), m.captured(1));
        if (reference.rows.count(name)) {
            reference.error = QStringLiteral("line %1: %2 %3 is listed twice").arg(number).arg(name.first, name.second);
            return reference;
        }
        reference.rows.emplace(name, entry);
    }
    return reference;
}

// The class name scripts are told about: the C++ name without namespace.
inline QString ShortClassName(const QMetaObject* meta)
{
    const QString name = QString::fromLatin1(meta->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

// The members a class itself adds (not those of its bases) as a wrapped
// object shows them: its properties, and its signals, slots and invokable
// methods that are not private (QtScript hides private slots; overloads
// share one name). The class itself is a "class" name. kindPrefix is "" or
// "program ".
inline void AddOwnMembers(const QMetaObject* meta, const QString& kindPrefix, std::set<ApiName>& names)
{
    const QString cls = ShortClassName(meta);
    names.emplace(kindPrefix + QStringLiteral("class"), cls);
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        names.emplace(kindPrefix + QStringLiteral("property"),
                      cls + QLatin1Char('.') + QString::fromLatin1(meta->property(i).name()));
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.access() == QMetaMethod::Private || method.methodType() == QMetaMethod::Constructor)
            continue;
        const QString kind =
            method.methodType() == QMetaMethod::Signal ? QStringLiteral("signal") : QStringLiteral("method");
        names.emplace(kindPrefix + kind, cls + QLatin1Char('.') + QString::fromLatin1(method.name()));
    }
}

// Every member a wrapped object of the class shows, its bases' included:
// what QScriptValueIterator lists for such an object (signatures cut to the
// name).
inline QSet<QString> WrappedMembers(const QMetaObject* meta)
{
    QSet<QString> names;
    for (const QMetaObject* m = meta; m; m = m->superClass()) {
        std::set<ApiName> own;
        AddOwnMembers(m, QString(), own);
        for (const ApiName& name : own)
            if (name.first != QLatin1String("class"))
                names.insert(name.second.mid(name.second.indexOf(QLatin1Char('.')) + 1));
    }
    return names;
}

// The names an object's script value lists, signatures cut to the name. No
// value is read (a wrapped object's getters stay uncalled).
inline QSet<QString> ListedNames(const QScriptValue& object)
{
    QSet<QString> names;
    QScriptValueIterator it(object);
    while (it.hasNext()) {
        it.next();
        const QString name = it.name();
        names.insert(name.left(name.indexOf(QLatin1Char('('))));
    }
    return names;
}

// The enumerations a class object shows: its class's own enumerators with
// their keys (the keys are the class object's constants).
inline std::map<QString, QStringList> OwnEnumerators(const QMetaObject* meta)
{
    std::map<QString, QStringList> enums;
    for (int i = meta->enumeratorOffset(); i < meta->enumeratorCount(); ++i) {
        const QMetaEnum e = meta->enumerator(i);
        QStringList keys;
        for (int k = 0; k < e.keyCount(); ++k)
            keys << QString::fromLatin1(e.key(k));
        enums[ShortClassName(meta) + QLatin1Char('.') + QString::fromLatin1(e.name())] = keys;
    }
    return enums;
}

// The global names of an engine that a bare QScriptEngine does not have
// (the language's built-ins and QtScript's own "print", "gc", "version"),
// and of the built-in names those that claimed lists as the engine's own and
// the engine has.
inline QStringList OwnGlobals(QScriptEngine& engine, const QSet<QString>& claimed)
{
    QScriptEngine bare;
    QSet<QString> builtIn;
    QScriptValueIterator b(bare.globalObject());
    while (b.hasNext()) {
        b.next();
        builtIn.insert(b.name());
    }
    QStringList names;
    QScriptValueIterator it(engine.globalObject());
    while (it.hasNext()) {
        it.next();
        if (!builtIn.contains(it.name()) || claimed.contains(it.name()))
            names << it.name();
    }
    return names;
}

// The classes of the script API that the process registered as pointer
// types (each script class registers "T*" with its engine's conversions):
// the QObject classes of namespace prefix.
inline std::set<const QMetaObject*> RegisteredPointerClasses(const char* prefix)
{
    std::set<const QMetaObject*> classes;
    int unregistered = 0;
    for (int id = QMetaType::User; unregistered < 64; ++id) {
        if (!QMetaType::isRegistered(id)) {
            ++unregistered;
            continue;
        }
        unregistered = 0;
        if (!(QMetaType::typeFlags(id) & QMetaType::PointerToQObject))
            continue;
        const QMetaObject* meta = QMetaType::metaObjectForType(id);
        if (meta && QString::fromLatin1(meta->className()).startsWith(QLatin1String(prefix)))
            classes.insert(meta);
    }
    return classes;
}

// The methods a class itself adds whose row shows a call form
// ("Member(a, b)") but none with as many arguments as the member's longest
// overload takes: the page would hide what the member can be given (a
// shorter overload is the same member with defaults). Lines "kind name
// (...)" as CompareApiNames gives them; members without a row, or whose row
// shows no form, are not looked at here.
inline QStringList CompareApiForms(const QMetaObject* meta, const ApiReference& reference, const QString& kindPrefix,
                                   const QString& page)
{
    std::map<QString, int> longest;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.access() == QMetaMethod::Private || method.methodType() == QMetaMethod::Signal ||
            method.methodType() == QMetaMethod::Constructor)
            continue;
        int& most = longest[QString::fromLatin1(method.name())];
        most = std::max(most, method.parameterCount());
    }
    QStringList faults;
    const QString cls = ShortClassName(meta);
    for (const auto& [member, arguments] : longest) {
        const QString name = cls + QLatin1Char('.') + member;
        const auto row = reference.rows.find({kindPrefix + QStringLiteral("method"), name});
        if (row == reference.rows.end())
            continue;
        const QRegularExpression form(QStringLiteral("(?:^|[^A-Za-z0-9_.])%1\\(([^()]*)\\)").arg(member));
        auto forms = form.globalMatch(row->second.text);
        int shown = -1;
        while (forms.hasNext()) {
            const QString inside = forms.next().captured(1).trimmed();
            shown = std::max(shown, inside.isEmpty() ? 0 : int(inside.count(QLatin1Char(',')) + 1));
        }
        if (shown >= 0 && shown < arguments)
            faults << QStringLiteral("%1method %2: %3 line %4 shows no form with its %5 arguments")
                          .arg(kindPrefix, name, page)
                          .arg(row->second.line)
                          .arg(arguments);
    }
    return faults;
}

// The differences of the two sides as lines "kind name (...)": names the
// engine has and the page lacks, and the reverse with the page's line.
inline QStringList CompareApiNames(const std::set<ApiName>& engine, const ApiReference& reference,
                                   const QString& kindPrefix, const QString& page)
{
    QStringList faults;
    for (const ApiName& name : engine)
        if (!reference.rows.count(name))
            faults << QStringLiteral("%1 %2: the engine has it, %3 lacks it").arg(name.first, name.second, page);
    for (const auto& row : reference.rows) {
        const QString& kind = row.first.first;
        const bool program = kind.startsWith(QLatin1String("program "));
        if (program != kindPrefix.startsWith(QLatin1String("program ")))
            continue;
        if (!engine.count(row.first))
            faults << QStringLiteral("%1 %2 (%3 line %4): the engine lacks it")
                          .arg(kind, row.first.second, page)
                          .arg(row.second.line);
    }
    return faults;
}

} // namespace plenviatest
