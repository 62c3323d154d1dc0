#pragma once

#include "pvframework_export.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zyl {

// Tells the user at start-up that the program crashed last time and shows
// the newest crash report (the crash sender's folder): when it happened, the
// signal and the beginning of the report. "Open Folder" shows the folder in
// the desktop's file manager, "Delete" removes it, "Close" keeps it. GUI
// thread only.
class PVFRAMEWORK_EXPORT CrashReportDialog : public QDialog {
    Q_OBJECT

public:
    explicit CrashReportDialog(const QString& reportFolder, QWidget* parent = nullptr);
    ~CrashReportDialog() override;

    QString reportFolder() const { return m_folder; }
    QString summary() const;

public slots:
    void openFolder();
    // Removes the report folder and closes the dialog; false when the folder
    // could not be removed (then the dialog stays and says so).
    bool deleteReport();

private:
    QString m_folder;
    QLabel* m_summary = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
};

} // namespace zyl
