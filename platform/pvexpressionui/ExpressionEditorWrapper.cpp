/*
 * Opens the expression editor as an application-modal dialog over one class and decides, through
 * Check, whether a text may be accepted. ExecuteDialog builds the column list, hands the dialog a
 * checker bound to the connection and class, and blocks in a local event loop until the dialog
 * finishes. The private struct keeps the settings between runs and a guarded pointer to the
 * running dialog, through which SetSpatialContour reaches it from inside that loop. The window
 * handle, start-up flag and no-connection flag must be set before ExecuteDialog, which reads them
 * once at its start.
 */
#include "ExpressionEditorWrapper.h"

#include "ExpressionEditorDialog.h"

#include "VexaCatch.h"
#include "VexaClassDefinition.h"
#include "VexaDataPropertyDefinition.h"
#include "VexaExpression.h"
#include "VexaFilter.h"
#include "VexaFunctionDefinitionCollection.h"
#include "VexaIConnection.h"
#include "VexaIFeatureReader.h"
#include "VexaISelect.h"
#include "VexaPropertyDefinition.h"
#include "VexaPropertyDefinitionCollection.h"
#include "VexaPtr.h"
#include "VexaSchemaTypes.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace zyl_ExpressionUI {

namespace {

QString DataTypeText(VexaDataType type)
{
    switch (type) {
    case VexaDataType_Boolean: return QStringLiteral("Boolean");
    case VexaDataType_Byte: return QStringLiteral("Byte");
    case VexaDataType_DateTime: return QStringLiteral("DateTime");
    case VexaDataType_Decimal: return QStringLiteral("Decimal");
    case VexaDataType_Double: return QStringLiteral("Double");
    case VexaDataType_Int16: return QStringLiteral("Int16");
    case VexaDataType_Int32: return QStringLiteral("Int32");
    case VexaDataType_Int64: return QStringLiteral("Int64");
    case VexaDataType_Single: return QStringLiteral("Single");
    case VexaDataType_String: return QStringLiteral("String");
    case VexaDataType_BLOB: return QStringLiteral("BLOB");
    case VexaDataType_CLOB: return QStringLiteral("CLOB");
    }
    // A type not in the switch gives a null string, so Columns still adds that column, only
    // without a type text.
    return QString();
}

QList<ColumnEntry> Columns(VexaClassDefinition* cls)
{
    QList<ColumnEntry> columns;
    // Without a class the editor still gets a valid, empty column list.
    if (!cls)
        return columns;
    VexaPtr<VexaPropertyDefinitionCollection> properties(cls->GetProperties());
    for (int i = 0; properties && i < properties->GetCount(); ++i) {
        VexaPtr<VexaPropertyDefinition> property(properties->GetItem(i));
        ColumnEntry column;
        column.name = QString::fromStdWString(property->GetName());
        switch (property->GetPropertyType()) {
        case VexaPropertyType_DataProperty:
            column.type = DataTypeText(static_cast<VexaDataPropertyDefinition*>(property.get())->GetDataType());
            break;
        case VexaPropertyType_GeometricProperty:
            column.type = QStringLiteral("Geometry");
            column.geometry = true;
            break;
        default: continue; // object properties cannot be named in a filter
        }
        // The continue in the default case moves on to the next property, so only data and
        // geometric properties get this far.
        columns << column;
    }
    return columns;
}

// The empty message when the text is a filter or value expression that the
// layer parses and, with a connection, a filter that a selection of the
// class runs with.
QString Check(const QString& text, VexaIConnection* connection, VexaClassDefinition* cls)
{
    // A blank text means "no expression" and passes without reaching the parser.
    if (text.trimmed().isEmpty())
        return QString();
    const std::wstring wide = text.toStdWString();
    VexaFilter* parsed = nullptr;
    std::wstring filterMessage;
    // The filter parse comes first because only a filter can be tried in a selection below. A text
    // that fails here but parses as a value expression is accepted on its syntax alone.
    if (!VexaCatch([&] { parsed = VexaFilter::Parse(wide.c_str()); }, filterMessage)) {
        VexaExpression* expression = nullptr;
        std::wstring ignored;
        if (VexaCatch([&] { expression = VexaExpression::Parse(wide.c_str()); }, ignored)) {
            if (expression)
                expression->Release();
            return QString();
        }
        // When both parses fail the user sees the filter's message; the one from the expression
        // parse is dropped.
        return QString::fromStdWString(filterMessage);
    }
    // Takes over the reference that Parse returned, so every exit below releases it. The value
    // expression above has no such holder and is released by hand.
    VexaPtr<VexaFilter> filter(parsed);
    if (!connection || !cls)
        return QString();
    std::wstring message;
    const bool ran = VexaCatch(
        [&] {
            VexaPtr<VexaISelect> select(static_cast<VexaISelect*>(connection->CreateCommand(VexaCommandType_Select)));
            select->SetFeatureClassName(cls->GetName());
            select->SetFilter(filter.get());
            VexaPtr<VexaIFeatureReader> reader(select->Execute());
            // Reading a row makes the data source evaluate the filter on data. The result is
            // ignored on purpose: a filter that matches no row is still valid.
            reader->ReadNext();
            reader->Close();
        },
        message);
    return ran ? QString() : QString::fromStdWString(message);
}

} // namespace

