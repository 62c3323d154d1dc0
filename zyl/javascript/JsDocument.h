#pragma once

// The script view of one open model document of the application: its path,
// name, description, modified state and selection, and a few document
// operations. Scripts receive documents from "app" (DocumentAt,
// ActiveDocument, OpenDocument, ...) and cannot construct one. The object
// follows its document: once the document is closed, every member raises
// the script error "Failed to access the document instance" and gives its
// empty result.

#include "pvjavascript_export.h"

#include "JsSelectionSet.h"
#include "ObjectWrapper.h"

#include <QPointer>
#include <QString>

namespace zyl {
class ZylDocument;
}

namespace vlmr {
namespace js {

class PVJAVASCRIPT_EXPORT Document : public ObjectWrapper<Document, QObject> {
    Q_OBJECT
    Q_PROPERTY(QString Uri READ GetUri)
    Q_PROPERTY(QString Name READ GetName)
    Q_PROPERTY(QString Description READ GetDescription)
    Q_PROPERTY(bool Modified READ IsModified)
    Q_PROPERTY(vlmr::js::SelectionSet* ActiveSelectionSet READ GetActiveSelectionSet)

public:
    explicit Document(zyl::ZylDocument* document);
    ~Document() override;

    // The framework document; null once it was closed.
    zyl::ZylDocument* GetDocument() const;

    virtual QString GetUri() const;
    virtual QString GetName() const;
    virtual QString GetDescription() const;
    virtual bool IsModified() const;
    // The document's shared selection; null without one.
    virtual SelectionSet* GetActiveSelectionSet() const;

public slots:
    virtual bool SaveModified();
    virtual bool AllowClose();
    virtual void WillBeClosed();
    virtual bool DeleteSelection();
    virtual void SendToSelection(QString remoteAppName);

private:
    // The document, or null with the script error raised.
    zyl::ZylDocument* require() const;

    QPointer<QObject> m_document;
};

} // namespace js
} // namespace vlmr
