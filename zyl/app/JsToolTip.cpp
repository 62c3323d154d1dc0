/*
 * Collects the scripts of the user's tooltip definition and runs them when a link in the balloon
 * is clicked. setText fills m_scripts from the markup, and the constructor connects
 * scriptActivated to onLinkClicked. That slot sends other links to OpenLinkUrl and, for a script
 * link, checks the feature, the entry and the user's permission in this order. runEntry then
 * evaluates the script in the application's engine, with the feature's row if an entry point is
 * named.
 */
#include "JsToolTip.h"

#include "AtelioApp.h"

#include "Engine.h"
#include "FeatureLinks.h"
#include "JsVexaRow.h"
#include "Log.h"
#include "Model/ModelCity.h"
#include "Widgets/ToolTips/ToolTipMarkup.h"

#include "Database.h"
#include "DbHandle.h"
#include "Row.h"
#include "Table.h"
#include "VexaCatch.h"

#include <QDesktopServices>
#include <QScriptValue>
#include <QUrl>

namespace zyl {

// Stored in place of an empty entry point, so a script that names this very text as its entry
// point also runs as a whole.
const QString JsToolTip::NoEntryPoint = QStringLiteral("NO_ENTRY_POINT");

namespace {

const QString ScriptPrefix = QStringLiteral("script:///");

void Warn(const QString& text)
{
    ZYL_LOG_WARN(L"JsToolTip: " << text.toStdWString());
}

} // namespace

JsToolTip::JsToolTip(const QString& text, zyl::BalloonInfo::ControlBar bar, QWidget* parent)
    : zyl::ToolTip(text, bar, parent)
{
    connect(this, &zyl::BalloonInfo::scriptActivated, this,
            static_cast<void (JsToolTip::*)(const QString&)>(&JsToolTip::onLinkClicked));
}

JsToolTip::~JsToolTip() = default;

void JsToolTip::setText(const xercesc::DOMElement* element)
{
    zyl::ToolTip::setText(element);
    // The scripts of the user's own definition, read from it as written:
    // the element handed in may come from imported data.
    if (userElement().isEmpty())
        return;
    zyl::ToolTipMarkup::Settings settings;
    QString error;
    // A definition that does not parse adds no scripts; the error text is not reported here.
    if (!zyl::ToolTipMarkup::ParseElement(userElement(), settings, error))
        return;
    // A script without an id could not be named by a link and is left out. Of two with the same id
    // the later one wins.
    for (const zyl::ToolTipMarkup::Script& script : settings.scripts) {
        if (script.id.isEmpty())
            continue;
        m_scripts[script.id] = {script.entryPoint.isEmpty() ? NoEntryPoint : script.entryPoint, script.code};
    }
}

void JsToolTip::onLinkClicked(const QString& link)
{
    if (!link.startsWith(ScriptPrefix)) {
        // A link of the model's markup opens as a feature's link does.
        zyl::OpenLinkUrl(QUrl::fromUserInput(link));
        return;
    }
    const FeatureKey& feature = getFeatureId();
    // A -1 in either half means that no feature is set. This also stops scripts without an entry
    // point, which do not use the feature.
    if (feature.first == -1 || feature.second == -1) {
        Warn(QStringLiteral("JavaScript: Unable to run script using (%1, %2) class/feature IDs.")
                 .arg(feature.first)
                 .arg(feature.second));
        return;
    }
    QString key = link;
    key.remove(ScriptPrefix);
    auto entry = m_scripts.constFind(key);
    if (entry == m_scripts.constEnd()) {
        // Ids only: a key is never taken as the path of a script file.
        Warn(QStringLiteral("JavaScript: The specified script \"%1\" doesn't exist.").arg(key));
        return;
    }
    // A model's scripts run once its user allowed them (asked once).
    if (!modelScriptsAllowed()) {
        Warn(QStringLiteral("JavaScript: The scripts of the model \"%1\" are not allowed; \"%2\" does not run.")
                 .arg(model(), key));
        return;
    }
    runEntry(entry.value());
}

void JsToolTip::runEntry(const Entry& entry)
{
    AtelioApp* app = AtelioApp::Instance();
    if (!app)
        return;
    // The whole text runs without a database connection or a row.
    if (entry.entryPoint == NoEntryPoint) {
        app->EvaluateScript(entry.script, QString());
        return;
    }
    const FeatureKey& feature = getFeatureId();
    // The handle must outlive the query and the script call, since the table and the row are
    // reached through it.
    vexa::DbHandle connection(zyl::ModelCity::GetActiveDBsPooledConnection());
    vexa::Database* db = connection;
    // The class id serves as the index of the table, so it must lie below Count.
    if (!db || feature.first < 0 || feature.first >= db->Count())
        return;
    vexa::Table& table = (*db)[feature.first];
    const vexa::Row* row = nullptr;
    std::wstring reason;
    // After a failed query row stays null: the script is skipped, but EndQuery below is still
    // called.
    if (!VexaCatch([&] { row = table.Query(feature.second); }, reason))
        Warn(QStringLiteral("JavaScript: the feature could not be read: ") + QString::fromStdWString(reason));
    if (row) {
        // The row lives until the query ends, after the call below.
        vlmr::js::Engine* engine = app->ScriptEngine();
        // A local object passed by address: the script may use the row during this call and must
        // not keep it.
        vlmr::js::VexaRow scriptRow(engine, row);
        QScriptValueList arguments;
        arguments << engine->toScriptValue(&scriptRow) << QScriptValue(int(feature.first));
        // Evaluating the text defines its global functions, so it must come before the lookup by
        // name. For the entry point "show" the text has to define a global function show(row,
        // classId).
        engine->evaluate(entry.script, QString(), 1);
        QScriptValue function = engine->globalObject().property(entry.entryPoint);
        // Calling a value that is not a function returns an invalid result, which is how a missing
        // entry point is noticed.
        const QScriptValue result = function.call(function.scope(), arguments);
        if (!result.isValid()) {
            Warn(QStringLiteral("Entry point '") + entry.entryPoint + QStringLiteral("' is not a function."));
        } else if (engine->hasUncaughtException()) {
            Warn(engine->UncaughtText(engine->uncaughtException(), engine->uncaughtExceptionLineNumber(),
                                      engine->uncaughtExceptionBacktrace()));
            // The engine belongs to the application, so a pending exception must not remain for
            // the next script.
            engine->clearExceptions();
        }
    }
    VexaCatch([&] { table.EndQuery(); });
}

} // namespace zyl
