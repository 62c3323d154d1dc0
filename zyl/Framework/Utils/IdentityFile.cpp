/*
 * Reads the settings root from a text file and reports the outcome as a Status, which ErrorText
 * turns into a message. The names and groups are filled in only together with Ok, so callers need
 * to check the status first.
 */
#include "Utils/IdentityFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace zyl {

IdentityFile::Root IdentityFile::Read(const QString& path)
{
    Root root;
    // A folder of that name is no file either and counts as Missing, not Unreadable.
    if (!QFileInfo(path).isFile()) {
        root.status = Missing;
        return root;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        root.status = Unreadable;
        return root;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QStringList pieces;
    QString line;
    while (in.readLineInto(&line)) {
        if (line.contains(QLatin1String(RootKey), Qt::CaseSensitive)) {
            pieces = line.split(QLatin1Char('\\'), Qt::KeepEmptyParts);
            break;
        }
    }
    // An empty organisation or application name would put the stores in
    // files of other names; such a line names no root.
    if (pieces.size() <= 2 || pieces[1].isEmpty() || pieces[2].isEmpty()) {
        // A file without the key ends here too, since pieces is then still empty.
        root.status = NoRootKey;
        return root;
    }
    root.status = Ok;
    root.organization = pieces[1];
    root.application = pieces[2];
    // A line "Key=A\B\C\D" gives organisation B, application C and the one group D; with just
    // three pieces the groups are empty.
    root.groups = pieces.mid(3);
    return root;
}

QString IdentityFile::ErrorText(Status status)
{
    switch (status) {
    case Missing: return QStringLiteral("The 'identity.ini' configuration file is missing.");
    case Unreadable: return QStringLiteral("The 'identity.ini' configuration file could not be opened.");
    case NoRootKey:
        return QStringLiteral("The registry root key could not be loaded from the 'identity.ini' configuration file.");
    case Ok: break;
    }
    return QString();
}

} // namespace zyl