struct ExpressionEditorWrapper::Private {
    QList<FunctionEntry> functions;
    int options = 0;
    int options2 = 0;
    StartRegionCallback startRegion = nullptr;
    EventCallback events = nullptr;
    std::wstring text;
    std::wstring locale;
    std::wstring help;
    bool showStartUp = true;
    quintptr window = 0;
    bool noConnection = false;
    std::wstring query;
    // Becomes null by itself if the dialog is destroyed from elsewhere, for example together with
    // its parent window.
    QPointer<ExpressionEditorDialog> dialog;
};

ExpressionEditorWrapper::ExpressionEditorWrapper(VexaFunctionDefinitionCollection* functions, VexaIdentifierCollection*,
                                                 int options, int options2, StartRegionCallback startRegion,
                                                 EventCallback events, const std::wstring& text,
                                                 const std::wstring& locale)
    : d(new Private)
{
    // The names, descriptions and argument limits are copied into plain entries, so the collection
    // need not outlive the constructor.
    for (int i = 0; functions && i < functions->GetCount(); ++i) {
        VexaPtr<VexaFunctionDefinition> f(functions->GetItem(i));
        FunctionEntry entry;
        entry.name = QString::fromStdWString(f->GetName());
        entry.description = QString::fromStdWString(f->GetDescription());
        entry.minArguments = f->GetMinArguments();
        entry.maxArguments = f->GetMaxArguments();
        d->functions << entry;
    }
    d->options = options;
    d->options2 = options2;
    d->startRegion = startRegion;
    d->events = events;
    d->text = text;
    d->locale = locale;
}

ExpressionEditorWrapper::~ExpressionEditorWrapper()
{
    delete d->dialog.data();
    delete d;
}

void ExpressionEditorWrapper::SetHelpFile(const std::wstring& location)
{
    d->help = location;
}
const std::wstring& ExpressionEditorWrapper::HelpFile() const
{
    return d->help;
}
bool ExpressionEditorWrapper::showStartUp() const
{
    return d->showStartUp;
}
void ExpressionEditorWrapper::setShowStartUp(bool show)
{
    d->showStartUp = show;
}
void ExpressionEditorWrapper::SetZRXAppWindow(quintptr window)
{
    d->window = window;
}
quintptr ExpressionEditorWrapper::ZRXAppWindow() const
{
    return d->window;
}
void ExpressionEditorWrapper::SetNoConnection(bool none)
{
    d->noConnection = none;
}
bool ExpressionEditorWrapper::NoConnection() const
{
    return d->noConnection;
}
std::wstring ExpressionEditorWrapper::Query() const
{
    return d->query;
}
ExpressionEditorDialog* ExpressionEditorWrapper::Dialog() const
{
    return d->dialog.data();
}
int ExpressionEditorWrapper::Options() const
{
    return d->options;
}
int ExpressionEditorWrapper::Options2() const
{
    return d->options2;
}
const std::wstring& ExpressionEditorWrapper::Locale() const
{
    return d->locale;
}

bool ExpressionEditorWrapper::ExecuteDialog(VexaIConnection* connection, VexaClassDefinition* cls,
                                            const std::wstring& name, const std::wstring& initial)
{
    // The local loop below keeps dispatching events, so a second call can arrive while the first
    // is still running. It returns before touching any state of the first.
    if (d->dialog)
        return false; // one dialog at a time
    VexaIConnection* checked = d->noConnection ? nullptr : connection;
    // QWidget::find knows only windows that belong to Qt widgets of this process; for any other
    // handle it returns null and the dialog has no parent.
    QWidget* parent = d->window ? QWidget::find(WId(d->window)) : nullptr;
    // Only bit 0 counts here: 69681 is odd and offers the region button, 69664 is even and does
    // not.
    const bool region = (d->options2 & 1) != 0;
    auto* dialog = new ExpressionEditorDialog(
        parent, Columns(cls), d->functions, QString::fromStdWString(name), QString::fromStdWString(initial), region,
        d->showStartUp, [checked, cls](const QString& text) { return Check(text, checked, cls); });
    // Set before the loop starts, so that Dialog and SetSpatialContour find the dialog from code
    // that runs inside it.
    d->dialog = dialog;
    dialog->setWindowModality(Qt::ApplicationModal);
    // A separate loop is used instead of QDialog::exec, which returns as soon as the dialog is
    // hidden. Here hiding it for a drawing must not end the run; only finished does.
    QEventLoop loop;
    QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(dialog, &ExpressionEditorDialog::regionRequested, dialog, [this, dialog](int shape) {
        if (!d->startRegion)
            return;
        // The view takes the input while the region is drawn.
        dialog->hide();
        d->startRegion(shape);
        if (d->events)
            d->events();
    });
    dialog->show();
    loop.exec();
    // The result, the start-up choice and the text are read before the dialog is deleted. The
    // start-up choice is kept even when the user cancels, while the query changes only on
    // acceptance and otherwise keeps its earlier value.
    const bool accepted = dialog->result() == QDialog::Accepted;
    d->showStartUp = dialog->showStartUp();
    if (accepted)
        d->query = dialog->expression().toStdWString();
    d->dialog = nullptr;
    delete dialog;
    // The flag holds for one run only; a caller must set it again before the next run that has no
    // connection.
    d->noConnection = false;
    return accepted;
}

void ExpressionEditorWrapper::SetSpatialContour(std::vector<Point> contour)
{
    ExpressionEditorDialog* dialog = d->dialog.data();
    // A contour that arrives after the dialog has closed is dropped.
    if (!dialog)
        return;
    // An empty contour is passed on too. The caller must report a cancelled drawing this way,
    // because the dialog stays hidden, with the loop still running, until it is shown here.
    dialog->setSpatialContour(contour);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace zyl_ExpressionUI
