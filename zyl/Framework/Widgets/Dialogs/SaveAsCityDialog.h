#pragma once

#include "pvframework_export.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

class Ui_SaveAsCityDialogClass;

namespace zyl {

class ISaveAsCityDialog;
class ModelCity;

// The modal dialog in which the user names the copy of the open model that
// "Save As" makes: a new name, a description and a target folder, with the
// models already in that folder listed. Save checks the entries (a model is
// needed, a valid name that the folder does not hold yet, a folder that
// exists or can be made and can be written), asks whether the copy's disk
// space may be used, and only then makes a missing folder: answering No
// leaves nothing behind. The copying itself is the save-as command's.
//
// GUI thread only.
class PVFRAMEWORK_EXPORT SaveAsCityDialog : public QDialog {
    Q_OBJECT
public:
    SaveAsCityDialog(const std::shared_ptr<ModelCity>& model, QWidget* parent = nullptr);
    ~SaveAsCityDialog() override;

    // The name field, trimmed.
    QString Name() const;
    void SetName(const QString& name);
    // The description field, trimmed.
    QString Description() const;
    void SetDescription(const QString& description);
    // The location field, trimmed, as an absolute path (relative text is
    // taken against the current folder).
    QString Location() const;
    // Sets the field's text as given.
    void SetLocation(const QString& location);
    // The user name handed in by the caller; only passed on when the
    // folder's models are listed.
    QString Credentials() const;
    void SetCredentials(const QString& credentials);

    // "N bytes", "N KB (B bytes)", "N MB (B bytes)", "N GB (B bytes)": units
    // of 1024, truncated.
    static QString FormatByteSize(int64_t bytes);

    // The save-as command's dialog ("Command.File.SaveAs", the entry
    // CitySaveAsCommand::DialogCreator).
    static std::unique_ptr<ISaveAsCityDialog> Create(const std::shared_ptr<ModelCity>& model, QWidget* parent);

protected slots:
    void ValidateOnAccept();
    // The first failed check's message, or true with message untouched.
    // Makes nothing on disk.
    bool ValidateParams(QString& message) const;
    void LocationModified(const QString& text);
    void RefreshCityList();
    void ShowURIPicker();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::shared_ptr<Ui_SaveAsCityDialogClass> m_ui;
    std::shared_ptr<ModelCity> m_model;
    QString m_credentials;
};

} // namespace zyl
