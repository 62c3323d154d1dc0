#pragma once

// The templates every script class derives from (curiously recurring: T is
// the class itself). They give a class a remembered script engine, the
// conversions between T* and a script value, its registration with an engine
// (with or without a script constructor on a parent object) and the texts of
// script errors and type errors.
//
//   T -> ObjectWrapperWithScriptCtor<T, Base>          (default constructor)
//     -> ObjectWrapperWithParameterizedScriptCtor<T, Base>  (T::ScriptCtor)
//     -> ObjectWrapper<T, Base> -> Base, virtual QScriptable
//
// Ownership: objects made by scripts with new belong to the engine
// (ScriptOwnership); objects handed from native code go through
// ToScriptValue with AutoOwnership and reuse of an existing wrapper, so a
// parentless object is deleted by the engine's garbage collector and the same
// object always arrives as the same script object.
//
// Qt's own members of every object (QObject's destroyed, objectNameChanged
// and deleteLater, and those of any other Qt class below the first class of
// the script API) are not callable from scripts: QtScript calls every member
// through qt_metacall, which refuses them with a script error (see there).

#include "ScriptErrors.h"

#include <QByteArray>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaType>
#include <QObject>
#include <QScriptContext>
#include <QScriptEngine>
#include <QScriptValue>
#include <QScriptable>
#include <QString>
#include <QStringList>

#include <cstring>
#include <utility>

namespace vlmr {
namespace js {

// A wrapper over a wrapped class (RasterImportConfig over DataImportConfig)
// overrides the base wrapper's engine operations, which carry no override
// mark since the same declaration also starts them over QObject.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif

template <class T, class Base = QObject>
class ObjectWrapper : public Base, public virtual QScriptable {
public:
    // The arguments go to Base (a parent, or an application's argc and argv).
    template <class... Args>
    explicit ObjectWrapper(Args&&... args) : Base(std::forward<Args>(args)...)
    {
    }

    // Emitting destroyed on a live object makes QtScript drop its bookkeeping
    // of the wrapper and ends the process; deleteLater frees objects that the
    // application still holds. A script's call of a member of Qt's own
    // classes is therefore refused here, for every script class at once:
    // the call becomes a script error that the script can catch, nothing
    // runs. The members stay listed, signals stay connectable, and the
    // object's own members and those of its script-class bases go through.
    // Qt's own code never reaches these members through this function (its
    // connections and deleteLater call them directly).
    int qt_metacall(QMetaObject::Call call, int id, void** args) override
    {
        if (call == QMetaObject::InvokeMetaMethod && id >= 0 && id < QtOwnMethodCount()) {
            RefuseQtOwnMember(id);
            return -1;
        }
        return Base::qt_metacall(call, id, args);
    }

    // moc lists only the direct bases of T, so QtScript would not find the
    // QScriptable part (and QScriptable::engine() would stay null in calls).
    void* qt_metacast(const char* name) override
    {
        if (name && std::strcmp(name, "QScriptable") == 0)
            return static_cast<QScriptable*>(this);
        return Base::qt_metacast(name);
    }

    // The bound engine, else the engine of the script call running a member
    // of this object (null outside script calls).
    virtual QScriptEngine* engine() const { return m_engine ? m_engine : QScriptable::engine(); }
    virtual QScriptContext* currentContext() const
    {
        QScriptEngine* e = engine();
        return e ? e->currentContext() : nullptr;
    }

    // Registers "T*" (the class name without namespace) once per process and
    // the pointer conversions in engine.
    static void AddClass(QScriptEngine* engine)
    {
        static const int id = qRegisterMetaType<T*>(PointerTypeName().constData());
        (void)id;
        qScriptRegisterMetaType<T*>(engine, &ToScriptValue, &FromScriptValue, QScriptValue());
    }

    static QScriptValue ToScriptValue(QScriptEngine* engine, T* const& object)
    {
        if (!object)
            return QScriptValue(QScriptValue::NullValue);
        object->setEngine(engine);
        return engine->newQObject(object, QScriptEngine::AutoOwnership, QScriptEngine::PreferExistingWrapperObject);
    }

    static void FromScriptValue(const QScriptValue& value, T*& object)
    {
        object = value.isQObject() ? qobject_cast<T*>(value.toQObject()) : nullptr;
    }

