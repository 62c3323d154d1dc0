#pragma once

#include "pvframework_export.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSettings;

namespace zyl {

// The application's recently-used lists: a map from list name to a list of
// values (each a text or a text list), the most recent first. The whole map
// is kept in the user store under SettingsKeys::MruLists and written again
// after every change; the map in memory is the master copy once loaded.
//
// Names are looked up exactly, but the two lists the application treats
// specially are recognised whatever their letter case:
// - MruListNames::Cities: on every read, elements that are no longer an
//   existing ".sqlite" file are dropped;
// - MruListNames::CoordinateSystems: an empty list is seeded with
//   MruListNames::DefaultCoordinateSystem on read.
//
// GUI thread only; the store is borrowed (the application owns it) and may
// be null, in which case nothing is written.
class PVFRAMEWORK_EXPORT RecentlyUsedLists {
public:
    using List = QList<QVariant>;

    explicit RecentlyUsedLists(QSettings* store = nullptr);

    void setStore(QSettings* store);

    // Replaces the lists with the store's map, when the store has one: every
    // entry whose value converts to a list of values becomes a list, other
    // entries are skipped.
    void Load();

    // The list of that name, made empty when there is none (that alone is
    // not written); the special lists are cleaned first.
    List& GetList(const QString& name);
    // GetList, then every element that converts to text, in order.
    QStringList GetStringList(const QString& name);

    // Moves the entry to the front (or puts it there), or with remove
    // deletes it; then cuts the list to maxCount elements (0 counts as 1)
    // and writes the map.
    void Update(const QString& name, const QString& entry, int maxCount, bool remove);
    void Update(const QString& name, const QStringList& entry, int maxCount, bool remove);

    // Removes the list when it exists and writes the map.
    void Remove(const QString& name);
    // Writes the whole map.
    void Flush();

    // Whether the path names an existing file with the suffix "sqlite"
    // (letter case ignored); the path is then made absolute.
    static bool ValidateCityURI(QString& path);

private:
    void update(const QString& name, const QVariant& entry, int maxCount, bool remove);

    QMap<QString, List> m_lists;
    QSettings* m_store;
};

} // namespace zyl
