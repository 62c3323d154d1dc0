/*
 * Copies the active model, its database and its files folder, under a new name and then opens the
 * copy. Execute settles the target from the arguments or a dialog, and OnRedo readies the document
 * on the GUI thread and splits the source path into members. RunRedo does the file work from those
 * members alone, through copyCity and copyDir. The files and folders made on the way are noted, so
 * that OnRedo can remove them after a failure or a cancel.
 */
#include "Commands/CitySaveAsCommand.h"

#include "Commands/CommandRegistrar.h"
#include "Model/CityDirectory.h"
#include "Model/ModelCity.h"
#include "Utils/Async.h"
#include "Utils/CursorOverride.h"
#include "Utils/ModelTrust.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"

#include "City.h"
#include "CityDatabase.h"
#include "DbPool.h"
#include "ITileCacheUpdater.h"
#include "Log.h"
#include "Progress.h"
#include "wexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <mutex>

namespace zyl {

namespace {

const CommandRegistrar g_registrar(QLatin1String(CitySaveAsCommand::CommandName), &CitySaveAsCommand::CreateInstance);

// Guards g_copyObserver, which is set through SetCopyObserver and read by copyDir while the copy
// runs, possibly on another thread.
std::mutex g_hooksLock;
CitySaveAsCommand::CopyObserver g_copyObserver;

bool EndsWithSeparator(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'));
}

// "D:/models/" stays as it is, while "D:/models" gets the platform's separator. An empty path
// would become a bare separator, that is the root, so Execute rules out an empty location before
// it calls this.
QString WithSeparator(const QString& path)
{
    return EndsWithSeparator(path) ? path : path + QDir::separator();
}

// SQLite keeps the newest writes of a model in the "-wal" file beside the
// database until they are checkpointed.
constexpr char WalSuffix[] = "-wal";

} // namespace

ISaveAsCityDialog::~ISaveAsCityDialog() = default;

void CitySaveAsCommand::SetCopyObserver(const CopyObserver& observer)
{
    std::lock_guard<std::mutex> lock(g_hooksLock);
    g_copyObserver = observer;
}

Command* CitySaveAsCommand::CreateInstance()
{
    return new CitySaveAsCommand();
}

CitySaveAsCommand::CitySaveAsCommand()
{
    m_name = QLatin1String(CommandName);
    m_description = tr("Save a copy of the current model.");
}

bool CitySaveAsCommand::IsUndoable() const
{
    return false;
}

bool CitySaveAsCommand::OnUndo()
{
    return false;
}

// Gives true without copying when the document can't be closed or the user cancels the dialog:
// both are already dealt with. False means that there is no model, or no way to get a complete
// target.
bool CitySaveAsCommand::Execute(CommandArguments* arguments)
{
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    if (!document || !document->City())
        return false;
    // Asked before anything is copied, because a successful run ends by opening the copy in
    // OnRedo.
    if (!app->AllowDocumentClose(document)) {
        app->AskUser(QMessageBox::Information, tr("Save As"), tr("The current model document can't be closed."),
                     QMessageBox::Close, QMessageBox::Close);
        return true;
    }
    // An argument that is absent reads as an empty string and so leads to the dialog. Without
    // arguments the name and description start afresh, but m_location and m_userName keep what an
    // earlier run of this object left.
    if (arguments) {
        m_location = arguments->value(QLatin1String(ArgDataURI)).toString();
        m_targetName = arguments->value(QLatin1String(ArgName)).toString();
        m_targetDescription = arguments->value(QLatin1String(ArgDescription)).toString();
        m_userName = arguments->value(QLatin1String(ArgUserName)).toString();
    } else {
        m_targetName.clear();
        m_targetDescription.clear();
    }
    // The dialog is skipped only when both values are known. Arguments with a folder but no name
    // still open it, with that folder filled in.
    if (m_location.isEmpty() || m_targetName.isEmpty()) {
        const DialogCreator::Function creator = AppServices::Get<DialogCreator>();
        if (!app->IsUseDialogsEnabled() || !creator)
            return false;
        const std::unique_ptr<ISaveAsCityDialog> dialog =
            creator(document->City(), static_cast<QWidget*>(app->MainWindow()));
        if (!dialog)
            return false;
        // A local copy, so that the remembered folder does not get into m_location when the dialog
        // is cancelled.
        QString location = m_location;
        if (location.isEmpty() && !app->GetUserSaveAsPath().isEmpty())
            location = app->GetUserSaveAsPath();
        // Without a folder of its own the dialog keeps the one it proposes
        // (the folder of the model being saved).
        if (!location.isEmpty())
            dialog->SetLocation(location);
        if (!m_targetName.isEmpty())
            dialog->SetName(m_targetName);
        if (!m_targetDescription.isEmpty())
            dialog->SetDescription(m_targetDescription);
        dialog->SetCredentials(m_userName);
        // 1 is QDialog::Accepted. The members take the dialog's values only after this test.
        if (dialog->exec() != 1)
            return true;
        m_location = dialog->Location();
        m_targetName = dialog->Name();
        m_targetDescription = dialog->Description();
        m_userName = dialog->Credentials();
    }
    // Checked again, since an accepted dialog may still hand back an empty folder or name.
    if (m_location.isEmpty() || m_targetName.isEmpty())
        return false;
    // OnRedo and copyCity join folder and name by plain concatenation and count on this separator.
    m_location = WithSeparator(m_location);
    return Command::Execute(arguments);
}

bool CitySaveAsCommand::OnRedo()
{
    WaitCursor wait;
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    if (!document || !document->City())
        return false;

    // Everything that touches the document runs here, on the GUI thread,
    // before the copy starts.
    document->SaveModified();
    // The path is split into a folder that ends with a separator and a name without the database
    // extension: a database "Town" in "/models" gives "/models/" and "Town". copyCity builds both
    // the database path and the files folder path from that stem.
    const QFileInfo source(document->City()->GetCityUri());
    m_sourceFolder = WithSeparator(source.absolutePath());
    m_sourceName = source.fileName();
    if (m_sourceName.endsWith(QLatin1String(CityDirectory::DatabaseExtension), Qt::CaseInsensitive))
        m_sourceName.chop(static_cast<int>(qstrlen(CityDirectory::DatabaseExtension)));
    // The tile generator writes tiles into the model's files folder (each
    // through a temporary file renamed into place): it rests while the
    // folder is copied, so that no file changes or vanishes under the copy.
    bool copied = false;
    {
        // Lives to the end of this block, so it covers the whole copy and is gone before the copy
        // is removed or opened.
        const api::UpdaterPause pause;
        // Free connections go, so that SQLite moves the newest writes from
        // the write-ahead log into the database file before it is copied.
        vexa::DbPool::CloseAllFreeConnections();

        // Events may be handled while the copy runs, and the window may be destroyed by one of
        // them. The QPointer is then null and the closing step below is skipped.
        QPointer<QWidget> window;
        if (const Async::ProgressWindowCreator create = Async::GetProgressWindowCreator())
            window = create(tr("Saving copy of the current model..."));
        copied = RunRedoCommandAsync(Async::AllEvents);
        if (window) {
            window->close();
            delete window.data();
        }
    }

    if (!copied) {
        removeCreated();
        ZYL_LOG_WARN(L"CitySaveAsCommand : Failed or cancelled copy of model.  What the copy made was removed.");
        return false;
    }
    // Stored only after a successful copy, so a failed or cancelled one does not change the folder
    // proposed next time.
    app->SetUserSaveAsPath(m_location);
    const QString copy = m_location + m_targetName + QLatin1String(CityDirectory::DatabaseExtension);
    // The copy's scripts are as allowed as the original's.
    if (ModelTrust::Remembered(source.filePath()) == ModelTrust::Answer::Allowed)
        ModelTrust::Remember(copy, true);
    // When opening fails the finished copy stays on disk; removeCreated is for copies that did not
    // complete.
    if (!app->OpenDocument(copy, m_userName)) {
        ZYL_LOG_WARN(L"CitySaveAsCommand : The copy of the model cannot be opened: " << copy.toStdWString());
        return false;
    }
    return true;
}

// Reads only the members that Execute and OnRedo filled beforehand and leaves the document alone,
// so it need not run on the GUI thread.
bool CitySaveAsCommand::RunRedo()
{
    if (m_sourceName.isEmpty())
        return false;
    return copyCity(m_sourceFolder, m_sourceName, m_location, m_targetName, m_targetDescription);
}

// Checks both ends first, then copies the files folder, the database and its log, and last renames
// the model item inside the copy. A false result may leave a partial copy behind, which the caller
// clears with removeCreated.
bool CitySaveAsCommand::copyCity(const QString& sourceFolder, const QString& sourceName, const QString& targetFolder,
                                 const QString& targetName, const QString& description)
{
    const QString database = QLatin1String(CityDirectory::DatabaseExtension);
    const QString files = QLatin1String(CityDirectory::ResourceSuffix);
    const QString sourceDb = sourceFolder + sourceName + database;
    const QString targetDb = targetFolder + targetName + database;
    const QString sourceFiles = sourceFolder + sourceName + files;
    const QString targetFiles = targetFolder + targetName + files;

    if (!QFileInfo::exists(sourceDb)) {
        ZYL_LOG_WARN(L"Model database does not exist: " << sourceDb.toStdWString());
        return false;
    }
    if (!QFileInfo(sourceFiles).isDir()) {
        ZYL_LOG_WARN(L"Model files directory does not exist: " << sourceFiles.toStdWString());
        return false;
    }
    // Only an existing database is refused here. An existing files folder is accepted by
    // makeFolder, but a file in it with the same name as a copied one makes copyFile fail.
    if (QFileInfo::exists(targetDb)) {
        ZYL_LOG_WARN(L"Model database exists already: " << targetDb.toStdWString());
        return false;
    }

    Progress progress(L"Copying model folders...", 0, Progress::InterruptCancel, true);
    if (!copyDir(sourceFiles, targetFiles, &progress))
        return false;

    progress.updateDescription(tr("Copying model file '%1'...").arg(sourceDb).toStdWString());
    if (!copyFile(sourceDb, targetDb))
        return false;
    // SQLite finds the log by the database's name, so the copy's log must carry the target name.
    // Its absence is normal: SQLite removes the log once it is checkpointed and the last
    // connection closes.
    const QString sourceWal = sourceDb + QLatin1String(WalSuffix);
    if (QFileInfo::exists(sourceWal) && !copyFile(sourceWal, targetDb + QLatin1String(WalSuffix)))
        return false;
    // Catches a cancel made while the database was being copied. It is the last look at the
    // interrupt; the rename below runs to its end.
    if (progress.isInterrupted())
        return false;

    // An exception becomes a false result, so the caller cleans up as after any other failure. db
    // and city are local to the block, so they are released before the free connections are closed
    // below.
    try {
        auto db = std::make_shared<Database>();
        std::wstring error;
        if (!db->Open(targetDb.toStdWString(), false, &error)) {
            ZYL_LOG_WARN(L"The copy of the model cannot be opened: " << error);
            return false;
        }
        City city(db);
        // The chain stops at the first failure, so nothing is written unless the item was read and
        // took both values.
        const bool renamed = city.read() && city.setName(targetName.toStdWString()) &&
                             city.setDescription(description.toStdWString()) && city.write();
        if (!renamed) {
            ZYL_LOG_WARN(L"The model item of the copy cannot be renamed: " << targetDb.toStdWString());
            return false;
        }
    } catch (const std::exception& e) {
        ZYL_LOG_WARN(L"The copy of the model cannot be renamed: " << ExceptionMessage(e));
        return false;
    }
    // The renamed copy is closed here, so that its files can be opened (or
    // removed) from another thread.
    vexa::DbPool::CloseAllFreeConnections();
    return true;
}

bool CitySaveAsCommand::makeFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    // Every folder on the way that does not exist yet is made here.
    QStringList missing;
    QDir dir(folder);
    QString path = dir.absolutePath();
    // Collected before mkpath, since afterwards all of them exist and the new ones could not be
    // told apart. With only "/a" present, "/a/b/c" gives "/a/b", "/a/b/c": parents first, an order
    // that removeCreated relies on.
    while (!path.isEmpty() && !QFileInfo::exists(path)) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).absolutePath();
        // The root is its own parent; without this test a missing drive would loop forever.
        if (parent == path)
            break;
        path = parent;
    }
    if (!QDir().mkpath(folder))
        return false;
    m_createdFolders.append(missing);
    return true;
}

