// js-run: runs script files through the engine and prints what they print.
//   js-run FILE...
// Printed output goes to standard output, script errors to standard error.
// Exit status 0 when every file ran without an error, 1 otherwise, 64 for
// bad arguments.

#include "Engine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QStringList files = app.arguments().mid(1);
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: js-run FILE...\n");
        return 64;
    }
    vlmr::js::Engine engine(true, nullptr, nullptr);
    bool failed = false;
    QObject::connect(&engine, &vlmr::js::Engine::PrintOutput, [](const QString& text) {
        std::printf("%s\n", text.toUtf8().constData());
        std::fflush(stdout);
    });
    QObject::connect(&engine, &vlmr::js::Engine::ScriptError, [&failed](const QString& text) {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        failed = true;
    });
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.exists()) {
            std::fprintf(stderr, "no such file: %s\n", file.toUtf8().constData());
            failed = true;
            continue;
        }
        engine.evaluateFile(info.canonicalFilePath());
    }
    return failed ? 1 : 0;
}
