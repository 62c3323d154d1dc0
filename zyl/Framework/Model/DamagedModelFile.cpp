/*
 * Gathers notices about files that did not read whole and shows them to the user together.
 * KeepAside and Tell compose a text and queue it, and the first one queued schedules TellUser on
 * the event loop. If TellUser is called directly before that, it empties the queue and the
 * scheduled call finds nothing to say. The queue and the set of files that could not be renamed
 * are unlocked statics, so all calls must come from one thread.
 */
#include "Model/DamagedModelFile.h"

#include "ZylApplication.h"

#include "Log.h"
#include "ModelFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSet>
#include <QStringList>
#include <QTimer>

namespace zyl {

namespace {

// The files of this run that could not be set aside.
QSet<QString>& Unmovable()
{
    static QSet<QString> paths;
    return paths;
}

// What the user has yet to be told, one paragraph group per file.
QStringList& Pending()
{
    static QStringList notices;
    return notices;
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("zyl::DamagedModelFile", text);
}

// The first paragraph of a notice: which file, and why.
QString Refused(const QString& path, const QString& problem, const QString& outcome)
{
    QString why = problem.trimmed();
    // The sentence below adds its own full stop: "cut short.." is reduced to "cut short".
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    QString text =
        Tr("The file \"%1\" of this model could not be read whole: %2.").arg(QFileInfo(path).fileName(), why);
    if (!outcome.isEmpty())
        text += QStringLiteral("\n") + outcome;
    return text;
}

// Keeps a notice for the next telling, which the event loop soon runs.
void Keep(const QString& text)
{
    // Only the first notice of a batch starts the timer; later ones join the queue before it
    // fires.
    if (Pending().isEmpty())
        if (QCoreApplication* app = QCoreApplication::instance())
            QTimer::singleShot(0, app, &DamagedModelFile::TellUser);
    Pending().append(text);
}

} // namespace

QString DamagedModelFile::Title()
{
    return Tr("Damaged Model File");
}

QString DamagedModelFile::KeepAside(const QString& path, const QString& problem, const QString& outcome)
{
    std::string reason;
    const std::string aside = ModelFile::SetAside(QFile::encodeName(path).toStdString(), &reason);
    const QString asidePath = QFile::decodeName(QByteArray::fromStdString(aside));
    QString text = Refused(path, problem, outcome);
    if (!asidePath.isEmpty()) {
        text += QStringLiteral("\n") + Tr("The file is kept as it was, as \"%1\" in \"%2\".")
                                           .arg(QFileInfo(asidePath).fileName(), QFileInfo(path).absolutePath());
    } else {
        // Stored as an absolute path because MayWrite looks it up in that form, so a relative and
        // an absolute spelling of the same path match. Nothing removes an entry again.
        Unmovable().insert(QFileInfo(path).absoluteFilePath());
        text += QStringLiteral("\n") +
                Tr("The file is kept as it was; it could not be renamed (%1), so it will not be written in this "
                   "session.")
                    .arg(QString::fromStdString(reason));
    }
    ZYL_LOG_WARN(text.toStdWString());
    Keep(text);
    return asidePath;
}

void DamagedModelFile::Tell(const QString& path, const QString& problem, const QString& outcome)
{
    Keep(Refused(path, problem, outcome) + QStringLiteral("\n") + Tr("The file is left as it is and not used."));
}

void DamagedModelFile::TellUser()
{
    if (Pending().isEmpty())
        return;
    // The queue is copied and emptied before the message is shown. A notice that arrives while the
    // message is open then finds an empty queue and starts a timer of its own, instead of being
    // cleared untold.
    const QStringList notices = Pending();
    Pending().clear();
    ZylApplication* app = ZylApplication::Instance();
    if (!app)
        return;
    app->AskUser(QMessageBox::Warning, Title(), notices.join(QStringLiteral("\n\n")), QMessageBox::Ok, QMessageBox::Ok);
}

bool DamagedModelFile::MayWrite(const QString& path)
{
    return !Unmovable().contains(QFileInfo(path).absoluteFilePath());
}

} // namespace zyl
