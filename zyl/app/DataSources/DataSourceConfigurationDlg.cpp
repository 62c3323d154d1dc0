/*
 * Edits a group of import configurations together in a modal dialog whose tabs depend on the kinds
 * of the configurations, then saves or rereads them according to how the dialog ended. The
 * constructor makes the pages once; setConfigs binds them to the list and shows those that apply,
 * and a change of type sorts them out again. Changes on a page update the missing marks and the
 * refresh button. The static functions are the way in: they fetch and pick the configurations, run
 * the dialog and act on its result code. The list is borrowed, so it must outlive its use by the
 * dialog.
 */
#include "DataSources/DataSourceConfigurationDlg.h"

#include "AtelioMainWindow.h"
#include "DataSources/DsCommonWidget.h"
#include "DataSources/DsGeoLocWidget.h"
#include "DataSources/DsToolTipWidget.h"
#include "ui_DataSourceConfigurationDlg.h"

#include "AppMessageBox.h"

#include "Utils/CursorOverride.h"
#include "Widgets/Mapping/MappingEditorFactory.h"
#include "Widgets/Mapping/MappingManager.h"

#include "DataImportConfig.h"
#include "Enumerators.h"
#include "ImportKind.h"
#include "ImportKinds.h"
#include "Log.h"
#include "Model/ModelCity.h"
#include "StringConvert.h"
#include "VexaException.h"
#include "ZylDocument.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace zyl {

namespace {

// Gives the free functions of this file the same translation context as the dialog class, so their
// texts are looked up together.
QString ConfigureTr(const char* text)
{
    return QCoreApplication::translate("DataSourceConfigurationDlg", text);
}

// Sorted by order(), ties in the order of addition.
void SortByOrder(QList<DsCfgWidget*>& pages)
{
    // A plain sort could swap pages of equal order. With the orders 5 (first), 10 and 5 (second),
    // the result is first, second, then 10.
    std::stable_sort(pages.begin(), pages.end(),
                     [](const DsCfgWidget* a, const DsCfgWidget* b) { return a->order() < b->order(); });
}

// The data sources the user picks from all of the model's; empty when
// cancelled.
DsCfgWidget::ConfigList PickFromList(const DsCfgWidget::ConfigList& all, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("DataSourcePickDialog"));
    dialog.setWindowTitle(ConfigureTr("Configure Data Sources"));
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(ConfigureTr("Data sources to configure:"), &dialog));
    auto* list = new QListWidget(&dialog);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Adds one row per configuration in the order of all, and the list is not sorted. The row
    // number is therefore the index into all, which the loop at the end relies on.
    for (const std::shared_ptr<api::DataImportConfig>& config : all)
        list->addItem(
            QStringLiteral("%1 (%2)").arg(QString::fromStdWString(config->m_name),
                                          QCoreApplication::translate("DataImportConfig", config->sourceTypeName())));
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // OK follows the selection: deselecting the last row disables it, and selecting one enables it
    // again.
    QObject::connect(list, &QListWidget::itemSelectionChanged, &dialog, [list, buttons] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!list->selectedItems().isEmpty());
    });
    DsCfgWidget::ConfigList chosen;
    if (zyl::AtelioMainWindow::ExecProgramDialog(dialog) != QDialog::Accepted)
        return chosen;
    // Walks the rows instead of selectedItems(), so the result keeps the model's order whatever
    // order the user clicked in: clicking row 2 and then row 0 gives all[0], all[2].
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            chosen.push_back(all[static_cast<std::size_t>(row)]);
    return chosen;
}

} // namespace

