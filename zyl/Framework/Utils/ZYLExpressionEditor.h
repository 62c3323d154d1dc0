#pragma once

#include "pvframework_export.h"

#include <QObject>
#include <QPointer>

#include <string>
#include <vector>

class QWidget;
class VexaClassDefinition;
class VexaIConnection;

namespace vexa {
class Database;
class TableDef;
} // namespace vexa

namespace zyl_ExpressionUI {
class ExpressionEditorWrapper;
}

namespace zyl {

class SpatialSelectionManipulator;
class Tool;

// Runs the expression editor over the tables of a database and keeps the
// expression the user accepted: over one table (its columns, the data
// source's functions, checked against the table through the connection)
// or over the columns several tables share. With bit 0 of the second
// option the user may draw a region in the active document view while the
// dialog is open: the view becomes the only enabled part of the main
// window, a spatial selection tool that changes no selection is pushed on
// its tool stack, and the finished region (or nothing, when cancelled)
// goes back to the dialog.
//
// One use on the caller's stack: made, dialogs run, Query read, destroyed.
// The start-up page setting "ExpressionUI/ShowStartUp" of the user settings
// is read at construction and written after each dialog. GUI thread only.
class PVFRAMEWORK_EXPORT ZYLExpressionEditor : public QObject {
    Q_OBJECT
public:
    // db may be null (no function list).
    ZYLExpressionEditor(const vexa::Database* db, int options, int options2);
    ~ZYLExpressionEditor() override;

    bool ExecuteDialog(const vexa::Database* db, const vexa::TableDef* table, const std::wstring& name,
                       const std::wstring& initial);
    // The columns all tables share; false without a dialog for an empty list.
    bool ExecuteDialog(const std::vector<const vexa::TableDef*>& tables, const std::wstring& name,
                       const std::wstring& initial);
    // Several tables: their common columns; one table: that table with the
    // database's connection; none: false without a dialog.
    bool ExecuteDialog(const vexa::Database* db, const std::vector<const vexa::TableDef*>& tables,
                       const std::wstring& name, const std::wstring& initial);
    std::wstring Query() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // For tests: the dialog object and the region tool (null without bit 0).
    zyl_ExpressionUI::ExpressionEditorWrapper* dialogWrapper() const { return m_dialog; }
    SpatialSelectionManipulator* spatialTool() const { return m_spatialTool; }
    bool mainWindowClosed() const { return m_mainWindowClosed; }

    // The settings key of the start-up page.
    static const char* const ShowStartUpKey;

private Q_SLOTS:
    void SpatialSelectionFinished(zyl::Tool* tool);
    void SpatialSelectionCanceled(zyl::Tool* tool);

private:
    bool ExecuteDialog(VexaIConnection* connection, VexaClassDefinition* cls, const std::wstring& name,
                       const std::wstring& initial);
    void EndSpatialSelection();
    static void StartRegion(int shape);
    static void ProcessEvents();

    int m_options;
    int m_options2;
    zyl_ExpressionUI::ExpressionEditorWrapper* m_dialog = nullptr; // owned
    SpatialSelectionManipulator* m_spatialTool = nullptr;          // owned
    QPointer<QWidget> m_previousWindow;
    bool m_mainWindowClosed = false;
};

} // namespace zyl
