#include "JsTestSupport.h"

#include "JsVexaRow.h"

#include "ScriptApiReference.h"
#include "TestPaths.h"

#include <QScriptValueIterator>

#include <map>
#include <set>

// The reference of the script API for users (API.md) against the engine:
// every global, constructor, class, property, method, signal and
// enumeration the engine registers is walked at run time (the global
// object, the class objects of the constructors, the classes registered as
// pointer types and their bases) and compared with the page's rows, so that
// neither can grow a name the other lacks.

namespace jstest {
namespace {

using plenviatest::ApiName;
using plenviatest::ApiReference;

QString ReferencePath()
{
    return QString::fromStdString(plenvia_test::SourceDir()) + QStringLiteral("/zyl/javascript/API.md");
}

// The page's names of one kind.
QSet<QString> NamesOfKind(const ApiReference& reference, const QString& kind)
{
    QSet<QString> names;
    for (const auto& row : reference.rows)
        if (row.first.first == kind)
            names.insert(row.first.second);
    return names;
}

// What one engine offers its scripts.
struct Walk {
    std::set<ApiName> names;
    // Constructor name ("vlmr.Vec2d", "Geometry") and the class it makes.
    std::map<QString, const QMetaObject*> constructors;
    // Every class reached, with its bases.
    std::set<const QMetaObject*> classes;
    // The objects the walk can hold: the global objects and what the
    // constructors make without arguments.
    std::map<QString, QScriptValue> objects;
    std::map<QString, QStringList> enumKeys;
    QStringList faults;
};

// The globals of an engine during a run (the running script's folder is a
// global only then), through a native function the walk removes again.
QStringList GlobalsDuringRun(vlmr::js::Engine& engine, const QSet<QString>& claimed, const QString& folder)
{
    static QStringList seen;
    static QSet<QString> wanted;
    seen.clear();
    wanted = claimed;
    const QString probe = QStringLiteral("__apiReferenceProbe");
    engine.globalObject().setProperty(probe, engine.newFunction(+[](QScriptContext*, QScriptEngine* e) {
        seen = plenviatest::OwnGlobals(*e, wanted);
        return e->undefinedValue();
    }));
    engine.evaluateScript(probe + QStringLiteral("()"), folder);
    engine.globalObject().setProperty(probe, QScriptValue());
    seen.removeAll(probe);
    return seen;
}

// The constructors set as properties of a wrapped object: the class objects
// among the values of the names its class's meta-object does not give (the
// members' values are not read, so no getter runs).
std::map<QString, const QMetaObject*> ConstructorsOn(const QScriptValue& object)
{
    std::map<QString, const QMetaObject*> found;
    const QSet<QString> members = plenviatest::WrappedMembers(object.toQObject()->metaObject());
    for (const QString& name : plenviatest::ListedNames(object)) {
        if (members.contains(name))
            continue;
        const QScriptValue value = object.property(name);
        if (value.isQMetaObject())
            found[name] = value.toQMetaObject();
    }
    return found;
}

// The globals and, on the global objects, the constructors of an engine.
void WalkGlobals(QScriptEngine& engine, const QStringList& globals, const QString& kind, Walk& walk)
{
    for (const QString& name : globals) {
        walk.names.emplace(kind.isEmpty() ? QStringLiteral("global") : kind, name);
        const QScriptValue value = engine.globalObject().property(name);
        if (value.isQMetaObject()) {
            walk.constructors[name] = value.toQMetaObject();
        } else if (value.isQObject() && value.toQObject()) {
            walk.classes.insert(value.toQObject()->metaObject());
            walk.objects[name] = value;
            for (const auto& ctor : ConstructorsOn(value))
                walk.constructors[name + QLatin1Char('.') + ctor.first] = ctor.second;
        }
    }
    if (!kind.isEmpty())
        for (const auto& ctor : walk.constructors)
            walk.names.emplace(kind, ctor.first);
}

// The script classes whose objects are made by a QScriptClass rather than
// wrapped QObjects: scripts see what their script object lists, not their
// meta-object.
bool IsScriptClass(const QMetaObject* meta)
{
    return meta == &vlmr::js::VexaRow::staticMetaObject;
}

Walk WalkFullEngine(vlmr::js::Engine& engine, const ApiReference& reference, const QString& folder)
{
    Walk walk;
    WalkGlobals(engine, GlobalsDuringRun(engine, NamesOfKind(reference, QStringLiteral("global")), folder), QString(),
                walk);
    for (const QMetaObject* meta : plenviatest::RegisteredPointerClasses("vlmr::js::"))
        walk.classes.insert(meta);
    for (const auto& ctor : walk.constructors) {
        walk.names.emplace(QStringLiteral("constructor"), ctor.first);
        walk.classes.insert(ctor.second);
        for (const auto& e : plenviatest::OwnEnumerators(ctor.second)) {
            walk.names.emplace(QStringLiteral("enum"), e.first);
            walk.enumKeys[e.first] = e.second;
        }
        // What the constructor makes without arguments, where it makes
        // something then.
        const QScriptValue made = engine.evaluate(QStringLiteral("(function () { try { return new %1(); }"
                                                                 " catch (e) { return null; } })()")
                                                      .arg(ctor.first));
        if (made.isQObject() && made.toQObject())
            walk.objects[QStringLiteral("new ") + ctor.first + QStringLiteral("()")] = made;
    }
    // Every base of every class the walk reached.
    for (std::set<const QMetaObject*> open = walk.classes; !open.empty();) {
        std::set<const QMetaObject*> next;
        for (const QMetaObject* meta : open)
            if (meta->superClass() && walk.classes.insert(meta->superClass()).second)
                next.insert(meta->superClass());
        open = next;
    }
    for (const QMetaObject* meta : walk.classes) {
        if (!IsScriptClass(meta)) {
            plenviatest::AddOwnMembers(meta, QString(), walk.names);
            continue;
        }
        // A writable row without a record lists the row's own members.
        walk.names.emplace(QStringLiteral("class"), plenviatest::ShortClassName(meta));
        vlmr::js::VexaRow row(&engine, static_cast<vexa::Row*>(nullptr));
        QScriptValueIterator it(row.scriptObject());
        while (it.hasNext()) {
            it.next();
            walk.names.emplace(it.value().isFunction() ? QStringLiteral("method") : QStringLiteral("property"),
                               plenviatest::ShortClassName(meta) + QLatin1Char('.') + it.name());
        }
    }
    // The members taken from the meta-objects are what a wrapped object
    // lists: checked on every object the walk holds.
    for (const auto& object : walk.objects) {
        const QObject* held = object.second.toQObject();
        QSet<QString> listed = plenviatest::ListedNames(object.second);
        for (const auto& ctor : ConstructorsOn(object.second))
            listed.remove(ctor.first);
        const QSet<QString> expected = plenviatest::WrappedMembers(held->metaObject());
        for (const QString& name : listed - expected)
            walk.faults
                << QStringLiteral("%1 lists %2, which its class's meta-object does not give").arg(object.first, name);
        for (const QString& name : expected - listed)
            walk.faults << QStringLiteral("%1 does not list %2 of its class's meta-object").arg(object.first, name);
        for (const QObject* child : held->children())
            if (!child->objectName().isEmpty())
                walk.faults << QStringLiteral("%1 has the named child %2, which scripts reach as a property")
                                   .arg(object.first, child->objectName());
    }
    return walk;
}

class ScriptApiReference : public EngineTest {
protected:
    void SetUp() override
    {
        reference = plenviatest::ReadApiReference(ReferencePath());
        ASSERT_TRUE(reference.error.isEmpty()) << reference.error.toStdString();
    }

