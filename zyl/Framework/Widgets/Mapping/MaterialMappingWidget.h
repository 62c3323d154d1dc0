#pragma once

#include "pvframework_export.h"

#include <QWidget>

#include <map>
#include <memory>
#include <string>

class QItemSelection;
class QModelIndex;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;

namespace zyl {

// An editable two-column table that maps names (typed by the user, unique
// among the rows) to material styles of the style catalogue, chosen through
// the material chooser (SmartCityUIWrapper::chooseMaterial). Its user hands
// it a map (setMapping), is told of every change (mappingChanged) and reads
// the result back (applyMapping). GUI thread only.
class PVFRAMEWORK_EXPORT MaterialMappingWidget : public QWidget {
    Q_OBJECT
public:
    using Mapping = std::map<std::wstring, std::wstring>;
    // The item data role of a material cell that holds the style id.
    static constexpr int MaterialIdRole = Qt::UserRole + 1;

    explicit MaterialMappingWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MaterialMappingWidget() override;

    // Replaces every row by the pairs, in the map's order; emits nothing.
    void setMapping(const Mapping& mapping);
    // Clears the map and fills it from the rows that have a name and a
    // material (a later row of the same name wins).
    void applyMapping(Mapping& mapping) const;

    QStandardItemModel* model() const { return m_model; }
    QTableView* tableView() const;
    QPushButton* addButton() const;
    QPushButton* removeButton() const;

Q_SIGNALS:
    void mappingChanged();

private Q_SLOTS:
    void addNewRow();
    void removeSelectedRow();
    void doubleClicked(const QModelIndex& index);
    void selectionChanged(const QItemSelection& selected);

private:
    struct Form;

    void addRow(const std::wstring& name, const std::wstring& materialId);
    void setMaterial(QStandardItem* cell, const QString& materialId) const;
    void connectModel();

    QStandardItemModel* m_model = nullptr;
    std::shared_ptr<Form> m_form;
};

} // namespace zyl
