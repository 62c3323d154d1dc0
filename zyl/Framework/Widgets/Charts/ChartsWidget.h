#pragma once

#include "pvframework_export.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace zyl {

class WebView;

// A small form that asks an image-chart web service for a chart and shows
// the answer in an embedded web view (WebView). The service draws a chart from the
// query parameters cht (type), chd (data) and chs (width x height in
// pixels); further parameters ("Extra Parameters", one name=value a line)
// pass through.
//
// No service address is built in: it is the user setting
// "ChartServiceAddress" (an http or https address whose path is /chart),
// or whatever setChartServiceAddress gave. Without one the form requests
// nothing. Every value put into the address is percent-encoded, so a type,
// data or parameter text cannot add parameters of its own.
//
// GUI thread only.
class PVFRAMEWORK_EXPORT ChartsWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString chartType READ chartType WRITE setChartType)
    Q_PROPERTY(int chartWidth READ chartWidth WRITE setChartWidth)
    Q_PROPERTY(int chartHeight READ chartHeight WRITE setChartHeight)
    Q_PROPERTY(QString chartData READ chartData WRITE setChartData)
    Q_PROPERTY(QString chartExtra READ chartExtra WRITE setChartExtra)
    Q_PROPERTY(QString chartServiceAddress READ chartServiceAddress WRITE setChartServiceAddress)
public:
    // The user setting that holds the service's address.
    static constexpr char ServiceAddressSetting[] = "ChartServiceAddress";
    // The largest chart, and the largest map chart (type "t").
    static constexpr int MaxChartSize = 1000;
    static constexpr int MaxMapWidth = 440;
    static constexpr int MaxMapHeight = 220;

    explicit ChartsWidget(QWidget* parent = nullptr);
    ~ChartsWidget() override;

    QString chartType() const;
    void setChartType(const QString& type);
    // The width field as a base-10 number; 0 when it holds none.
    int chartWidth() const;
    // A negative width is written as 0.
    void setChartWidth(int width);
    int chartHeight() const;
    void setChartHeight(int height);
    QString chartData() const;
    void setChartData(const QString& data);
    // The extra parameters trimmed, each line break turned into "&".
    QString chartExtra() const;
    void setChartExtra(const QString& extra);

    // Empty when none is set (or the setting holds no http or https
    // address).
    QString chartServiceAddress() const;
    void setChartServiceAddress(const QString& address);

    // The address that refresh asks for now; empty without a service.
    QUrl chartUrl() const;
    // The address refresh last loaded; empty while nothing was requested.
    QUrl requestedUrl() const;
    // The form's web view; null without the web view library.
    WebView* webView() const;

public slots:
    void refresh();

protected slots:
    void linkClickedCharts(const QUrl& url);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zyl
