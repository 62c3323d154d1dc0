#pragma once

#include "pvframework_export.h"

#include "AppServices.h"
#include "Commands/Command.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace zyl {

class ModelCity;
class Progress;

// The save-as dialog of a model as the command uses it; the dialogs part of
// the framework implements it, the program registers its creator
// (CitySaveAsCommand::DialogCreator).
class PVFRAMEWORK_EXPORT ISaveAsCityDialog {
public:
    virtual ~ISaveAsCityDialog();
    virtual void SetLocation(const QString& location) = 0;
    virtual void SetName(const QString& name) = 0;
    virtual void SetDescription(const QString& description) = 0;
    virtual void SetCredentials(const QString& credentials) = 0;
    // 1 (QDialog::Accepted) when the user confirmed valid entries.
    virtual int exec() = 0;
    virtual QString Location() const = 0;
    virtual QString Name() const = 0;
    virtual QString Description() const = 0;
    virtual QString Credentials() const = 0;
};

// "Command.File.SaveAs": saves a copy of the active document's model (its
// database file and resource folder) under a new name, usually in another
// folder, renames the copy's model item and opens the copy as a document.
// It cannot be undone.
//
// Arguments (all optional): "File.SaveAs.DataURI" the target folder,
// "File.SaveAs.Name" the model name, "File.SaveAs.Description",
// "Credentials.Username". Without folder or name the save-as dialog asks;
// without a dialog (none registered, or dialogs disabled) Execute fails.
//
// Threads: Execute and OnRedo run on the GUI thread; pending changes are
// saved and the source is read there before the copy starts. The copy
// (RunRedo) runs on Qt's thread pool while the GUI thread processes
// events, so that the progress window can interrupt it between two files.
// A failed or interrupted copy removes the files and folders it made itself
// (never anything that was there before) and opens nothing.
class PVFRAMEWORK_EXPORT CitySaveAsCommand : public Command {
    Q_OBJECT
public:
    static constexpr char CommandName[] = "Command.File.SaveAs";
    static constexpr char ArgDataURI[] = "File.SaveAs.DataURI";
    static constexpr char ArgName[] = "File.SaveAs.Name";
    static constexpr char ArgDescription[] = "File.SaveAs.Description";
    static constexpr char ArgUserName[] = "Credentials.Username";

    // Makes the save-as dialog over the model (parent: the main window); an
    // entry of AppServices, read on the GUI thread.
    struct DialogCreator
        : AppService<std::unique_ptr<ISaveAsCityDialog>(const std::shared_ptr<ModelCity>& model, QWidget* parent)> {};
    // Called on the copying thread before each entry of the resource folder
    // is copied, with the copy's progress report (tests).
    using CopyObserver = std::function<void(Progress&, const QString& entry)>;
    static void SetCopyObserver(const CopyObserver& observer);

    static Command* CreateInstance();

    bool IsUndoable() const override;
    bool Execute(CommandArguments* arguments) override;

protected:
    CitySaveAsCommand();
    bool OnRedo() override;
    bool OnUndo() override;
    bool RunRedo() override;

private:
    bool copyCity(const QString& sourceFolder, const QString& sourceName, const QString& targetFolder,
                  const QString& targetName, const QString& description);
    bool copyDir(const QString& source, const QString& target, Progress* progress);
    bool copyFile(const QString& source, const QString& target);
    bool makeFolder(const QString& folder);
    // Removes what this command made, newest first.
    void removeCreated();

    QString m_location;
    QString m_targetName;
    QString m_targetDescription;
    QString m_userName;
    // Read on the GUI thread before the copy.
    QString m_sourceFolder;
    QString m_sourceName;
    // What the copy made, in order.
    QStringList m_createdFiles;
    QStringList m_createdFolders;
};

} // namespace zyl
