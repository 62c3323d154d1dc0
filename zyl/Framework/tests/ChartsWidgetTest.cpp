// The chart form: the request address with its caps and encoding, its
// fields, the links of the application's own schemes, and that nothing is
// requested while no service address is set. The web view's requests go
// to a network access manager that records them and answers none (no test
// reaches the network).
#include "WidgetTestFixture.h"

#include "Widgets/Charts/ChartsWidget.h"
#include "Widgets/Web/WebView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractButton>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QWebPage>
#include <QWebView>

namespace {

using zyl::ChartsWidget;

const char Service[] = "http://charts.test/chart";

// Requests made through the manager pass through createRequest, which makes it the one place to
// record them. The wanted address is noted first and then replaced, so the list holds what the web
// view asked for.
class RecordingAccess : public QNetworkAccessManager {
public:
    QList<QUrl> urls;

protected:
    // The base class still builds the reply, because the caller needs a real reply object; only
    // the address it is given differs.
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        urls.append(request.url());
        // An address of no known scheme: the reply fails at once, offline.
        return QNetworkAccessManager::createRequest(op, QNetworkRequest(QUrl("x-refused:request")), data);
    }
};

class ChartsTest : public fwtest::WidgetTest {
protected:
    // A form whose web view is 300 x 200 and records its requests.
    std::unique_ptr<ChartsWidget> makeForm()
    {
        // A missing web view is reported with EXPECT and then checked again, because ASSERT cannot
        // be used in a function that returns a value. The manager is put in place before the form
        // is handed to the test.
        auto form = std::make_unique<ChartsWidget>();
        EXPECT_NE(form->webView(), nullptr);
        if (form->webView())
            form->webView()->setNetworkAccessManager(&access);
        if (form->webView())
            form->webView()->resize(300, 200);
        return form;
    }
    // Cuts the size out of the encoded address: from "&chs=440x220&chtm=africa" it takes the text
    // after the five characters of "&chs=" up to the next ampersand, "440x220". Working on the
    // encoded form matters, since an ampersand inside a value appears there as %26. Without the
    // parameter the result is an empty string.
    QString chs(const ChartsWidget& form) const
    {
        const QString query = QString::fromLatin1(form.chartUrl().toEncoded());
        const int at = query.indexOf("&chs=");
        return at < 0 ? QString() : query.mid(at + 5).section('&', 0, 0);
    }

    // As a member of the fixture it outlives the forms, which are locals of the test bodies.
    RecordingAccess access;
};

} // namespace

TEST_F(ChartsTest, NothingIsRequestedWithoutTheSetting)
{
    auto form = makeForm();
    EXPECT_TRUE(form->chartServiceAddress().isEmpty());
    EXPECT_TRUE(form->chartUrl().isEmpty());
    form->findChild<QPushButton*>("pushButtonRefresh")->click();
    // Gives a request that was only queued the chance to be sent; without this the empty list
    // would prove little.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->requestedUrl().isEmpty());
    EXPECT_TRUE(access.urls.isEmpty());
    // Only web addresses are taken as the service.
    form->setChartServiceAddress("file:///etc/chart");
    EXPECT_TRUE(form->chartServiceAddress().isEmpty());
    form->setChartServiceAddress("javascript:alert(1)");
    EXPECT_TRUE(form->chartServiceAddress().isEmpty());
}

TEST_F(ChartsTest, TheSettingNamesTheServiceAndRefreshAsksIt)
{
    // The setting is written before the form is built, because the form takes its service address
    // while it is being constructed. The form also asks for its chart right away, without a call
    // to refresh().
    application->UserSettings()->setValue(ChartsWidget::ServiceAddressSetting, QString(Service));
    ChartsWidget fromSetting;
    EXPECT_EQ(fromSetting.chartServiceAddress(), QString(Service));
    // The example map chart, capped at 440 x 220.
    EXPECT_EQ(QString::fromLatin1(fromSetting.requestedUrl().toEncoded()),
              QString("http://charts.test/chart?cht=t&chd=t:0,100,50,32,60,40,43,12,14,54,98,17,70,76,18,29"
                      "&chs=440x220&chtm=africa&chld=DZEGMGAOBWNGCFKECGCVSNDJTZGHMZZM"
                      "&chco=FFFFFF,FF0000,FFFF00,00FF00&chf=bg,s,EAF7FE"));

    auto form = makeForm();
    form->setChartServiceAddress(Service);
    form->setChartType("p");
    form->refresh();
    // The request is sent from the event loop, so the test waits for it. ASSERT keeps first() from
    // being called on an empty list.
    ASSERT_TRUE(fwtest::ProcessEventsUntil([&] { return !access.urls.isEmpty(); }));
    EXPECT_EQ(access.urls.first(), form->chartUrl());
    EXPECT_EQ(form->requestedUrl(), form->chartUrl());
}

