/*
 * Lets the user edit the parameters of a chart and shows the picture that a web service draws from
 * them. The form's fields are the only store of the parameters: chartUrl reads them, adds them as
 * an encoded query to the service address, and refresh loads the result into the web view. Setters
 * change just the fields or the address, so nothing is requested until refresh runs, from the
 * button or a caller. Without a web view refresh does nothing, and without a service address it
 * shows a message instead of a chart.
 */
#include "Widgets/Charts/ChartsWidget.h"
#include "Utils/DialogRunner.h"
#include "Widgets/Web/WebView.h"

#include "ZylApplication.h"

#include "Log.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

// The form: the web view's layout on top, the chart fields, the Refresh row.
class Ui_ChartsWidget {
public:
    QVBoxLayout* verticalLayout = nullptr;
    // Left empty by setupUi; the ChartsWidget constructor adds the web view when there is one.
    QVBoxLayout* verticalLayoutWebView = nullptr;
    QFormLayout* formLayoutChart = nullptr;
    QLabel* labelChartType = nullptr;
    QLineEdit* lineEditChartType = nullptr;
    QLabel* labelChartWidth = nullptr;
    QLineEdit* lineEditChartWidth = nullptr;
    QLabel* labelChartHeight = nullptr;
    QLineEdit* lineEditChartHeight = nullptr;
    QLabel* labelChartData = nullptr;
    QPlainTextEdit* plainTextEditChartData = nullptr;
    QLabel* labelChartExtra = nullptr;
    QPlainTextEdit* plainTextEditChartExtra = nullptr;
    QHBoxLayout* horizontalLayoutRefresh = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QPushButton* pushButtonRefresh = nullptr;

    void setupUi(QWidget* form)
    {
        // A name the caller has already given to the widget is kept.
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("ChartsWidget"));
        form->resize(520, 437);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayoutWebView = new QVBoxLayout();
        verticalLayoutWebView->setObjectName(QStringLiteral("verticalLayoutWebView"));
        // The stretch of 1 gives spare height to the web view rather than to the fields below.
        verticalLayout->addLayout(verticalLayoutWebView, 1);

        formLayoutChart = new QFormLayout();
        formLayoutChart->setObjectName(QStringLiteral("formLayoutChart"));
        // The label is taken as a reference to the pointer, so the new QLabel lands in the member
        // that retranslateUi uses later.
        auto row = [&](int at, QLabel*& label, const char* labelName, QWidget* field, const char* fieldName) {
            label = new QLabel(form);
            label->setObjectName(QLatin1String(labelName));
            field->setObjectName(QLatin1String(fieldName));
            formLayoutChart->setWidget(at, QFormLayout::LabelRole, label);
            formLayoutChart->setWidget(at, QFormLayout::FieldRole, field);
        };
        lineEditChartType = new QLineEdit(form);
        row(0, labelChartType, "labelChartType", lineEditChartType, "lineEditChartType");
        lineEditChartWidth = new QLineEdit(form);
        row(1, labelChartWidth, "labelChartWidth", lineEditChartWidth, "lineEditChartWidth");
        lineEditChartHeight = new QLineEdit(form);
        row(2, labelChartHeight, "labelChartHeight", lineEditChartHeight, "lineEditChartHeight");
        plainTextEditChartData = new QPlainTextEdit(form);
        plainTextEditChartData->setMaximumHeight(48);
        row(3, labelChartData, "labelChartData", plainTextEditChartData, "plainTextEditChartData");
        plainTextEditChartExtra = new QPlainTextEdit(form);
        plainTextEditChartExtra->setMaximumHeight(72);
        row(4, labelChartExtra, "labelChartExtra", plainTextEditChartExtra, "plainTextEditChartExtra");
        verticalLayout->addLayout(formLayoutChart);

        horizontalLayoutRefresh = new QHBoxLayout();
        horizontalLayoutRefresh->setObjectName(QStringLiteral("horizontalLayoutRefresh"));
        // The expanding spacer pushes the Refresh button to the right edge.
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayoutRefresh->addItem(horizontalSpacer);
        pushButtonRefresh = new QPushButton(form);
        pushButtonRefresh->setObjectName(QStringLiteral("pushButtonRefresh"));
        horizontalLayoutRefresh->addWidget(pushButtonRefresh);
        verticalLayout->addLayout(horizontalLayoutRefresh);

