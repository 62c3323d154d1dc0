#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace zyl {

struct CityInfo;
class WebView;

// The start page that the main window shows while no model is open: the
// localized template "<application folder>/<locale>/html/zerodoc.html"
// with the recently used models ("Mru.Cities", the first five) put in at
// its "<!-- ZYL:MRULIST -->" markers, each with its thumbnail and name.
// Names and paths are HTML-escaped; the page runs without JavaScript and
// never follows a link itself. Links of the program's "zyl-" schemes open a
// recent model, the new-model and open-model dialogs, the sample project,
// and the product and help pages; web addresses (http, https) go to the
// desktop's browser; every other link is ignored. Links are ignored while a
// model is open. The page shows in a WebView (its web engine loads with the
// first start page); without the web view library the page stays empty.
// GUI thread only.
class ZeroDocView : public QWidget {
    Q_OBJECT
    // The title of the page shown (scripts read it); empty without the web
    // view library.
    Q_PROPERTY(QString title READ title)
public:
    static constexpr char TemplateFile[] = "zerodoc.html";
    static constexpr char ListMarker[] = "<!-- ZYL:MRULIST -->";
    static constexpr char SampleProject[] = "RuzaZidu";
    static constexpr int ListedModels = 5;

    explicit ZeroDocView(QWidget* parent);
    ~ZeroDocView() override;

    // The view that shows the page; null without the web view library.
    WebView* webView() const { return m_view; }
    QString title() const;

    // "<application folder>/<locale>/html/zerodoc.html".
    static QString TemplatePath();

    // Reads the summary of a model file; false when it is no readable model.
    using InfoReader = std::function<bool(CityInfo& info, const QString& path)>;
    // The page: the template's text with the list of the first five
    // readable recent models at every list marker (the template unchanged
    // when none is readable). A null text when the template is missing or
    // empty. The paths of models that could not be read go to unreadable.
    static QString ComposePage(const QString& templatePath, const QStringList& recent, const InfoReader& read,
                               QStringList* unreadable);
    // The name shown under a thumbnail: shorter than 21 characters as it
    // is, else its first 17 characters and "...".
    static QString DisplayName(const QString& name);

public slots:
    // Composes the page from the template and the recent list and shows it;
    // unreadable models leave the recent list.
    virtual void Reload();

signals:
    void FillContent(QString& content);
    void LinkClicked(const QUrl& url);

protected slots:
    virtual void OnLinkClicked(const QUrl& url);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OpenSampleProject();

    WebView* m_view = nullptr;
};

} // namespace zyl
