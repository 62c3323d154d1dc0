#pragma once

#include "pvframework_export.h"

#include <QString>
#include <QUrl>
#include <QWidget>

class QAction;
class QNetworkAccessManager;

namespace zyl {

// A web view of the program's windows (feature balloons, the chart form,
// the start page). The web engine (QtWebKit and the forty libraries it
// brings) is in a library of its own, libpvwebview.so beside the
// framework's library, loaded when the first view is made: a run that shows
// no page (a script run, a check) does not load it at its start.
//
// Every view is kept on a short leash whatever page it shows: no plug-ins,
// no Java, no local storage, databases or application caches, no developer
// extras, no window opened by a script, local pages reach no remote
// address, and scripts only where setScriptsEnabled allows them (off at
// first). A link to "script:///..." is never followed but reported through
// scriptActivated; a page's wish for a new window opens the address it
// last asked for outside (web addresses only, as a feature's link). Pages'
// pictures are read anew each time a page loads (no object cache).
//
// GUI thread only.
class PVFRAMEWORK_EXPORT WebView : public QWidget {
    Q_OBJECT
public:
    // How a clicked link goes: the page follows it, or reports it through
    // linkClicked (links to other sites only, or every link).
    enum class Links { Follow, ReportExternal, ReportAll };

    static constexpr char ScriptPrefix[] = "script:///";

    // What the library hands over through its extern "C" function
    // kEntryName; kModuleVersion is raised whenever ModuleEntry changes.
    struct ModuleEntry {
        int version;
        WebView* (*make)(QWidget* parent);
    };
    static constexpr int kModuleVersion = 1;
    static constexpr char kModuleFile[] = "libpvwebview.so";
    static constexpr char kEntryName[] = "pvwebview_entry";

    // A new view, the web engine loaded on the first call; null when the
    // library cannot be loaded, with the reason in error (when given) and
    // in the log.
    static WebView* Make(QWidget* parent, QString* error = nullptr);

    ~WebView() override;

    // Shows the HTML text; relative references resolve against base.
    virtual void setHtml(const QString& html, const QUrl& base = QUrl()) = 0;
    virtual void load(const QUrl& url) = 0;
    // The address of the page shown.
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual void clearHistory() = 0;
    // The page's own back and forward actions (disabled without history).
    virtual QAction* backAction() const = 0;
    virtual QAction* forwardAction() const = 0;
    virtual void setScriptsEnabled(bool on) = 0;
    virtual bool scriptsEnabled() const = 0;
    // Every request of the page goes through access (not owned).
    virtual void setNetworkAccessManager(QNetworkAccessManager* access) = 0;
    virtual void setLinks(Links links) = 0;
    // The address of the last navigation the page asked for.
    virtual QUrl lastRequestedUrl() const = 0;
    // The engine's own view widget, a child of this one (tests look into
    // its pages).
    virtual QWidget* engineView() const = 0;

Q_SIGNALS:
    void loadFinished(bool ok);
    void linkClicked(const QUrl& url);
    void scriptActivated(const QString& url);

protected:
    explicit WebView(QWidget* parent);
};

} // namespace zyl