        // Tab follows the fields from top to bottom and ends at the button; the widgets must all
        // exist by now.
        QWidget::setTabOrder(lineEditChartType, lineEditChartWidth);
        QWidget::setTabOrder(lineEditChartWidth, lineEditChartHeight);
        QWidget::setTabOrder(lineEditChartHeight, plainTextEditChartData);
        QWidget::setTabOrder(plainTextEditChartData, plainTextEditChartExtra);
        QWidget::setTabOrder(plainTextEditChartExtra, pushButtonRefresh);
        // Comes last because it writes into the labels and the button created above.
        retranslateUi(form);
    }

    // Sets nothing but visible texts, so it can run again after a change of language without
    // touching what the user entered.
    void retranslateUi(QWidget* form)
    {
        const char* context = "ChartsWidget";
        form->setWindowTitle(QApplication::translate(context, "Charts", nullptr));
        labelChartType->setText(QApplication::translate(context, "Chart Type:", nullptr));
        labelChartWidth->setText(QApplication::translate(context, "Chart Width:", nullptr));
        labelChartHeight->setText(QApplication::translate(context, "Chart Height:", nullptr));
        labelChartData->setText(QApplication::translate(context, "Chart Data:", nullptr));
        labelChartExtra->setText(QApplication::translate(context, "Extra Parameters:", nullptr));
        pushButtonRefresh->setText(QApplication::translate(context, "Refresh", nullptr));
    }
};

