#include "QtObjectWrapper.h"

#include "ScriptErrors.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaType>
#include <QObject>
#include <QScriptClass>
#include <QScriptContext>
#include <QScriptEngine>
#include <QScriptString>
#include <QScriptable>
#include <QSet>
#include <QToolBar>
#include <QWidget>

#include <cstring>

namespace vlmr {
namespace js {

namespace {

const char StateName[] = "vlmr.js.QtObjectWrapper";

// The names under which scripts reach QObject's own members: each name and
// each signature ("destroyed", "destroyed(QObject*)", "deleteLater()").
const QSet<QString>& QtOwnMembers()
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        const QMetaObject& meta = QObject::staticMetaObject;
        for (int i = 0; i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            set.insert(QString::fromLatin1(method.name()));
            set.insert(QString::fromLatin1(method.methodSignature()));
        }
        return set;
    }();
    return names;
}

// The first direct child of parent with that object name.
QObject* NamedChild(const QObject* parent, const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    for (QObject* child : parent->children())
        if (child->objectName() == name)
            return child;
    return nullptr;
}

// The prototype of each guarded wrapper, one object per wrapper whose data
// is QtScript's full wrapper of the same object: it answers QObject's own
// members with a refusal and the object's named children.
class Members : public QScriptClass {
public:
    explicit Members(QScriptEngine* engine) : QScriptClass(engine) {}

    enum Id : uint { Refused = 1, Child = 2 };

    QueryFlags queryProperty(const QScriptValue& object, const QScriptString& name, QueryFlags flags, uint* id) override
    {
        if (!(flags & HandlesReadAccess))
            return QueryFlags();
        const QObject* target = object.data().toQObject();
        if (!target)
            return QueryFlags();
        const QString member = Normalized(name.toString());
        if (QtOwnMembers().contains(member)) {
            *id = Refused;
            return HandlesReadAccess;
        }
        if (NamedChild(target, member)) {
            *id = Child;
            return HandlesReadAccess;
        }
        return QueryFlags();
    }

    QScriptValue property(const QScriptValue& object, const QScriptString& name, uint id) override
    {
        const QScriptValue full = object.data();
        QObject* target = full.toQObject();
        if (!target)
            return QScriptValue();
        const QString member = Normalized(name.toString());
        if (id == Child)
            return QtObjectWrapper::ToScriptValue(engine(), NamedChild(target, member));
        return Refusal(full, target, member);
    }

    QScriptValue::PropertyFlags propertyFlags(const QScriptValue&, const QScriptString&, uint id) override
    {
        QScriptValue::PropertyFlags flags = QScriptValue::ReadOnly | QScriptValue::Undeletable;
        if (id == Refused)
            flags |= QScriptValue::SkipInEnumeration;
        return flags;
    }

    QString name() const override { return QStringLiteral("QtObjectMembers"); }

private:
    static QString Normalized(const QString& name)
    {
        return name.contains(QLatin1Char('('))
                   ? QString::fromLatin1(QMetaObject::normalizedSignature(name.toLatin1().constData()))
                   : name;
    }

    // A function that raises the refusal; for a signal it carries connect
    // and disconnect of the signal itself, so handlers can still be added.
    QScriptValue Refusal(const QScriptValue& full, const QObject* target, const QString& member) const
    {
        QString bare = member;
        bare.truncate(bare.indexOf(QLatin1Char('(')) >= 0 ? bare.indexOf(QLatin1Char('(')) : bare.size());
        // The class as scripts know it: without its namespace.
        QString className = QString::fromLatin1(target->metaObject()->className());
        className.remove(0, className.lastIndexOf(QLatin1Char(':')) + 1);
        QScriptValue refusal = engine()->newFunction(&Refuse);
        refusal.setData(QStringLiteral("%1.%2 is Qt's own and cannot be called from scripts").arg(className, bare));
        const int index = QObject::staticMetaObject.indexOfMethod(
            QMetaObject::normalizedSignature(member.toLatin1().constData()).constData());
        const bool signal = index >= 0 ? QObject::staticMetaObject.method(index).methodType() == QMetaMethod::Signal
                                       : bare != QLatin1String("deleteLater");
        if (signal) {
            const QScriptValue real = full.property(member);
            for (const char* op : {"connect", "disconnect"}) {
                QScriptValue forward = engine()->newFunction(&ForwardToSignal);
                QScriptValue data = engine()->newObject();
                data.setProperty(QStringLiteral("signal"), real);
                data.setProperty(QStringLiteral("op"), QString::fromLatin1(op));
                forward.setData(data);
                refusal.setProperty(QString::fromLatin1(op), forward);
            }
        }
        return refusal;
    }