DataSourceConfigurationDlg::DataSourceConfigurationDlg(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_shared<Ui_DataSourceConfigurationDlg>())
{
    Ui_DataSourceConfigurationDlg& ui = *m_ui;
    ui.setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(ui.okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui.cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // This button also closes the dialog, but with a result code of its own, so that the caller
    // can tell it from a plain OK.
    connect(ui.btnOkRefresh, &QPushButton::clicked, this, &DataSourceConfigurationDlg::onApply);
    connect(ui.commonWidget, &DsCommonWidget::typeModified, this, &DataSourceConfigurationDlg::onTypeModified);

    // The order of addition breaks ties of order(): "Geo Location" before
    // the vector kind's "Source" (both 5); its "Table", the 3D models' page
    // and the rasters' page (all 10) in the kinds' order.
    addPage(ui.commonWidget);
    m_geoLoc = new DsGeoLocWidget(this);
    connect(m_geoLoc, &DsGeoLocWidget::interactivePlacing, this, &DataSourceConfigurationDlg::onPlacing);
    addPage(m_geoLoc);
    // The kinds' pages, each made once (the vector kind and the exchange
    // files share theirs); the vector pages share one mapping manager and
    // editor factory.
    const DataSourcePageContext context{this, new MappingManager(this), new MappingEditorFactory(this)};
    // Without registered kinds the dialog still works, with the common, location and tooltip
    // pages.
    if (const api::ImportKinds* kinds = api::ImportKinds::OfApplication())
        for (const std::shared_ptr<const api::ImportKind>& kind : kinds->All()) {
            const std::shared_ptr<const DataSourcePages> pages = kinds->GetPart<DataSourcePages>(kind->key());
            for (DataSourcePages::Factory make : pages ? pages->pages : std::vector<DataSourcePages::Factory>()) {
                // A factory is identified by comparing it with those already used. If two kinds
                // list the same one, the first creates the page and sets its place in m_pages, and
                // the second reuses it.
                const bool made = std::any_of(m_kindPages.begin(), m_kindPages.end(),
                                              [make](const auto& page) { return page.first == make; });
                if (made)
                    continue;
                DsCfgWidget* page = make(context);
                // The factory is kept beside its page because ofEveryKind needs it later to find
                // out which kinds list the page.
                m_kindPages.emplace_back(make, page);
                addPage(page);
            }
        }
    // Added last, so among pages of equal order it comes last too.
    addPage(new DsToolTipWidget(this));
}

DataSourceConfigurationDlg::~DataSourceConfigurationDlg() = default;

DsCommonWidget* DataSourceConfigurationDlg::commonPage() const
{
    return m_ui->commonWidget;
}

void DataSourceConfigurationDlg::addPage(DsCfgWidget* page)
{
    // Connected for the common page as well, since its completeness counts in onModified.
    connect(page, &DsCfgWidget::modified, this, &DataSourceConfigurationDlg::onModified);
    // A page waits hidden until it becomes a tab; the common page has its
    // place in the form.
    if (page != m_ui->commonWidget)
        page->hide();
    m_pages.append(page);
}

// Tells whether a page suits the whole group. A kind's page edits the configurations together, so
// one configuration whose kind does not list its factory rules it out: with two vector sources and
// a raster source, a page listed by the vector kind alone is not shown.
bool DataSourceConfigurationDlg::ofEveryKind(DsCfgWidget* page) const
{
    const auto made = std::find_if(m_kindPages.begin(), m_kindPages.end(),
                                   [page](const auto& kindPage) { return kindPage.second == page; });
    // Not made by a kind's factory, so the page is common to the kinds and its own setConfigs or
    // runUpdate decides.
    if (made == m_kindPages.end())
        return true;
    const api::ImportKinds* kinds = api::ImportKinds::OfApplication();
    if (!kinds || !m_configs)
        return false;
    for (const std::shared_ptr<api::DataImportConfig>& config : *m_configs) {
        // A null configuration or one without a provider key has no pages, which makes the answer
        // false for the kinds' pages.
        const wchar_t* key = config ? config->providerGuid() : nullptr;
        const std::shared_ptr<const DataSourcePages> pages = key ? kinds->GetPart<DataSourcePages>(key) : nullptr;
        if (!pages || std::find(pages->pages.begin(), pages->pages.end(), made->first) == pages->pages.end())
            return false;
    }
    return true;
}

bool DataSourceConfigurationDlg::isTab(DsCfgWidget* page) const
{
    return m_ui->dsConfigureTabs->indexOf(page) >= 0;
}

QList<DsCfgWidget*> DataSourceConfigurationDlg::tabPages() const
{
    // Follows the tabs from left to right, unlike m_pages, which keeps the order of addition and
    // includes hidden pages.
    QList<DsCfgWidget*> tabs;
    QTabWidget* widget = m_ui->dsConfigureTabs;
    for (int i = 0; i < widget->count(); ++i)
        if (auto* page = qobject_cast<DsCfgWidget*>(widget->widget(i)))
            tabs.append(page);
    return tabs;
}

void DataSourceConfigurationDlg::setConfigs(const ConfigList* configs)
{
    WaitCursor wait;
    // Stored before the loop below because ofEveryKind reads it. The pointer is kept, not a copy
    // of the list; a null or empty list disables the whole dialog.
    m_configs = configs;
    setEnabled(configs && !configs->empty());
    QTabWidget* tabs = m_ui->dsConfigureTabs;
    // removeTab takes a page out without deleting it, so the pages can be added again below.
    while (tabs->count() > 0)
        tabs->removeTab(0);
    QList<DsCfgWidget*> shown;
    // setConfigs has to stay on the left of the test: with the operands swapped, a page refused by
    // ofEveryKind would skip it and keep its bindings to the previous list.
    for (DsCfgWidget* page : m_pages) {
        // The page resets its bindings whether it applies or not.
        if (page->setConfigs(configs) && ofEveryKind(page)) {
            shown.append(page);
        } else {
            page->hide();
        }
    }
    SortByOrder(shown);
    for (DsCfgWidget* page : shown) {
        if (page == m_ui->commonWidget)
            page->show();
        else
            tabs->addTab(page, page->title());
    }
    // Comes last because onModified looks at pages that are tabs at that moment.
    onModified();
}

// Combines the completeness of the common page with that of the current tabs. A hidden page is
// skipped, so missing data there does not block the refresh button.
void DataSourceConfigurationDlg::onModified()
{
    bool complete = m_ui->commonWidget->isComplete();
    QTabWidget* tabs = m_ui->dsConfigureTabs;
    for (DsCfgWidget* page : m_pages) {
        const int index = tabs->indexOf(page);
        if (index < 0)
            continue;
        const bool pageComplete = page->isComplete();
        tabs->setTabIcon(index, pageComplete ? QIcon() : QIcon(QStringLiteral(":/Icons/Import/missing.png")));
        // The loop does not stop at the first incomplete page, as the tabs after it need their
        // icons updated too.
        complete = complete && pageComplete;
    }
    m_ui->btnOkRefresh->setEnabled(complete);
}

// Updates the tabs in place instead of rebuilding them as setConfigs does: pages that still apply
// keep their tabs, and the others are taken out or put in around them. That way the user is not
// thrown off a tab that remains valid.
void DataSourceConfigurationDlg::onTypeModified()
{
    QTabWidget* tabs = m_ui->dsConfigureTabs;
    QList<DsCfgWidget*> applying;
    for (DsCfgWidget* page : m_pages) {
        if (page == m_ui->commonWidget)
            continue;
        // runUpdate comes first so that each page but the common one adapts to the new type, even
        // if ofEveryKind then refuses it.
        if (page->runUpdate() && ofEveryKind(page)) {
            applying.append(page);
            continue;
        }
        const int index = tabs->indexOf(page);
        if (index >= 0)
            tabs->removeTab(index);
        page->hide();
    }
    SortByOrder(applying);
    for (DsCfgWidget* page : applying) {
        if (isTab(page))
            continue;
        // The new tab goes before the first one of a higher order, or at the end if there is none.
        // With tabs of the orders 5, 10 and 20, a page of order 10 gets index 2, after its equal.
        // Inserting in sorted order keeps ties among new pages in the order of addition.
        int at = tabs->count();
        for (int i = 0; i < tabs->count(); ++i) {
            auto* tab = qobject_cast<DsCfgWidget*>(tabs->widget(i));
            if (tab && tab->order() > page->order()) {
                at = i;
                break;
            }
        }
        tabs->insertTab(at, page, page->title());
    }
}

void DataSourceConfigurationDlg::onApply()
{
    done(AcceptedAndRefresh);
}

// Ends the modal run so that the user can reach the view. ConfigureDataSources neither saves nor
// rereads on this code, so the edits stay in the configuration objects.
void DataSourceConfigurationDlg::onPlacing()
{
    done(InteractivePlacing);
}

int DataSourceConfigurationDlg::Run(const ConfigList& configs, QWidget* parent)
{
    DataSourceConfigurationDlg dialog(parent);
    // The dialog keeps the address of configs; this is valid because the caller's list outlives
    // the local dialog.
    dialog.setConfigs(&configs);
    const ExecHook::Function exec = AppServices::Get<ExecHook>();
    return exec ? exec(dialog) : zyl::AtelioMainWindow::ExecProgramDialog(dialog);
}

// Lets no exception out, so in the loop of ConfigureDataSources one failing data source does not
// keep the others from being handled.
void DataSourceConfigurationDlg::StoreOrReread(const std::shared_ptr<api::DataImportConfig>& config, bool store)
{
    const wchar_t* what = store ? L"stored" : L"read again";
    try {
        if (store)
            config->save();
        else
            config->read(-1);
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"The data source " << config->m_name << L" could not be " << what << L": "
                                          << A2W_SLOW(e.what()));
    } catch (VexaException* e) {
        // This type is thrown as a pointer, so the handler has to release it, and does so after
        // its last use of the message.
        ZYL_LOG_ERROR(L"The data source " << config->m_name << L" could not be " << what << L": "
                                          << e->GetExceptionMessage());
        e->Release();
    } catch (...) {
        ZYL_LOG_ERROR(L"The data source " << config->m_name << L" could not be " << what << L".");
    }
}