namespace zyl {

namespace {

// An example map chart.
const char InitialType[] = "t";
// Used for both width and height; as the initial type is "t", chartUrl also applies the map limits
// to it.
const char InitialSize[] = "1000";
const char InitialData[] = "t:0,100,50,32,60,40,43,12,14,54,98,17,70,76,18,29";
// One parameter per line, the form that chartExtra turns into a query by joining the lines with
// '&'.
const char InitialExtra[] = "chtm=africa\nchld=DZEGMGAOBWNGCFKECGCVSNDJTZGHMZZM\nchco=FFFFFF,FF0000,FFFF00,00FF00\n"
                            "chf=bg,s,EAF7FE";

// The address of an http or https service; empty for anything else.
QString ServiceAddressOf(const QString& text)
{
    // Strict parsing rejects malformed text instead of repairing it; only surrounding blanks are
    // forgiven.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QString();
    // The fully encoded form is plain ASCII, so chartUrl can convert it with toLatin1 without
    // losing characters.
    return url.toString(QUrl::FullyEncoded);
}

// A value for the query: ',' and ':' stay readable (the chart data's own
// separators); '&', '=', '#', '+', blanks and everything else is encoded.
QByteArray Encoded(const QString& value)
{
    // For example "a b&c=1,2" becomes "a%20b%26c%3D1,2", so a value cannot start a parameter of
    // its own.
    return QUrl::toPercentEncoding(value, ",:");
}

// Gives 0 for an empty field, for text such as "12px" and for a number too large for int. A
// negative number is returned as it is; chartUrl treats everything below 1 as not set.
int ReadSize(const QLineEdit* field)
{
    bool ok = false;
    const int value = field->text().toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

struct ChartsWidget::Private {
    Ui_ChartsWidget ui;
    WebView* webView = nullptr; // null without the web view library
    // Either empty or an encoded http or https address; setChartServiceAddress keeps it so.
    QString serviceAddress;
    // The last chart address given to the web view by refresh; the "no service" message and
    // followed links do not change it.
    QUrl requested;
};

// The service address and the example values are set before the closing refresh, which reads them
// all.
ChartsWidget::ChartsWidget(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>())
{
    d->ui.setupUi(this);
    d->webView = WebView::Make(this);
    if (d->webView) {
        d->webView->setObjectName(QStringLiteral("ChartsWebView"));
        d->webView->setAcceptDrops(false);
        d->webView->setLinks(WebView::Links::ReportExternal);
        d->ui.verticalLayoutWebView->addWidget(d->webView);
        // Clicked links are reported to linkClickedCharts, which decides whether the page is
        // opened.
        connect(d->webView, &WebView::linkClicked, this, &ChartsWidget::linkClickedCharts);
    }
    connect(d->ui.pushButtonRefresh, &QPushButton::clicked, this, &ChartsWidget::refresh);

    // With no application, no settings or no stored value the address stays empty, and the first
    // refresh shows the message.
    if (ZylApplication* app = ZylApplication::Instance()) {
        if (QSettings* settings = app->UserSettings())
            setChartServiceAddress(settings->value(QLatin1String(ServiceAddressSetting)).toString());
    }

    d->ui.lineEditChartType->setText(QLatin1String(InitialType));
    d->ui.lineEditChartWidth->setText(QLatin1String(InitialSize));
    d->ui.lineEditChartHeight->setText(QLatin1String(InitialSize));
    d->ui.plainTextEditChartData->setPlainText(QLatin1String(InitialData));
    d->ui.plainTextEditChartExtra->setPlainText(QLatin1String(InitialExtra));
    refresh();
}

// Defaulted here because Private must be a complete type where its owner destroys it.
ChartsWidget::~ChartsWidget() = default;

QString ChartsWidget::chartType() const
{
    return d->ui.lineEditChartType->text();
}

void ChartsWidget::setChartType(const QString& type)
{
    d->ui.lineEditChartType->setText(type);
}

// Returns the number as entered; the limits and the fallback to the web view's size apply only in
// chartUrl.
int ChartsWidget::chartWidth() const
{
    return ReadSize(d->ui.lineEditChartWidth);
}

// A negative width is written as 0, which makes chartUrl use the width of the web view.
void ChartsWidget::setChartWidth(int width)
{
    d->ui.lineEditChartWidth->setText(QString::number(std::max(0, width), 10));
}

int ChartsWidget::chartHeight() const
{
    return ReadSize(d->ui.lineEditChartHeight);
}

void ChartsWidget::setChartHeight(int height)
{
    d->ui.lineEditChartHeight->setText(QString::number(std::max(0, height), 10));
}

QString ChartsWidget::chartData() const
{
    return d->ui.plainTextEditChartData->toPlainText();
}

void ChartsWidget::setChartData(const QString& data)
{
    d->ui.plainTextEditChartData->setPlainText(data);
}

QString ChartsWidget::chartExtra() const
{
    // Trimming first keeps a line break at the end from becoming a trailing '&'.
    QString extra = d->ui.plainTextEditChartExtra->toPlainText().trimmed();
    // The pair must be replaced before the single characters, or one line break would give two
    // separators: "a=1\r\nb=2" is to become "a=1&b=2".
    extra.replace(QStringLiteral("\r\n"), QStringLiteral("&"));
    extra.replace(QLatin1Char('\n'), QLatin1Char('&'));
    extra.replace(QLatin1Char('\r'), QLatin1Char('&'));
    return extra;
}

void ChartsWidget::setChartExtra(const QString& extra)
{
    d->ui.plainTextEditChartExtra->setPlainText(extra);
}

QString ChartsWidget::chartServiceAddress() const
{
    return d->serviceAddress;
}

// An address that is refused also clears the earlier one. Blank text clears it silently, other
// refused text is logged.
void ChartsWidget::setChartServiceAddress(const QString& address)
{
    d->serviceAddress = ServiceAddressOf(address);
    if (d->serviceAddress.isEmpty() && !address.trimmed().isEmpty())
        ZYL_LOG_WARN(L"ChartsWidget: the chart service address is no http or https address: "
                     << address.toStdWString());
}

// Builds the address as encoded bytes: type, data, size, then the extra parameters. It is empty
// when no service address is set, which refresh relies on.
QUrl ChartsWidget::chartUrl() const
{
    if (d->serviceAddress.isEmpty())
        return QUrl();
    QByteArray address = d->serviceAddress.toLatin1();
    // An address that already has a query, such as one ending in "chart?a=1", is continued with
    // '&'.
    address += address.contains('?') ? '&' : '?';
    address += "cht=" + Encoded(chartType());
    address += "&chd=" + Encoded(chartData());

    int width = chartWidth();
    // A size below 1 takes that of the web view: with "0" in the field and a view 640 wide, the
    // width is 640 before the limits. Without a web view the value stays as read.
    if (width < 1 && d->webView)
        width = d->webView->width();
    width = std::min(width, int(MaxChartSize));
    int height = chartHeight();
    if (height < 1 && d->webView)
        height = d->webView->height();
    height = std::min(height, int(MaxChartSize));
    // Map charts, "t" or "T", have limits of their own, applied on top of the general one, so the
    // smaller wins.
    if (chartType().toLower() == QLatin1String("t")) {
        width = std::min(width, int(MaxMapWidth));
        height = std::min(height, int(MaxMapHeight));
    }
    address += "&chs=" + QByteArray::number(width) + 'x' + QByteArray::number(height);

    const QString extra = chartExtra();
    if (!extra.isEmpty()) {
        // name=value pieces, each side encoded; the separators stay.
        QList<QByteArray> pieces;
        for (const QString& piece : extra.split(QLatin1Char('&'))) {
            // Only the first '=' separates name and value: "a=b=c" becomes "a=b%3Dc". Text must be
            // entered unencoded, since '%' is encoded too and "%7C" would arrive as "%257C".
            const int equals = piece.indexOf(QLatin1Char('='));
            pieces.append(equals < 0 ? Encoded(piece)
                                     : Encoded(piece.left(equals)) + '=' + Encoded(piece.mid(equals + 1)));
        }
        address += '&' + pieces.join('&');
    }
    // The bytes are already encoded, so they are parsed as such and not encoded a second time.
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QUrl ChartsWidget::requestedUrl() const
{
    return d->requested;
}

WebView* ChartsWidget::webView() const
{
    return d->webView;
}

void ChartsWidget::refresh()
{
    if (!d->webView)
        return;
    const QUrl url = chartUrl();
    if (url.isEmpty()) {
        // This branch leaves requestedUrl at the last chart that was really requested.
        ZYL_LOG_INFO(L"ChartsWidget: no chart service address is set (user setting " << ServiceAddressSetting
                                                                                     << L"); no chart is requested.");
        // Shown from memory: nothing is fetched.
        d->webView->setHtml(QStringLiteral("<p style=\"font-family: sans-serif; color: #606060\">%1</p>")
                                .arg(tr("No chart service is set. The user setting \"%1\" names its address.")
                                         .arg(QLatin1String(ServiceAddressSetting))
                                         .toHtmlEscaped()));
        return;
    }
    ZYL_LOG_INFO(L"Chart URL: '" << url.toString(QUrl::FullyEncoded).toStdWString() << L"'");
    d->requested = url;
    d->webView->load(url);
}

void ChartsWidget::linkClickedCharts(const QUrl& url)
{
    // QUrl keeps schemes in lower case, so "zyl-XYZ" arrives as "zyl-xyz".
    const QString scheme = url.scheme();
    // Links with a "zyl-" scheme are meant for the program and are never loaded; those not
    // recognised below are dropped without a message.
    if (scheme.startsWith(QLatin1String("zyl-"))) {
        if (scheme.startsWith(QLatin1String("zyl-XYZ"), Qt::CaseInsensitive))
            zyl::DialogRunner::Information(this, tr("Charts"), tr("Testing linked clicked in charts"),
                                           QMessageBox::Close);
        return;
    }
    // Only web pages are followed; a page's link to a local file or another
    // program's scheme is not.
    const QString lower = scheme.toLower();
    // A "file" or "mailto" link, for example, ends here with a log entry.
    if (lower != QLatin1String("http") && lower != QLatin1String("https")) {
        ZYL_LOG_WARN(L"ChartsWidget: link not followed: " << url.toString().toStdWString());
        return;
    }
    // The linked page replaces the chart in the view; the fields are unchanged, so Refresh brings
    // the chart back.
    if (d->webView)
        d->webView->load(url);
}

} // namespace zyl
