#pragma once

#include "pvframework_export.h"

#include <QDialog>
#include <QItemSelection>
#include <QStyledItemDelegate>

#include <memory>

class Ui_CSPickerWidget;

namespace zyl {

class CSPickerModel;

// Paints the systems list of the picker with the search text highlighted in
// each cell (selected cells are painted plainly).
class PVFRAMEWORK_EXPORT CSPickerItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CSPickerItemDelegate(QObject* parent = nullptr);

    void setFilter(const QString& text, Qt::CaseSensitivity cs);
    // The cell's text with every match of the search text wrapped in a span
    // with the given background colour; the text itself when there is no
    // search text.
    QString highlighted(const QString& text, const QColor& background) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QString m_filter;
    Qt::CaseSensitivity m_cs = Qt::CaseInsensitive;
};

// Lets the user choose a coordinate system of the catalogue: the categories
// on the left, the systems of the current category on the right, both
// narrowed by a search text, and the recently used systems
// ("Mru.CoordinateSystems") below. The dialog form has a search field and
// OK/Cancel; the popup form (a frameless tool window) is fed its search
// text by the coordinate-system field and answers through its signals.
//
// GUI thread only.
class PVFRAMEWORK_EXPORT CSPickerWidget : public QDialog {
    Q_OBJECT
public:
    CSPickerWidget(QWidget* parent, bool popup);
    ~CSPickerWidget() override;

    // The selected code (empty when none).
    QString currentCS() const;
    void setCurrentCS(const QString& code);

    bool showArbitraryCS() const { return m_showArbitrary; }
    void showArbitraryCS(bool show) { m_showArbitrary = show; }
    bool showGeographicCS() const { return m_showGeographic; }
    void showGeographicCS(bool show) { m_showGeographic = show; }

    CSPickerModel* model() const { return m_model; }

signals:
    void accepted(const QString& code);

public slots:
    void setFilter(const QString& text);
    void addRecentlyUsedCS(const QString& code);
    void accept() override;

protected slots:
    void categoryChanged(const QModelIndex& current, const QModelIndex& previous);
    void systemChanged(const QItemSelection& selected, const QItemSelection& deselected);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setSelectedCS(const QModelIndex& index);
    void updateUI();

    std::shared_ptr<Ui_CSPickerWidget> m_ui;
    CSPickerItemDelegate* m_delegate = nullptr;
    CSPickerModel* m_model = nullptr;
    bool m_showArbitrary = true;
    bool m_showGeographic = true;
};

} // namespace zyl
