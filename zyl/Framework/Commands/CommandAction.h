#pragma once

#include "pvframework_export.h"

#include <QAction>
#include <QString>

class QIcon;

namespace zyl {

// A QAction that carries a command name and hands its triggers to the
// command-action mediator. It does not register itself: without a
// registration (CommandActionMediator::RegisterAction) its slots answer
// false and do nothing. Registered, it executes once per trigger, through
// its own connection. GUI thread only.
class PVFRAMEWORK_EXPORT CommandAction : public QAction {
    Q_OBJECT
public:
    CommandAction(QObject* parent, const QString& commandName);
    CommandAction(const QString& text, QObject* parent, const QString& commandName);
    CommandAction(const QIcon& icon, const QString& text, QObject* parent, const QString& commandName);
    ~CommandAction() override;

    QString CommandName() const { return m_commandName; }

public slots:
    bool UpdateCommandAction();
    bool ExecuteCommandAction();

protected:
    // For a derived class made with QAction's own constructors: stores the
    // name, connects the trigger and asks for an update.
    explicit CommandAction(QObject* parent);
    void Init(const QString& commandName);

private:
    QString m_commandName;
};

} // namespace zyl
