#pragma once

// The script objects of Qt's own objects that the program hands to scripts:
// the main window, the views, forms and their widgets, actions, menus,
// docks and dialogs. QtScript wraps such an object with every member of
// every class it derives from, Qt's own included: a script calling
// destroyed() made QtScript drop its bookkeeping of a live object and ended
// the process, and deleteLater() freed a window the program still holds.
// The script API's own classes refuse those members in their qt_metacall
// (ObjectWrapper.h); Qt's classes cannot, so their script objects leave them
// out:
//  - the wrapper shows only the members of the object's own class
//    (ExcludeSuperClassMethods); those of its other classes are added to it
//    one by one, except QObject's (destroyed, objectNameChanged,
//    deleteLater), so no delete or assignment by a script can bring them
//    back (an object of class QObject itself, which has them as its own
//    class's, has them covered on its wrapper instead);
//  - its prototype answers QObject's members with a function that raises
//    "CLASS.NAME is Qt's own and cannot be called from scripts" (connect
//    and disconnect of the signals still work), and its named children
//    (ExcludeChildObjects on the wrapper), each wrapped the same way;
//  - findChild and findChildren of every script object (as QtScript's own:
//    a name at every depth, a regular expression among the direct
//    children), and every value of
//    the pointer types of Qt's classes (QObject*, QWidget*, QAction*, ...:
//    what slots return, what properties and signals carry), give such
//    wrappers.
// The same object is always the same script object (one wrapper per engine,
// kept while the object lives). Objects of the script API's own classes
// keep QtScript's plain wrapper.
//
// GUI thread only, as the engine.

#include "pvjavascript_export.h"

#include <QScriptValue>

class QObject;
class QScriptEngine;

namespace vlmr {
namespace js {

class PVJAVASCRIPT_EXPORT QtObjectWrapper {
public:
    QtObjectWrapper() = delete;

    // Gives engine the conversions of the pointer types of Qt's classes, the
    // prototype of the named children and the findChild and findChildren
    // above. Before the script API's classes are registered, whose
    // conversions then take their own types.
    static void Install(QScriptEngine* engine);
    // Takes the pointer types of Qt's classes registered since the last call
    // (Qt registers them as they are first used). Engine calls it before
    // every evaluation.
    static void Update(QScriptEngine* engine);

    // The script object of object: null for none, QtScript's own for an
    // object of the script API, else the wrapper described above.
    static QScriptValue ToScriptValue(QScriptEngine* engine, QObject* object);
};

} // namespace js
} // namespace vlmr