    static QScriptValue Refuse(QScriptContext* context, QScriptEngine* engine)
    {
        return FailCall(engine, Failing::ByError, context->callee().data().toString());
    }

    static QScriptValue ForwardToSignal(QScriptContext* context, QScriptEngine*)
    {
        const QScriptValue data = context->callee().data();
        QScriptValue signal = data.property(QStringLiteral("signal"));
        return signal.property(data.property(QStringLiteral("op")).toString()).call(signal, context->argumentsObject());
    }
};

// What the engine keeps: the prototype class and how far the metatypes were
// taken. A child of the engine, deleted after it.
class State : public QObject {
public:
    explicit State(QScriptEngine* engine) : QObject(engine), members(engine)
    {
        setObjectName(QString::fromLatin1(StateName));
    }
    Members members;
    int nextType = QMetaType::User;
};

State* StateOf(QScriptEngine* engine)
{
    if (!engine)
        return nullptr;
    for (QObject* child : engine->children())
        if (child->objectName() == QLatin1String(StateName))
            return static_cast<State*>(child);
    return nullptr;
}

QScriptValue Marshal(QScriptEngine* engine, const void* pointer)
{
    return QtObjectWrapper::ToScriptValue(engine, *static_cast<QObject* const*>(pointer));
}

// Script values of the type come from Marshal; the other way QtScript's own
// conversion stays (no demarshal function), and the type keeps its default
// prototype.
void TakeType(QScriptEngine* engine, int type)
{
    qScriptRegisterMetaType_helper(engine, type, &Marshal, nullptr, engine->defaultPrototype(type));
}

// A pointer to a class of Qt's own (its name starts with "Q" and has no
// namespace; the script API's and the program's classes are not taken).
bool IsQtClassPointer(int type)
{
    if (!(QMetaType::typeFlags(type) & QMetaType::PointerToQObject))
        return false;
    const QMetaObject* meta = QMetaType::metaObjectForType(type);
    const char* name = meta ? meta->className() : nullptr;
    return name && name[0] == 'Q' && !std::strchr(name, ':');
}

QScriptValue FindChild(QScriptContext* context, QScriptEngine* engine)
{
    const QObject* object = context->thisObject().toQObject();
    if (!object)
        return FailCall(engine, Failing::ByError, QStringLiteral("findChild(): this object is not a QObject"),
                        QScriptContext::TypeError);
    const QString name = context->argumentCount() > 0 ? context->argument(0).toString() : QString();
    return QtObjectWrapper::ToScriptValue(engine, object->findChild<QObject*>(name));
}

QScriptValue FindChildren(QScriptContext* context, QScriptEngine* engine)
{
    const QObject* object = context->thisObject().toQObject();
    if (!object)
        return FailCall(engine, Failing::ByError, QStringLiteral("findChildren(): this object is not a QObject"),
                        QScriptContext::TypeError);
    // As QtScript's own: a regular expression is matched against the names
    // of the direct children, a name is looked for at every depth.
    QList<QObject*> found;
    QScriptValue pattern = context->argument(0);
    if (pattern.isRegExp()) {
        QScriptValue test = pattern.property(QStringLiteral("test"));
        for (QObject* child : object->children()) {
            pattern.setProperty(QStringLiteral("lastIndex"), 0);
            if (test.call(pattern, QScriptValueList() << child->objectName()).toBool())
                found.append(child);
        }
    } else {
        found = object->findChildren<QObject*>(context->argumentCount() > 0 ? pattern.toString() : QString());
    }
    QScriptValue list = engine->newArray(uint(found.size()));
    for (int i = 0; i < found.size(); ++i)
        list.setProperty(quint32(i), QtObjectWrapper::ToScriptValue(engine, found[i]));
    return list;
}

} // namespace

