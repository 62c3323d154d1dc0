#pragma once

#include "pvframework_export.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zyl {

// The coordinate-system catalogue as a two-level tree: the categories at the
// top level ("All" first, then the catalogue's categories that hold a system
// passing the search and the kind filters), and under each category its
// systems as code (column 0) and description (column 1). `fill` rebuilds the
// whole model inside a model reset.
//
// A category index has internal id -1; a system index carries its
// category's row as internal id.
//
// GUI thread only. Read-only and unsorted.
class PVFRAMEWORK_EXPORT CSPickerModel : public QAbstractItemModel {
public:
    explicit CSPickerModel(QObject* parent = nullptr);
    ~CSPickerModel() override;

    // Rebuilds the model: a system is kept when its kind is shown and the
    // search text is empty, or its code or description contains the text
    // (with the given case sensitivity), or, for a text of several words,
    // its code or description holds each word, or the text is an
    // "EPSG:<digits>" code that the catalogue knows as this system.
    void fill(const QString& filter, Qt::CaseSensitivity cs, bool showGeographic, bool showArbitrary);

    // The system with exactly that code under the category (under "All" for
    // an invalid index); invalid when there is none or the code is empty.
    QModelIndex findCode(const QString& code, const QModelIndex& category) const;

    // The number of systems the category holds in the catalogue, whatever
    // the filters ("All": the catalogue's distinct codes). An invalid index
    // gives the number of catalogue categories plus one; a system index 0.
    int totalCount(const QModelIndex& category) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    using System = QPair<QString, QString>; // code, description

    QList<QList<System>> m_systems;
    QStringList m_categories;
    qint32 m_totalCount = 0;
};

} // namespace zyl
