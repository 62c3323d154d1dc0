/*
 * Turns the arguments handed over by a crashing program into one folder on disk with the report, a
 * copy of a log and the details of the run. Parse fills a HandOver, and Store then works through
 * it: folder, report, log, counters, details, pruning. Parse has to succeed first, because Store
 * does not check again that the report and the reports folder were named. Store fails only when
 * the folder cannot be made or the details cannot be written; a report or log that did not arrive
 * just leaves its entry in the details empty.
 */
#include "CrashReportStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <map>

namespace crashsender {

namespace {

// Keys of the crashed program's user settings that a crash changes.
constexpr char CrashCountKey[] = "FRX/CrashCount";
// Sum of cpuMs over the crashed runs, in milliseconds.
constexpr char UptimeKey[] = "FRX/Uptime";
// Sum of sessionMs over the crashed runs, in milliseconds.
constexpr char CalUptimeKey[] = "FRX/CalUptime";
// This key and the next are written only when the settings lack them, with 0 here and 1 for the
// next; a value already present stays.
constexpr char RequiredSendKey[] = "FRX/CustomerErrorReport/EnableRequiredSend";
constexpr char RoundtripKey[] = "FRX/CustomerErrorReport/EnableRoundtrip";

// Files of a report folder.
constexpr char ReportFile[] = "report.txt";
constexpr char RunDetailsFile[] = "run.ini";

// How many report folders stay, the newest.
constexpr int KeptReports = 10;

// Mode 0700: without the execute bit the owner could not reach the files inside the folder.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Changes out only when the whole text is a decimal number that fits 64 bits: "42" is stored,
// while "42x" or an empty text gives false and keeps the old value.
bool ParseNumber(const QString& text, int64_t& out)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (ok)
        out = value;
    return ok;
}

// A new folder below root named by the time and the crashed process.
QString MakeFolder(const QString& root, int64_t pid, QString& error)
{
    // mkpath also succeeds when the folder is already there, so first and later crashes take the
    // same way.
    if (!QDir().mkpath(root)) {
        error = QStringLiteral("cannot create the reports folder %1").arg(root);
        return QString();
    }
    // UTC keeps the names in time order when the local clock is shifted for summer time.
    const QString base = QStringLiteral("%1-%2")
                             .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                             .arg(pid);
    QDir dir(root);
    // The plain name comes first, then the endings -2 to -999, for a process number that turns up
    // twice within one second.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(n);
        if (dir.exists(name))
            continue;
        // The name was just found free, so a failure here points at root itself and further
        // numbers are not tried.
        if (!dir.mkdir(name))
            break;
        const QString folder = dir.absoluteFilePath(name);
        QFile::setPermissions(folder, OwnerOnly);
        return folder;
    }
    error = QStringLiteral("cannot create a report folder in %1").arg(root);
    return QString();
}

// Whether a name is one MakeFolder gives: "yyyyMMdd-HHmmss-<pid>" with an
// optional "-<n>". Only such folders are ever pruned.
bool IsReportFolderName(const QString& name)
{
    // Has to follow the name format of MakeFolder: if only one of them changes, new folders no
    // longer match and pile up unpruned.
    static const QRegularExpression pattern(QStringLiteral("^\\d{8}-\\d{6}-\\d+(-\\d+)?$"));
    return pattern.match(name).hasMatch();
}

// Removes the oldest report folders of root but the newest keep: a program
// that crashes again and again would otherwise fill the disk with them.
// Only report folders (by their names, real folders, no links) go; their
// names sort by time.
void Prune(const QString& root, int keep)
{
    QDir dir(root);
    QStringList reports;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (IsReportFolderName(entry.fileName()))
            reports << entry.fileName();
    }
    // Plain text order would put process 100 before process 99 within the same second. A missing
    // last part counts as 0, so "...-4711" sorts before "...-4711-2".
    std::sort(reports.begin(), reports.end(), [](const QString& a, const QString& b) {
        // Time first, then the process and the number as numbers.
        const QStringList x = a.split(QLatin1Char('-')), y = b.split(QLatin1Char('-'));
        for (int i = 0; i < std::max(x.size(), y.size()); ++i) {
            const qlonglong p = i < x.size() ? x[i].toLongLong() : 0, q = i < y.size() ? y[i].toLongLong() : 0;
            if (p != q)
                return p < q;
        }
        return false;
    });
    // With 12 reports and keep 10, only i = 0 and i = 1 pass the test, so the two oldest go; with
    // 10 or fewer nothing is removed.
    for (int i = 0; i + keep < reports.size(); ++i)
        QDir(dir.absoluteFilePath(reports[i])).removeRecursively();
}

