#pragma once

// What the build-time drawing programs share: the output folder named on
// the command line, and PNG files written once each.

#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace artwork {

// The folder named by the only argument, made when missing. 0 when it is
// ready; else the exit code, with usage or the failure printed under the
// program's name.
inline int OutputFolder(int argc, char** argv, const char* program, QDir& out)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", program);
        return 2;
    }
    out = QDir(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "%s: cannot make %s\n", program, argv[1]);
        return 1;
    }
    return 0;
}

// Writes the image as the file in the folder unless written already lists
// it; the file joins the list. False, with the path printed, when it cannot
// be written.
inline bool SavePng(const QImage& image, const QDir& dir, const QString& file, QStringList& written,
                    const char* program)
{
    if (written.contains(file))
        return true;
    if (!image.save(dir.filePath(file), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, qPrintable(dir.filePath(file)));
        return false;
    }
    written << file;
    return true;
}

} // namespace artwork