// QFile::copy does not overwrite, and the target is noted only after success, so a file that was
// there before is never listed for removal.
bool CitySaveAsCommand::copyFile(const QString& source, const QString& target)
{
    if (!QFile::copy(source, target))
        return false;
    m_createdFiles.append(target);
    return true;
}

// Copies depth first and stops at the first failure or interrupt, leaving what is already copied
// for removeCreated.
bool CitySaveAsCommand::copyDir(const QString& source, const QString& target, Progress* progress)
{
    if (!makeFolder(target))
        return false;
    // Hidden entries are asked for explicitly, as Qt leaves them out otherwise. Listing "." would
    // make the recursion endless.
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        CopyObserver observer;
        {
            // The observer is copied under the lock and called outside it, so it may itself call
            // SetCopyObserver without a deadlock.
            std::lock_guard<std::mutex> lock(g_hooksLock);
            observer = g_copyObserver;
        }
        // Called before the interrupt test, so an observer that interrupts the progress stops the
        // copy before this very entry.
        if (observer && progress)
            observer(*progress, entry.fileName());
        if (progress && progress->isInterrupted()) {
            ZYL_LOG_INFO(L"CitySaveAsCommand : copyDir() interrupted.");
            return false;
        }
        const QString targetPath = target + QDir::separator() + entry.fileName();
        // A linked folder is not descended into; a link to a parent folder would otherwise recurse
        // without end.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!copyDir(entry.filePath(), targetPath, progress))
                return false;
            continue;
        }
        if (progress)
            progress->updateDescription(tr("Copying file '%1'...").arg(entry.fileName()).toStdWString());
        if (!copyFile(entry.filePath(), targetPath))
            return false;
    }
    return true;
}

// Files go first, because rmdir removes only empty folders. Walking the folder list backwards
// turns "/a/b", "/a/b/c" into children before parents. The lists end up empty, so a second call
// does nothing.
void CitySaveAsCommand::removeCreated()
{
    for (int i = m_createdFiles.size() - 1; i >= 0; --i)
        QFile::remove(m_createdFiles[i]);
    // Deepest first; a folder that is not empty (something else wrote into
    // it) stays.
    for (int i = m_createdFolders.size() - 1; i >= 0; --i)
        QDir().rmdir(m_createdFolders[i]);
    m_createdFiles.clear();
    m_createdFolders.clear();
}

} // namespace zyl