void QtObjectWrapper::Install(QScriptEngine* engine)
{
    if (!engine || StateOf(engine))
        return;
    new State(engine);
    // The types the program's widgets use most, registered now so that they
    // are taken from the start.
    qRegisterMetaType<QWidget*>();
    qRegisterMetaType<QAction*>();
    qRegisterMetaType<QMenu*>();
    qRegisterMetaType<QDockWidget*>();
    qRegisterMetaType<QMainWindow*>();
    qRegisterMetaType<QDialog*>();
    qRegisterMetaType<QToolBar*>();
    qRegisterMetaType<QAbstractButton*>();
    TakeType(engine, QMetaType::QObjectStar);
    Update(engine);

    // Every script object's findChild and findChildren (on the prototype
    // that QtScript gives all of them) hand out guarded wrappers.
    QObject probe;
    QScriptValue prototype = engine->newQObject(&probe).prototype();
    const QScriptValue::PropertyFlags fixed =
        QScriptValue::ReadOnly | QScriptValue::Undeletable | QScriptValue::SkipInEnumeration;
    prototype.setProperty(QStringLiteral("findChild"), engine->newFunction(&FindChild, 1), fixed);
    prototype.setProperty(QStringLiteral("findChildren"), engine->newFunction(&FindChildren, 1), fixed);
}

void QtObjectWrapper::Update(QScriptEngine* engine)
{
    State* state = StateOf(engine);
    if (!state)
        return;
    int type = state->nextType;
    for (; QMetaType::isRegistered(type); ++type)
        if (IsQtClassPointer(type))
            TakeType(engine, type);
    state->nextType = type;
}

QScriptValue QtObjectWrapper::ToScriptValue(QScriptEngine* engine, QObject* object)
{
    if (!object)
        return QScriptValue(QScriptValue::NullValue);
    State* state = StateOf(engine);
    // The script API's own objects refuse Qt's members themselves.
    if (!state || dynamic_cast<QScriptable*>(object))
        return engine->newQObject(object);
    const QScriptEngine::QObjectWrapOptions options =
        QScriptEngine::ExcludeSuperClassMethods | QScriptEngine::ExcludeChildObjects |
        QScriptEngine::ExcludeDeleteLater | QScriptEngine::PreferExistingWrapperObject;
    QScriptValue wrapper = engine->newQObject(object, QScriptEngine::QtOwnership, options);
    if (wrapper.prototype().scriptClass() == &state->members)
        return wrapper;

    // QtScript's wrapper with every member: the members of the object's
    // other classes than its own are its functions, bound to the object.
    const QScriptValue full = engine->newQObject(object, QScriptEngine::QtOwnership);
    const QMetaObject* meta = object->metaObject();
    const int qtOwn = QObject::staticMetaObject.methodCount();
    for (int i = qtOwn; i < meta->methodOffset(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.access() == QMetaMethod::Private)
            continue;
        const QString signature = QString::fromLatin1(method.methodSignature());
        const QString name = QString::fromLatin1(method.name());
        wrapper.setProperty(signature, full.property(signature));
        if (!wrapper.property(name).isValid() || wrapper.property(name).isUndefined())
            wrapper.setProperty(name, full.property(name));
    }
    // An object of QObject itself has QObject's members as its own class's:
    // they are covered on the wrapper.
    if (meta->methodOffset() < qtOwn)
        for (const QString& member : QtOwnMembers())
            wrapper.setProperty(member, QScriptValue(QScriptValue::UndefinedValue));

    QScriptValue members = engine->newObject(&state->members, full);
    members.setPrototype(wrapper.prototype());
    wrapper.setPrototype(members);
    return wrapper;
}

} // namespace js
} // namespace vlmr
