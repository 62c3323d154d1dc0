#pragma once

#include "pvframework_export.h"

#include <QList>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>

class QAction;

namespace zyl {

// Keeps the menu and toolbar actions of the program in step with what can
// be done. Each registered action carries a command name; its update and
// its execution are offered first to the objects of the current context
// (the active view, its document, the main window, the application), the
// first that answers true ends the routing, and then to the command factory:
// a registered command is posted to the application for execution. A
// trigger that neither a target nor a command answers is logged (WARN).
//
// One mediator per process (Instance), kept until the process ends. The
// mediator never enables, disables or checks an action itself: the target
// that answers does. GUI thread only.
class PVFRAMEWORK_EXPORT CommandActionMediator : public QObject {
    Q_OBJECT
public:
    enum CommandRouting : int { RouteFactoryOnly = 0, RouteTargetsFirst = 1 };
    enum eActionOp { eUpdate = 0, eExecute = 1 };

    static CommandActionMediator* Instance();

    ~CommandActionMediator() override;

    // Registers the action; an action registered already keeps its first
    // registration (a different name is reported to the debug output).
    virtual void RegisterAction(QAction* action, const QString& commandName, bool autoUpdate = true,
                                CommandRouting routing = RouteTargetsFirst);
    virtual void UnregisterAction(QAction* action);
    virtual void UnregisterAllActions();
    virtual bool IsRegistered(QAction* action) const;
    virtual QString CommandName(QAction* action) const;
    // The registered actions, ordered by pointer.
    virtual QList<QAction*> Actions() const;
    virtual void SetAutoUpdateStateEnabled(QAction* action, bool on);
    virtual bool IsAutoUpdateStateEnabled(QAction* action) const;

    // Updates every registered action (all) or those with auto update.
    virtual void UpdateAllCommandActions(bool all);
    // False for an unregistered action; true otherwise, whoever answered.
    virtual bool UpdateCommandAction(QAction* action);
    // Updates the actions in order, and the actions of their menus depth
    // first.
    virtual void UpdateCommandActions(QList<QAction*> actions);
    // False for an unregistered action; otherwise whether a target handled
    // it or its command was posted.
    virtual bool ExecuteCommandAction(QAction* action);

protected slots:
    void ActionTriggered();
    void ActionDestroyed(QObject* object);

protected:
    CommandActionMediator();
    virtual bool DoActionOperation(QAction* action, eActionOp op);

private:
    struct Entry {
        QString commandName;
        CommandRouting routing = RouteTargetsFirst;
        bool autoUpdate = true;
    };
    QMap<QAction*, Entry> m_entries;
    // The actions registered since they were made, by their QObject address,
    // for their destruction (kept after an unregistration: harmless).
    QHash<QObject*, QAction*> m_actionObjects;
};

} // namespace zyl
