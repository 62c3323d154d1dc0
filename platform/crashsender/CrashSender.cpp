// plenvia-crashsender: stores one crash report of a Plenvia program (see
// CrashReportStore.h). Exit status 0 when the report folder was made, 1 when
// storing failed, 2 for a wrong argument vector. It prints the folder.

#include "CrashReportStore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    crashsender::HandOver handOver;
    QString error;
    if (!crashsender::Parse(QCoreApplication::arguments(), handOver, error)) {
        std::fprintf(stderr, "plenvia-crashsender: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    const QString folder = crashsender::Store(handOver, error);
    if (folder.isEmpty()) {
        std::fprintf(stderr, "plenvia-crashsender: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    std::printf("%s\n", folder.toLocal8Bit().constData());
    return 0;
}
