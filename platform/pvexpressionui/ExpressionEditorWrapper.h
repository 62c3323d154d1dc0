#pragma once

#include "pvexpressionui_export.h"

#include <QtGlobal>

#include <array>
#include <string>
#include <vector>

class VexaClassDefinition;
class VexaFunctionDefinitionCollection;
class VexaIConnection;
class VexaIdentifierCollection;

namespace zyl_ExpressionUI {

class ExpressionEditorDialog;

// Runs the expression editor dialog over one class of a data source and
// keeps the expression the user accepted. The dialog lists the class's
// properties and the data source's functions; a text is accepted only when
// the Vexa layer parses it as a filter or as a value expression and, with a
// connection, when a selection of the class with it as filter runs (so an
// unknown column is refused with the data source's message).
//
// With bit 0 of the second option the dialog offers to draw a region: it
// hides itself and calls the start-region callback with the shape (1
// polygon, 2 rectangle, 3 circle); the caller lets the user draw and hands
// the region back through SetSpatialContour (empty when cancelled), upon
// which the dialog shows again. Other option bits are kept as given.
//
// GUI thread only; ExecuteDialog runs a local event loop until the dialog
// closes.
class PVEXPRESSIONUI_EXPORT ExpressionEditorWrapper {
public:
    using Point = std::array<double, 3>;
    using StartRegionCallback = void (*)(int shape);
    using EventCallback = void (*)();

    // functions and identifiers may be null (each non-null one is read at
    // once; no reference is kept).
    ExpressionEditorWrapper(VexaFunctionDefinitionCollection* functions, VexaIdentifierCollection* identifiers,
                            int options, int options2, StartRegionCallback startRegion, EventCallback events,
                            const std::wstring& text, const std::wstring& locale);
    ~ExpressionEditorWrapper();
    ExpressionEditorWrapper(const ExpressionEditorWrapper&) = delete;
    ExpressionEditorWrapper& operator=(const ExpressionEditorWrapper&) = delete;

    void SetHelpFile(const std::wstring& location);
    const std::wstring& HelpFile() const;
    bool showStartUp() const;
    void setShowStartUp(bool show);
    // The application window the dialog belongs to (a native handle; 0:
    // none).
    void SetZRXAppWindow(quintptr window);
    quintptr ZRXAppWindow() const;
    // Tells the dialog that the next run has no connection (a class made
    // of the columns several tables share): no selection checks it.
    void SetNoConnection(bool none);
    bool NoConnection() const;

    // Runs the modal dialog over the class (connection may be null); true
    // when the user accepted.
    bool ExecuteDialog(VexaIConnection* connection, VexaClassDefinition* cls, const std::wstring& name,
                       const std::wstring& initial);
    std::wstring Query() const;
    // The region the user drew for the running dialog (empty: cancelled).
    void SetSpatialContour(std::vector<Point> contour);

    // The dialog while ExecuteDialog runs (null otherwise).
    ExpressionEditorDialog* Dialog() const;
    int Options() const;
    int Options2() const;
    const std::wstring& Locale() const;

private:
    struct Private;
    Private* d;
};

} // namespace zyl_ExpressionUI
