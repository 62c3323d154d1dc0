#pragma once

#include "Widgets/ToolTips/ToolTip.h"

#include <QMap>
#include <QString>

namespace zyl {

// The program's feature tooltip: the framework's balloon whose definition
// may carry scripts, run by "script:///id" links against the feature shown.
//
// A `tooltip` element of the definition may hold `script` elements (id,
// optional entrypoint, the script as text). A link "script:///id" runs the
// entry of that id: without an entry point its text as a whole; with one,
// the text and then the named global function with the feature's read-only
// row and its class id. Any other link opens in the desktop's handler.
//
// Scripts come only from the definition the user wrote in the model (the
// class's tooltip); a definition that came with imported data (a feature's
// own column, a data source) shows its text and links and runs nothing, and
// an id that is no entry runs nothing either. A model's scripts run only
// once its user allowed them (ToolTip::modelScriptsAllowed: asked once per
// model, unless the user made it). Failures are WARN lines of the log,
// never boxes. GUI thread only.
class JsToolTip : public zyl::ToolTip {
    Q_OBJECT
public:
    // The marker of an entry without an entry point.
    static const QString NoEntryPoint;

    JsToolTip(const QString& text, zyl::BalloonInfo::ControlBar bar, QWidget* parent = nullptr);
    ~JsToolTip() override;

    struct Entry {
        QString entryPoint;
        QString script;
    };
    const QMap<QString, Entry>& scripts() const { return m_scripts; }

protected:
    void setText(const xercesc::DOMElement* element) override;

protected Q_SLOTS:
    void onLinkClicked(const QString& link) override;

private:
    void runEntry(const Entry& entry);

    QMap<QString, Entry> m_scripts;
};

} // namespace zyl