// The newest "*.log" file of the folder (files only, no symbolic links).
QString NewestLog(const QString& folder)
{
    // An empty name must not reach QDir, which would take it for the current folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    // QDir::Time sorts the latest change first, so the front entry is the newest.
    const QFileInfoList logs =
        QDir(folder).entryInfoList({QStringLiteral("*.log")}, QDir::Files | QDir::NoSymLinks, QDir::Time);
    return logs.isEmpty() ? QString() : logs.front().absoluteFilePath();
}

// The totals including this crash, as they are written back to the settings and repeated in the
// run details.
struct Counters {
    int64_t crashCount = 0;
    int64_t uptime = 0;
    int64_t calUptime = 0;
};

// Adds this crash to the counters of the settings file; all 0 without one.
Counters UpdateCounters(const HandOver& handOver)
{
    Counters counters;
    // QSettings would create a missing file on the first write, so the function leaves before
    // opening one.
    if (handOver.settingsFile.isEmpty() || !QFileInfo::exists(handOver.settingsFile))
        return counters;
    QSettings settings(handOver.settingsFile, QSettings::IniFormat);
    if (!settings.contains(RequiredSendKey))
        settings.setValue(RequiredSendKey, 0);
    if (!settings.contains(RoundtripKey))
        settings.setValue(RoundtripKey, 1);
    // A key that is absent counts as 0: the first crash gives 1, and a stored 4 becomes 5.
    counters.crashCount = settings.value(CrashCountKey, 0).toLongLong() + 1;
    counters.uptime = settings.value(UptimeKey, 0).toLongLong() + handOver.cpuMs;
    counters.calUptime = settings.value(CalUptimeKey, 0).toLongLong() + handOver.sessionMs;
    settings.setValue(CrashCountKey, qlonglong(counters.crashCount));
    settings.setValue(UptimeKey, qlonglong(counters.uptime));
    settings.setValue(CalUptimeKey, qlonglong(counters.calUptime));
    settings.sync();
    return counters;
}

} // namespace

// A switch given twice keeps its last value. After a false return, out may hold the values read up
// to the error.
bool Parse(const QStringList& arguments, HandOver& out, QString& error)
{
    out = HandOver();
    out.arguments = arguments;
    // Both tables map a switch to the field of out that receives its value, so a new switch needs
    // just a field and a row here.
    std::map<QString, QString*> texts = {
        {QStringLiteral("--report"), &out.report},
        {QStringLiteral("--reports-folder"), &out.reportsFolder},
        {QStringLiteral("--log-folder"), &out.logFolder},
        {QStringLiteral("--settings"), &out.settingsFile},
        {QStringLiteral("--name"), &out.name},
        {QStringLiteral("--version"), &out.version},
        {QStringLiteral("--locale"), &out.locale},
        {QStringLiteral("--program"), &out.program},
    };
    std::map<QString, int64_t*> numbers = {
        {QStringLiteral("--build"), &out.buildNumber},
        {QStringLiteral("--locale-id"), &out.localeId},
        {QStringLiteral("--session-start-count"), &out.sessionStartCount},
        {QStringLiteral("--clean-close-count"), &out.cleanCloseCount},
        {QStringLiteral("--cpu-ms"), &out.cpuMs},
        {QStringLiteral("--session-ms"), &out.sessionMs},
        {QStringLiteral("--signal"), &out.signal},
        {QStringLiteral("--pid"), &out.pid},
    };
    // Index 0 is the program name; from there on, switch and value alternate. The word after a
    // switch is taken as its value even when it begins with "--".
    for (int i = 1; i < arguments.size(); i += 2) {
        const QString& name = arguments[i];
        if (i + 1 >= arguments.size()) {
            error = QStringLiteral("%1 needs a value").arg(name);
            return false;
        }
        const QString& value = arguments[i + 1];
        if (auto text = texts.find(name); text != texts.end()) {
            *text->second = value;
        } else if (auto number = numbers.find(name); number != numbers.end()) {
            if (!ParseNumber(value, *number->second)) {
                error = QStringLiteral("%1 needs a number, not \"%2\"").arg(name, value);
                return false;
            }
        } else {
            error = QStringLiteral("unknown argument %1").arg(name);
            return false;
        }
    }
    // A switch given with an empty value counts as missing too.
    if (out.report.isEmpty() || out.reportsFolder.isEmpty()) {
        error = QStringLiteral("--report and --reports-folder are required");
        return false;
    }
    return true;
}

