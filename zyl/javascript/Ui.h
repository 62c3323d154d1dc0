#pragma once

// The script global "ui": forms loaded from form files, the standard file
// and folder dialogs and the four message boxes, each parented to the
// application's main window when there is one. Every dialog blocks in its
// own event loop; a cancelled dialog answers an empty text or list.

#include "pvjavascript_export.h"

#include "Enums.h"
#include "ObjectWrapper.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QScriptable>
#include <QString>
#include <QStringList>

class QWidget;

namespace vlmr {
namespace js {

class PVJAVASCRIPT_EXPORT Ui : public ObjectWrapper<Ui, QObject> {
    Q_OBJECT

public:
    explicit Ui(QObject* parent = nullptr);
    ~Ui() override;

    // The main window of the application object, null without one.
    static QWidget* MainWindow();

public slots:
    // The form's top widget, a child of the main window; null when the file
    // cannot be read or holds no form. Nothing is shown. The form is the
    // program's: it goes with the main window (without one, with this
    // object), never by a script's deleteLater.
    virtual QWidget* LoadForm(QString formFileName);
    virtual QString GetOpenFileName(QString caption = QString(), QString folder = QString(),
                                    QString fileFilter = QString());
    virtual QStringList GetOpenFileNames(QString caption = QString(), QString folder = QString(),
                                         QString fileFilter = QString());
    virtual QString GetSaveFileName(QString caption = QString(), QString folder = QString(),
                                    QString fileFilter = QString());
    virtual QString GetExistingFolderName(QString caption = QString(), QString folder = QString());
    // The standard button that closed the box (Ok 1024, Yes 16384, No 65536,
    // Cancel 4194304).
    virtual vlmr::js::Enums::MessageBoxButton Critical(QString title = QString(), QString text = QString());
    virtual vlmr::js::Enums::MessageBoxButton Information(QString title = QString(), QString text = QString());
    virtual vlmr::js::Enums::MessageBoxButton Question(QString title = QString(), QString text = QString());
    virtual vlmr::js::Enums::MessageBoxButton Warning(QString title = QString(), QString text = QString());

private:
    // The forms loaded while there was no main window to hold them.
    QList<QPointer<QWidget>> m_parentlessForms;
};

} // namespace js
} // namespace vlmr
