/*
 * Keeps named lists of recent values in memory and mirrors them as one map under a single key of
 * the store. Load fills the map, GetList tidies the special lists on the way out, and both Update
 * overloads share one routine that reorders and trims. Flush rewrites the whole map, so Load has
 * to come before the first change, or the stored lists are overwritten.
 */
#include "Utils/RecentlyUsedLists.h"

#include "FrameworkConstants.h"

#include "Log.h"

#include <QFileInfo>
#include <QSettings>

namespace zyl {

namespace {

// The element as the entry's kind (text or text list), or false when it
// does not convert.
bool ConvertLike(const QVariant& element, int type, QVariant& out)
{
    // Converts a copy, so the stored element keeps its own type.
    out = element;
    return out.convert(type);
}

} // namespace

RecentlyUsedLists::RecentlyUsedLists(QSettings* store) : m_store(store) {}

void RecentlyUsedLists::setStore(QSettings* store)
{
    m_store = store;
}

void RecentlyUsedLists::Load()
{
    // With no stored map the lists already in memory stay; they are cleared only once there is
    // something to replace them.
    if (!m_store || !m_store->contains(SettingsKeys::MruLists))
        return;
    m_lists.clear();
    const QVariantMap stored = m_store->value(SettingsKeys::MruLists).toMap();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        QVariant value = it.value();
        if (!value.convert(QMetaType::QVariantList))
            continue;
        m_lists.insert(it.key(), value.toList());
    }
}

RecentlyUsedLists::List& RecentlyUsedLists::GetList(const QString& name)
{
    List& list = m_lists[name];
    if (name.compare(QLatin1String(MruListNames::Cities), Qt::CaseInsensitive) == 0) {
        bool changed = false;
        // Runs backwards because removeAt shifts the later elements down; those still to be
        // checked keep their index.
        for (int i = list.size() - 1; i >= 0; --i) {
            if (list[i].userType() != QMetaType::QString) {
                ZYL_LOG_DEBUG(L"GetMRUList(" << name.toStdWString() << L"): cannot read mru item.");
                continue;
            }
            QString path = list[i].toString();
            if (!ValidateCityURI(path)) {
                list.removeAt(i);
                changed = true;
            }
        }
        if (changed)
            Flush();
    } else if (name.compare(QLatin1String(MruListNames::CoordinateSystems), Qt::CaseInsensitive) == 0) {
        if (list.isEmpty()) {
            list.append(QString::fromLatin1(MruListNames::DefaultCoordinateSystem));
            Flush();
        }
    }
    // The reference points into the map: changes a caller makes through it reach the store only
    // with the next Flush.
    return list;
}

QStringList RecentlyUsedLists::GetStringList(const QString& name)
{
    QStringList texts;
    for (const QVariant& element : GetList(name)) {
        QVariant text;
        if (ConvertLike(element, QMetaType::QString, text))
            texts.append(text.toString());
        else
            ZYL_LOG_DEBUG(L"GetMRUStringList(" << name.toStdWString() << L"): cannot read mru item.");
    }
    return texts;
}

void RecentlyUsedLists::Update(const QString& name, const QString& entry, int maxCount, bool remove)
{
    update(name, QVariant(entry), maxCount, remove);
}

void RecentlyUsedLists::Update(const QString& name, const QStringList& entry, int maxCount, bool remove)
{
    update(name, QVariant(entry), maxCount, remove);
}

void RecentlyUsedLists::update(const QString& name, const QVariant& entry, int maxCount, bool remove)
{
    // Taken straight from the map and not through GetList, so an update neither checks city files
    // nor seeds a default.
    List& list = m_lists[name];
    bool found = false;
    for (int i = 0; i < list.size(); ++i) {
        QVariant element;
        if (!ConvertLike(list[i], entry.userType(), element)) {
            ZYL_LOG_DEBUG(L"UpdateMRUListImpl(" << name.toStdWString() << L"): cannot read mru item.");
            continue;
        }
        // QVariant compares texts and text lists exactly (length, places).
        if (element != entry)
            continue;
        found = true;
        if (remove)
            list.removeAt(i);
        else
            list.move(i, 0);
        break;
    }
    if (!found && !remove)
        list.prepend(entry);
    // The cut also follows a removal. With maxCount 3, adding d to a, b, c gives d, a, b, c and
    // then d, a, b.
    const int keep = maxCount > 0 ? maxCount : 1;
    while (list.size() > keep)
        list.removeLast();
    Flush();
}

void RecentlyUsedLists::Remove(const QString& name)
{
    if (m_lists.remove(name) > 0)
        Flush();
}

void RecentlyUsedLists::Flush()
{
    if (!m_store)
        return;
    QVariantMap stored;
    for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it)
        stored.insert(it.key(), it.value());
    m_store->setValue(SettingsKeys::MruLists, stored);
}

bool RecentlyUsedLists::ValidateCityURI(QString& path)
{
    const QFileInfo info(path);
    // suffix() is the part after the last dot, so "town.v2.sqlite" passes if the file exists; on
    // failure the path is left untouched.
    if (!info.isFile() || info.suffix().compare(QLatin1String("sqlite"), Qt::CaseInsensitive) != 0)
        return false;
    path = info.absoluteFilePath();
    return true;
}

} // namespace zyl
