#pragma once

#include "pvframework_export.h"

#include <QString>
#include <QStringList>

namespace zyl {

// "identity.ini" beside the program names the settings root of the
// installation. Its first line that contains "ProductRegistryRootKey"
// (case-sensitive, anywhere in the line) is cut at every backslash, empty
// pieces kept: the first piece holds the key name and the first path
// component and is dropped, then come the organisation name, the
// application name and any further groups, e.g.
//   ProductRegistryRootKey=Software\Plenvia\Plenvia
// Later lines are not read. Nothing else of the file is looked at.
class PVFRAMEWORK_EXPORT IdentityFile {
public:
    enum Status { Ok, Missing, Unreadable, NoRootKey };

    struct Root {
        Status status = Missing;
        QString organization;
        QString application;
        // Groups below the application, in order.
        QStringList groups;
    };

    static Root Read(const QString& path);
    // The ERROR text of a failed read (empty for Ok).
    static QString ErrorText(Status status);

    static constexpr char FileName[] = "identity.ini";
    static constexpr char RootKey[] = "ProductRegistryRootKey";
};

} // namespace zyl