    static void ExpectNoFaults(const QStringList& faults)
    {
        for (const QString& fault : faults)
            ADD_FAILURE() << fault.toStdString();
    }

    ApiReference reference;
};

TEST_F(ScriptApiReference, ListsEveryNameTheEngineRegistersAndNoOther)
{
    const Walk walk = WalkFullEngine(*engine, reference, folder());
    ExpectNoFaults(walk.faults);
    // The sandbox rows are the mapping engine's: compared by their own test.
    ApiReference fullRows;
    for (const auto& row : reference.rows)
        if (row.first.first != QLatin1String("sandbox"))
            fullRows.rows.insert(row);
    ExpectNoFaults(plenviatest::CompareApiNames(walk.names, fullRows, QString(), QStringLiteral("API.md")));
    // Each method's row shows its longest form.
    for (const QMetaObject* meta : walk.classes)
        ExpectNoFaults(plenviatest::CompareApiForms(meta, reference, QString(), QStringLiteral("API.md")));
    // The walk reaches every part of the API, so an empty walk cannot pass.
    EXPECT_GT(walk.constructors.size(), 10u);
    EXPECT_TRUE(walk.names.count({QStringLiteral("global"), vlmr::js::Engine::CurrentFolderProperty}));
    EXPECT_TRUE(walk.names.count({QStringLiteral("method"), QStringLiteral("VexaRow.Invalidate")}));
}

TEST_F(ScriptApiReference, NamesTheClassOfEveryConstructorAndTheBaseOfEveryClass)
{
    const Walk walk = WalkFullEngine(*engine, reference, folder());
    for (const auto& ctor : walk.constructors) {
        const auto row = reference.rows.find({QStringLiteral("constructor"), ctor.first});
        const QString cls = plenviatest::ShortClassName(ctor.second);
        if (row != reference.rows.end())
            EXPECT_TRUE(row->second.keys.contains(cls))
                << "constructor " << ctor.first.toStdString() << " (line " << row->second.line
                << ") does not name its class `" << cls.toStdString() << "`";
    }
    for (const QMetaObject* meta : walk.classes) {
        const QMetaObject* base = meta->superClass();
        if (!base || base == &QObject::staticMetaObject)
            continue;
        const auto row = reference.rows.find({QStringLiteral("class"), plenviatest::ShortClassName(meta)});
        if (row != reference.rows.end())
            EXPECT_TRUE(row->second.keys.contains(plenviatest::ShortClassName(base)))
                << "class " << plenviatest::ShortClassName(meta).toStdString() << " (line " << row->second.line
                << ") does not name its base `" << plenviatest::ShortClassName(base).toStdString() << "`";
    }
}

TEST_F(ScriptApiReference, ListsTheKeysOfEveryEnumeration)
{
    const Walk walk = WalkFullEngine(*engine, reference, folder());
    ASSERT_FALSE(walk.enumKeys.empty());
    for (const auto& e : walk.enumKeys) {
        const auto row = reference.rows.find({QStringLiteral("enum"), e.first});
        if (row == reference.rows.end())
            continue;
        const QSet<QString> listed(row->second.keys.begin(), row->second.keys.end());
        const QSet<QString> keys(e.second.begin(), e.second.end());
        for (const QString& key : keys - listed)
            ADD_FAILURE() << "enum " << e.first.toStdString() << " (line " << row->second.line << ") lacks the key "
                          << key.toStdString();
        for (const QString& key : listed - keys)
            ADD_FAILURE() << "enum " << e.first.toStdString() << " (line " << row->second.line << ") lists `"
                          << key.toStdString() << "`, which is no key of it";
    }
}

TEST_F(ScriptApiReference, ListsWhatTheMappingSandboxOffers)
{
    vlmr::js::Engine sandbox(false, nullptr, nullptr, vlmr::js::Engine::ApiScope::Mapping);
    Walk walk;
    const QString kind = QStringLiteral("sandbox");
    WalkGlobals(sandbox, plenviatest::OwnGlobals(sandbox, NamesOfKind(reference, kind)), kind, walk);
    std::set<ApiName> names;
    for (const ApiName& name : walk.names)
        if (name.first == kind)
            names.insert(name);
    // The page's other kinds are the full engine's: compared with the
    // sandbox rows only.
    ApiReference sandboxRows;
    for (const auto& row : reference.rows)
        if (row.first.first == kind)
            sandboxRows.rows.insert(row);
    ExpectNoFaults(plenviatest::CompareApiNames(names, sandboxRows, QString(), QStringLiteral("API.md")));
    EXPECT_TRUE(names.count({kind, QStringLiteral("vlmr.Vec2d")}));
    EXPECT_FALSE(names.count({kind, QStringLiteral("app")}));
}

} // namespace
} // namespace jstest
