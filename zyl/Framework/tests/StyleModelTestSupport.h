#pragma once

// What the style model's tests share: a city model whose files folder is
// given, and a style-previews wrapper that records what it is asked.

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Model/ModelCity.h"
#include "Utils/SmartCityUIWrapper.h"

namespace styletest {

class FolderCity : public zyl::ModelCity {
public:
    explicit FolderCity(const QString& folder) : m_folder(folder) {}
    QString GetCityDataFolder() const override { return m_folder; }

private:
    QString m_folder;
};

// Records preview requests (reference id, refresh), invalidations
// (reference id, removing), resets and refreshed catalogues; each preview
// is a pixmap of its own.
class RecordingWrapper : public zyl::SmartCityUIWrapper {
public:
    QString chooseMaterial(const QString&) override { return {}; }
    QString chooseStyle(const QString&, const QString&) override { return {}; }
    QString chooseStyleByType(int, const QString&) override { return {}; }
    const QPixmap& stylePreview(const SmartCity::APIStyles::StyleBase* style, bool refresh) override
    {
        previews.push_back({style->getRefID(), refresh});
        m_pixmap = std::make_unique<QPixmap>(8, 8);
        m_pixmap->fill(Qt::darkGreen);
        return *m_pixmap;
    }
    void invalidateStylePreview(const SmartCity::APIStyles::StyleBase* style, bool removing) override
    {
        // The style must still be alive here: read it.
        invalidated.push_back({style->getRefID(), removing});
    }
    void resetStyles() override { ++resets; }
    void refreshCatalogs(const QStringList& ids) override { refreshed = ids; }

    std::vector<std::pair<std::wstring, bool>> previews;
    std::vector<std::pair<std::wstring, bool>> invalidated;
    int resets = 0;
    QStringList refreshed;

private:
    std::unique_ptr<QPixmap> m_pixmap;
};

} // namespace styletest
