#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace crashsender {

// What the crashing process hands over, each item one argument after its
// switch (see Parse).
struct HandOver {
    QString report;                // --report: the report file the signal handler wrote
    QString reportsFolder;         // --reports-folder: where report folders are made
    QString logFolder;             // --log-folder: the program's log folder (may be empty)
    QString settingsFile;          // --settings: the user settings file (may be empty)
    QString name;                  // --name
    QString version;               // --version
    QString locale;                // --locale
    QString program;               // --program: the crashed program's file
    int64_t buildNumber = 0;       // --build
    int64_t localeId = 0;          // --locale-id
    int64_t sessionStartCount = 0; // --session-start-count
    int64_t cleanCloseCount = 0;   // --clean-close-count
    int64_t cpuMs = 0;             // --cpu-ms: processor time of the crashed run
    int64_t sessionMs = 0;         // --session-ms: wall-clock time of the crashed run
    int64_t signal = 0;            // --signal
    int64_t pid = 0;               // --pid
    QStringList arguments;         // as received, for the run details
};

// Reads the argument vector (program name first); false with a message for
// a missing value, an unknown switch, a number that does not parse or a
// missing --report or --reports-folder.
bool Parse(const QStringList& arguments, HandOver& out, QString& error);

// Makes the report folder, moves the report into it, copies the newest log
// file, updates the counters of the settings file and writes the run
// details ("run.ini"), then removes the oldest report folders but the
// newest ten. The folder's path, or empty with a message.
QString Store(const HandOver& handOver, QString& error);

} // namespace crashsender