    // A failing call's script error (FailCall: also app.LastError).
    static QScriptValue ThrowError(QScriptContext* context, QString message)
    {
        return context ? FailCall(context->engine(), Failing::ByError, message) : QScriptValue();
    }
    QScriptValue ThrowError(const QString& message) const { return ThrowError(currentContext(), message); }

    static QScriptValue ThrowTypeError(QScriptContext* context, const QString& name, const QStringList& candidates)
    {
        return ThrowError(context, CreateTypeErrorMsg(name, candidates));
    }
    QScriptValue ThrowTypeError(const QString& name, const QStringList& candidates) const
    {
        return ThrowTypeError(currentContext(), name, candidates);
    }

    // "TypeError: wrong argument type in call to <name>; candidates are\n"
    // and one line "<name><candidate>\n" per candidate.
    static QString CreateTypeErrorMsg(const QString& name, const QStringList& candidates)
    {
        QString text = QStringLiteral("TypeError: wrong argument type in call to %1; candidates are\n").arg(name);
        for (const QString& candidate : candidates)
            text += name + candidate + QLatin1Char('\n');
        return text;
    }

    // "Vec2d*" for vlmr::js::Vec2d.
    static QByteArray PointerTypeName()
    {
        QByteArray name(T::staticMetaObject.className());
        const int colon = name.lastIndexOf(':');
        if (colon >= 0)
            name = name.mid(colon + 1);
        return name + '*';
    }

protected:
    virtual void setEngine(QScriptEngine* engine) { m_engine = engine; }

private:
    // The number of methods that Qt's own classes give T: those of the first
    // class of Base's chain that is Qt's (its name starts with "Q" and has no
    // namespace; the script API's classes all have one).
    static int QtOwnMethodCount()
    {
        static const int count = [] {
            const QMetaObject* meta = &Base::staticMetaObject;
            while (meta->superClass() && !(meta->className()[0] == 'Q' && !std::strchr(meta->className(), ':')))
                meta = meta->superClass();
            return meta->methodCount();
        }();
        return count;
    }

    void RefuseQtOwnMember(int id) const
    {
        QScriptContext* context = QScriptable::context();
        if (!context)
            return;
        const QMetaMethod method = T::staticMetaObject.method(id);
        ThrowError(context,
                   QStringLiteral("%1.%2 is Qt's own and cannot be called from scripts")
                       .arg(QString::fromLatin1(PointerTypeName().chopped(1)), QString::fromLatin1(method.name())));
    }

    QScriptEngine* m_engine = nullptr;
};

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

template <class T, class Base = QObject>
class ObjectWrapperWithParameterizedScriptCtor : public ObjectWrapper<T, Base> {
public:
    // The "T*" conversions, then a class object made from T's meta-object and
    // T::ScriptCtor as the property name of parent: new runs the constructor
    // and T's enumeration keys are readable on it.
    static void AddClass(QScriptEngine* engine, QScriptValue parent, const QString& name)
    {
        ObjectWrapper<T, Base>::AddClass(engine);
        QScriptValue constructor = engine->newFunction(&T::ScriptCtor, 0);
        QScriptValue classObject = engine->newQMetaObject(&T::staticMetaObject, constructor);
        parent.setProperty(name, classObject);
    }

protected:
    // What every script constructor ends with: the engine bound, the object
    // owned by the engine's garbage collector.
    static QScriptValue NewScriptObject(QScriptEngine* engine, T* object)
    {
        object->setEngine(engine);
        return engine->newQObject(object, QScriptEngine::ScriptOwnership);
    }
};

template <class T, class Base = QObject>
class ObjectWrapperWithScriptCtor : public ObjectWrapperWithParameterizedScriptCtor<T, Base> {
public:
    // The default script constructor: a new T, the arguments ignored. A class
    // that takes arguments declares its own ScriptCtor, which hides this one.
    static QScriptValue ScriptCtor(QScriptContext* context, QScriptEngine* engine)
    {
        (void)context;
        return ObjectWrapperWithParameterizedScriptCtor<T, Base>::NewScriptObject(engine, new T());
    }
};

} // namespace js
} // namespace vlmr