TEST_F(ChartsTest, SizeCaps)
{
    auto form = makeForm();
    form->setChartServiceAddress(Service);
    struct Case {
        const char* type;
        const char* width;
        const char* height;
        const char* chs;
    } cases[] = {
        {"p", "1200", "300", "1000x300"},   {"T", "1200", "1000", "440x220"}, {"t", "100", "50", "100x50"},
        {"p", "0", "150", "300x150"},       {"p", "", "150", "300x150"},      {"p", "abc", "-4", "300x200"},
        {"p", "5000", "5000", "1000x1000"},
    };
    // Type "t" is limited to 440x220 in either letter case, other types to 1000 on each side, and
    // smaller sizes are kept. A width or height that is zero, negative, empty or not a number is
    // replaced by that side of the web view, which makeForm() sets to 300 x 200: "abc" and "-4"
    // give 300x200.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.width + " x " + c.height);
        form->setChartType(c.type);
        form->findChild<QLineEdit*>("lineEditChartWidth")->setText(c.width);
        form->findChild<QLineEdit*>("lineEditChartHeight")->setText(c.height);
        EXPECT_EQ(chs(*form), QString(c.chs));
    }
    // A negative number is stored as 0, which then counts as "not set". With a height of 120 the
    // size becomes 300x120, the width coming from the web view.
    form->setChartWidth(-5);
    EXPECT_EQ(form->findChild<QLineEdit*>("lineEditChartWidth")->text(), QString("0"));
    EXPECT_EQ(form->chartWidth(), 0);
    form->setChartType("p");
    form->setChartHeight(120);
    EXPECT_EQ(chs(*form), QString("300x120"));
}

TEST_F(ChartsTest, ExtraParametersAndEncoding)
{
    auto form = makeForm();
    form->setChartServiceAddress(Service);
    // Each line is one parameter: blank lines and leading spaces are dropped, and the remaining
    // lines are joined with ampersands.
    form->setChartExtra("\n\n  chco=FF0000\nchf=bg,s,EAF7FE\n\n");
    EXPECT_EQ(form->chartExtra(), QString("chco=FF0000&chf=bg,s,EAF7FE"));
    EXPECT_TRUE(form->chartUrl().toEncoded().endsWith("&chco=FF0000&chf=bg,s,EAF7FE"));
    form->setChartExtra("");
    // With no extra text there is no trailing ampersand, and the address ends with the size. The
    // form still has its initial type "t" and 1000 x 1000, hence the cap.
    EXPECT_TRUE(form->chartUrl().toEncoded().endsWith("&chs=440x220")) << form->chartUrl().toEncoded().constData();

    // Values cannot add parameters of their own or leave the query.
    form->setChartType("p&chs=1x1");
    form->setChartData("t:1,2|3 #4");
    form->setChartExtra("chtt=Sales & more\nchl=a=b");
    const QByteArray url = form->chartUrl().toEncoded();
    // In type and data the characters that structure a query are encoded: & becomes %26, = becomes
    // %3D, # becomes %23. Colon and comma stay readable.
    EXPECT_TRUE(url.contains("?cht=p%26chs%3D1x1&chd=t:1,2%7C3%20%234&chs=")) << url.constData();
    // In the extra text an ampersand still separates parameters, and the first equals sign of each
    // stays plain. A further one belongs to the value, so chl=a=b becomes chl=a%3Db.
    EXPECT_TRUE(url.endsWith("&chtt=Sales%20&%20more&chl=a%3Db")) << url.constData();
    // The size hidden in the type was encoded as "chs%3D", so the only plain "chs=" is the form's
    // own.
    EXPECT_EQ(url.count("chs="), 1);
}