int DataSourceConfigurationDlg::ConfigureDataSources(const ConfigList& configs, QWidget* parent)
{
    // An empty list, such as a cancelled pick, ends here with -1, before a dialog is made.
    if (configs.empty())
        return -1;
    const int result = Run(configs, parent);
    // Must come before the loop, which would otherwise save the configurations in the middle of
    // placing.
    if (result == InteractivePlacing)
        return result;
    WaitCursor wait;
    // Cancelling rereads each configuration because the pages edit the shared objects directly;
    // without this the discarded edits would stay in memory. Other results save them.
    for (const std::shared_ptr<api::DataImportConfig>& config : configs)
        StoreOrReread(config, result != Cancelled);
    return result;
}

int DataSourceConfigurationDlg::ConfigureDataSources(ZylDocument* document, QWidget* parent)
{
    const std::shared_ptr<ModelCity> city = document ? document->City() : nullptr;
    if (!city)
        return -1;
    ConfigList all;
    EnumerateIntoPushBackContainer<std::shared_ptr<api::DataImportConfig>, ConfigList> sink(all);
    try {
        city->getDataImportConfigs(sink);
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"The data sources of the model could not be read: " << A2W_SLOW(e.what()));
        // Drops what was enumerated before the failure, so the user does not pick from a partial
        // list.
        all.clear();
    } catch (VexaException* e) {
        ZYL_LOG_ERROR(L"The data sources of the model could not be read: " << e->GetExceptionMessage());
        e->Release();
        all.clear();
    }
    if (all.empty()) {
        AppMessageBox::Ask(QMessageBox::Information, parent, ConfigureTr("Configure Data Sources"),
                           ConfigureTr("The model has no data sources."), QMessageBox::Ok);
        return -1;
    }
    // A cancelled pick gives an empty list, which the other overload answers with -1, the same
    // result as for a model without data sources.
    return ConfigureDataSources(PickDataSources(all, parent), parent);
}

DataSourceConfigurationDlg::ConfigList DataSourceConfigurationDlg::PickDataSources(const ConfigList& all,
                                                                                   QWidget* parent)
{
    // Returns before the hook is asked, so a registered picker does not see an empty list.
    if (all.empty())
        return {};
    const PickHook::Function pick = AppServices::Get<PickHook>();
    return pick ? pick(all, parent) : PickFromList(all, parent);
}

} // namespace zyl