QString Store(const HandOver& handOver, QString& error)
{
    // Comes before everything else, so that without a folder the report stays where it was and no
    // counter moves.
    const QString folder = MakeFolder(handOver.reportsFolder, handOver.pid, error);
    if (folder.isEmpty())
        return QString();
    const QString report = folder + QLatin1Char('/') + QLatin1String(ReportFile);
    // When the rename fails, the report is copied, and the original is removed only after the copy
    // succeeded, so a failure does not lose it.
    if (!QFile::rename(handOver.report, report) && QFile::copy(handOver.report, report))
        QFile::remove(handOver.report);

    // Stays empty when there is no log or the copy fails; neither stops the storing.
    QString logCopy;
    const QString newestLog = NewestLog(handOver.logFolder);
    if (!newestLog.isEmpty()) {
        const QString target = folder + QLatin1Char('/') + QFileInfo(newestLog).fileName();
        if (QFile::copy(newestLog, target))
            logCopy = target;
    }

    const Counters counters = UpdateCounters(handOver);
    QSettings run(folder + QLatin1Char('/') + QLatin1String(RunDetailsFile), QSettings::IniFormat);
    run.beginGroup(QStringLiteral("Run"));
    run.setValue(QStringLiteral("Name"), handOver.name);
    run.setValue(QStringLiteral("Version"), handOver.version);
    run.setValue(QStringLiteral("BuildNumber"), qlonglong(handOver.buildNumber));
    run.setValue(QStringLiteral("Locale"), handOver.locale);
    run.setValue(QStringLiteral("LocaleId"), qlonglong(handOver.localeId));
    run.setValue(QStringLiteral("Program"), handOver.program);
    run.setValue(QStringLiteral("Pid"), qlonglong(handOver.pid));
    run.setValue(QStringLiteral("Signal"), qlonglong(handOver.signal));
    run.setValue(QStringLiteral("CrashCount"), qlonglong(counters.crashCount));
    run.setValue(QStringLiteral("Uptime"), qlonglong(counters.uptime));
    run.setValue(QStringLiteral("CalUptime"), qlonglong(counters.calUptime));
    // Whole seconds, rounded down: 61500 ms gives 61.
    run.setValue(QStringLiteral("SessionLength"), qlonglong(handOver.sessionMs / 1000));
    run.setValue(QStringLiteral("SessionStartCount"), qlonglong(handOver.sessionStartCount));
    run.setValue(QStringLiteral("SessionCleanCloseCount"), qlonglong(handOver.cleanCloseCount));
    run.setValue(QStringLiteral("Time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    // Checks the disk rather than the result of the move, so the entry names the report only if it
    // is really in the folder.
    run.setValue(QStringLiteral("Report"), QFileInfo::exists(report) ? QString::fromLatin1(ReportFile) : QString());
    run.setValue(QStringLiteral("LogCopy"), logCopy.isEmpty() ? QString() : QFileInfo(logCopy).fileName());
    run.setValue(QStringLiteral("Arguments"), handOver.arguments);
    run.endGroup();
    run.sync();
    // The status is meaningful only after sync has tried the write. On failure the folder and the
    // report in it stay, and no older folder is pruned.
    if (run.status() != QSettings::NoError) {
        error = QStringLiteral("cannot write the run details in %1").arg(folder);
        return QString();
    }
    // Runs last, so older reports are given up only once the new one is complete.
    Prune(handOver.reportsFolder, KeptReports);
    return folder;
}

} // namespace crashsender
