/*
 * Shows one stored crash report and lets the user open its folder or delete it. The constructor
 * reads the report through FRXWrapper, builds all widgets and shows the beginning of the report
 * text by way of ReportHead. After that the dialog works from the kept folder path alone:
 * openFolder hands it to the desktop, and deleteReport checks it against the reports folder before
 * removing it. A failed deletion is told in the summary label, so summary() then returns that
 * message.
 */
#include "Widgets/Dialogs/CrashReportDialog.h"

#include "Utils/FRXWrapper.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zyl {

namespace {

// The part of the report shown in the dialog: everything before the memory
// map (which only helps the developers).
constexpr qint64 ShownReportBytes = 64 * 1024;

QString ReportHead(const QString& file)
{
    QFile report(file);
    // An empty name is what a report without a file gives; it ends like an unreadable file, with
    // empty text, and the details box stays blank.
    if (file.isEmpty() || !report.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(report.read(ShownReportBytes));
    // The leading line break makes the search match only at the start of a line. When the map
    // begins beyond the bytes read, nothing is found and the whole part that was read is shown.
    const int map = text.indexOf(QStringLiteral("\nMemory map:"));
    if (map >= 0)
        text.truncate(map);
    return text;
}

} // namespace

CrashReportDialog::CrashReportDialog(const QString& reportFolder, QWidget* parent)
    : QDialog(parent)
    , m_folder(reportFolder)
{
    setObjectName(QStringLiteral("CrashReportDialog"));
    setWindowTitle(tr("Crash Report"));
    FRXWrapper::CrashReport report;
    const bool read = FRXWrapper::ReadCrashReport(reportFolder, report);

    auto* layout = new QVBoxLayout(this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("labelSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (read) {
        // The first arg call fills %1 and %2 together; the next two take the lowest markers left,
        // so the signal lands in %3 and the folder in %4. Their order must follow the text.
        m_summary->setText(tr("%1 ended unexpectedly at %2 (signal %3). A report was stored in %4.")
                               .arg(report.name.isEmpty() ? tr("The program") : report.name, report.time)
                               .arg(report.signal)
                               .arg(QDir::toNativeSeparators(reportFolder)));
    } else {
        m_summary->setText(tr("The crash report in %1 could not be read.").arg(QDir::toNativeSeparators(reportFolder)));
    }
    layout->addWidget(m_summary);

    m_details = new QPlainTextEdit(this);
    m_details->setObjectName(QStringLiteral("textReport"));
    m_details->setReadOnly(true);
    m_details->setPlainText(ReportHead(report.reportFile));
    layout->addWidget(m_details, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_openButton = buttons->addButton(tr("Open Folder"), QDialogButtonBox::ActionRole);
    m_openButton->setObjectName(QStringLiteral("buttonOpenFolder"));
    m_deleteButton = buttons->addButton(tr("Delete"), QDialogButtonBox::DestructiveRole);
    m_deleteButton->setObjectName(QStringLiteral("buttonDelete"));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("buttonClose"));
    connect(m_openButton, &QPushButton::clicked, this, &CrashReportDialog::openFolder);
    connect(m_deleteButton, &QPushButton::clicked, this, &CrashReportDialog::deleteReport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 420);
}

CrashReportDialog::~CrashReportDialog() = default;

QString CrashReportDialog::summary() const
{
    return m_summary->text();
}

void CrashReportDialog::openFolder()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_folder));
}

bool CrashReportDialog::deleteReport()
{
    // Only a folder below the reports folder is ever removed.
    const QString root = QDir(FRXWrapper::CrashReportsFolder()).canonicalPath();
    // canonicalPath resolves links and ".." and is empty for a folder that does not exist, so the
    // comparison is made on real locations. The added slash keeps siblings out: with the root
    // /r/crash, /r/crash/a passes, but /r/crash2 and /r/crash itself do not. The removal stands
    // last in the condition, so it runs only when every test before it has passed.
    const QString folder = QDir(m_folder).canonicalPath();
    if (root.isEmpty() || folder.isEmpty() || !folder.startsWith(root + QLatin1Char('/')) ||
        !QDir(folder).removeRecursively()) {
        m_summary->setText(tr("The crash report in %1 could not be deleted.").arg(QDir::toNativeSeparators(m_folder)));
        return false;
    }
    // Closes the dialog as accepted only once the folder is gone; the Close button rejects
    // instead.
    accept();
    return true;
}

} // namespace zyl
