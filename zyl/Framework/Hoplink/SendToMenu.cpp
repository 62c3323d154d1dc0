/*
 * Rebuilds a menu from the peers that a link reports. The names are collected into a plain list
 * first, so no menu is built while the link is still enumerating. Each action stores its peer's
 * name and which document method to call, and looks up the active document only when it is
 * triggered, so a filled menu stays usable when another document becomes active.
 */
#include "Hoplink/SendToMenu.h"

#include "Hoplink/HoplinkHandler.h"
#include "ZylApplication.h"
#include "ZylDocument.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QStringList>

namespace zyl {

namespace {

class NameList : public IEnumerate<const wchar_t*> {
public:
    bool operator()(const wchar_t* const& name) override
    {
        // A null name is kept as an empty text; returning true asks for the next one.
        names << QString::fromWCharArray(name ? name : L"");
        return true;
    }
    QStringList names;
};

void AddPeerAction(QMenu* menu, const QString& peer, const QString& text, const char* objectName,
                   void (ZylDocument::*send)(const QString&))
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(objectName));
    action->setData(peer);
    // The action is also the connection's context object, so the connection ends with it and the
    // captured pointer cannot outlive it.
    QObject::connect(action, &QAction::triggered, action, [action, send] {
        ZylApplication* app = ZylApplication::Instance();
        ZylDocument* document = app ? app->ActiveDocument() : nullptr;
        if (document)
            (document->*send)(action->data().toString());
    });
}

} // namespace

void FillSendToMenu(QMenu* sendTo, HoplinkHandler* link)
{
    if (!sendTo)
        return;
    // The peers' submenus are children of the submenu, which clear() leaves.
    const QList<QMenu*> old = sendTo->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    sendTo->clear();
    // Deletion waits for the event loop, so a refill begun from a signal of one of these submenus
    // does not destroy it during its own call.
    for (QMenu* menu : old)
        menu->deleteLater();
    NameList list;
    if (link)
        link->listApplications(&list);
    for (const QString& peer : list.names) {
        QMenu* menu = sendTo->addMenu(peer);
        AddPeerAction(menu, peer, QCoreApplication::translate("zyl::SendToMenu", "Selection"),
                      "Action.File.SendTo.Selection", &ZylDocument::SendToSelection);
        AddPeerAction(menu, peer, QCoreApplication::translate("zyl::SendToMenu", "Region..."),
                      "Action.File.SendTo.Region", &ZylDocument::SendToRegion);
    }
    sendTo->setEnabled(link && !list.names.isEmpty());
}

} // namespace zyl
