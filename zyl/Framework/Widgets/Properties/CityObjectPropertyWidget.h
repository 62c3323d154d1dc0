#pragma once

#include "pvframework_export.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QtProperty;
class QtTreePropertyBrowser;

namespace zyl {

class LengthUnitComboBox;
class VexaEditorFactory;
class VexaPropertyManager;
class ZylDocument;

// The property panel of the selection: the attributes that all selected
// features of the active document have in common, grouped by category and
// ordered by priority as the model's schema information says, each with the
// value the features share or "<various values>". Edited values are written
// to every selected feature in the model database, at once (Auto Update) or
// when Update is pressed, as one edit (FeatureEditCommand: the document
// hears which features changed, the model regenerates the tiles over them,
// Edit > Undo takes it back). The unit
// box chooses the unit in which lengths are shown and typed.
//
// The panel follows the application's active document by itself. With Auto
// Update on, pending edits are written before the selection changes, before
// the panel leaves a document, and when it is hidden or closed; with it off
// they stay pending until Update, and a rebuild of the content drops them.
// GUI thread only.
class PVFRAMEWORK_EXPORT CityObjectPropertyWidget : public QWidget {
    Q_OBJECT
public:
    explicit CityObjectPropertyWidget(QWidget* parent = nullptr);
    ~CityObjectPropertyWidget() override;

    // The parts, for the program's style sheets and for tests.
    VexaPropertyManager* propertyManager() const;
    VexaEditorFactory* editorFactory() const;
    QtTreePropertyBrowser* browser() const;
    ZylDocument* document() const;
    QString caption() const;
    // The attribute property of a column name; null when not shown.
    QtProperty* columnProperty(const QString& columnName) const;
    QMenu* contextMenu() const { return m_menu; }
    QAction* clearAction() const { return m_clear; }
    QAction* resetAction() const { return m_reset; }
    QAction* selectEqualAction() const { return m_selectEqual; }

public slots:
    // Rebuilds the content 50 ms after the last of a burst of calls.
    void selectionChanged();

protected slots:
    // Writes the modified values to every selected feature.
    void executeCommitAndUpdate();
    // executeCommitAndUpdate when Auto Update is on.
    void commitAndUpdate();
    void autoUpdateStateChanged(int state);
    void showInGoogleMaps();
    void changeLengthUnit();
    void documentActivated(ZylDocument* document);
    void selectionWillChange();
    void setContent();
    void onContextMenuRequested(const QPoint& position);
    void onClearItem();
    void onResetItem();
    void onSelectEqual();
    void onAboutToShowContextMenu();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Private;
    // The browser's current property when it has a value and is enabled.
    QtProperty* currentEditableProperty() const;

    QMenu* m_menu = nullptr;
    QAction* m_reset = nullptr;
    QAction* m_clear = nullptr;
    QAction* m_selectEqual = nullptr;
    std::unique_ptr<Private> d;
};

} // namespace zyl