TEST_F(ChartsTest, FormAndInitialContents)
{
    auto form = makeForm();
    EXPECT_EQ(form->objectName(), QString("ChartsWidget"));
    EXPECT_EQ(form->windowTitle(), QString("Charts"));
    EXPECT_EQ(form->webView()->objectName(), QString("ChartsWebView"));
    EXPECT_FALSE(form->webView()->acceptDrops());
    auto* engine = qobject_cast<QWebView*>(form->webView()->engineView());
    ASSERT_NE(engine, nullptr);
    // Under this policy the page reports clicks on external links through a signal instead of
    // following them, so the form decides what happens.
    EXPECT_EQ(engine->page()->linkDelegationPolicy(), QWebPage::DelegateExternalLinks);
    EXPECT_EQ(form->chartType(), QString("t"));
    EXPECT_EQ(form->chartWidth(), 1000);
    EXPECT_EQ(form->chartHeight(), 1000);
    EXPECT_EQ(form->chartData(), QString("t:0,100,50,32,60,40,43,12,14,54,98,17,70,76,18,29"));
    EXPECT_EQ(form->chartExtra(), QString("chtm=africa&chld=DZEGMGAOBWNGCFKECGCVSNDJTZGHMZZM"
                                          "&chco=FFFFFF,FF0000,FFFF00,00FF00&chf=bg,s,EAF7FE"));
    const char* labels[][2] = {{"labelChartType", "Chart Type:"},
                               {"labelChartWidth", "Chart Width:"},
                               {"labelChartHeight", "Chart Height:"},
                               {"labelChartData", "Chart Data:"},
                               {"labelChartExtra", "Extra Parameters:"}};
    for (const auto& label : labels)
        EXPECT_EQ(form->findChild<QLabel*>(label[0])->text(), QString(label[1]));
    EXPECT_EQ(form->property("chartType").toString(), QString("t"));
    // Written through the property system and read back with the getter, which shows that both
    // reach the same field.
    form->setProperty("chartHeight", 77);
    EXPECT_EQ(form->chartHeight(), 77);
}

TEST_F(ChartsTest, LinksOfTheApplicationsOwnSchemes)
{
    auto form = makeForm();
    QString shown;
    int modals = 0;
    // A modal message box runs its own event loop and would block the test. This function runs
    // inside that loop, notes the text and closes the box.
    auto closeModals = [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++modals;
            shown = box->windowTitle() + ": " + box->text();
            box->button(QMessageBox::Close)->click();
        }
    };
    // The timer has to be started before the call below, which returns only after the box is
    // closed.
    QTimer::singleShot(0, closeModals);
    QMetaObject::invokeMethod(form.get(), "linkClickedCharts", Q_ARG(QUrl, QUrl("zyl-XYZtest:open")));
    EXPECT_EQ(modals, 1);
    EXPECT_EQ(shown, QString("Charts: Testing linked clicked in charts"));

    // Started again although no box is expected: if one did appear it would be closed and counted,
    // and the test would fail instead of hanging.
    QTimer::singleShot(0, closeModals);
    QMetaObject::invokeMethod(form.get(), "linkClickedCharts", Q_ARG(QUrl, QUrl("zyl-other:open")));
    QMetaObject::invokeMethod(form.get(), "linkClickedCharts", Q_ARG(QUrl, QUrl("file:///etc/passwd")));
    // Lets the pending timer run while its captured variables are still in use, and would also
    // send a queued request.
    QCoreApplication::processEvents();
    EXPECT_EQ(modals, 1);
    EXPECT_TRUE(access.urls.isEmpty());

    // An ordinary web address is loaded in the form's view, even though no chart service is set.
    QMetaObject::invokeMethod(form.get(), "linkClickedCharts", Q_ARG(QUrl, QUrl("http://charts.test/next")));
    ASSERT_TRUE(fwtest::ProcessEventsUntil([&] { return !access.urls.isEmpty(); }));
    EXPECT_EQ(access.urls.first(), QUrl("http://charts.test/next"));
}
