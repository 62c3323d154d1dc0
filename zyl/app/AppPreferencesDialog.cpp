/*
 * Keeps the list rows, the stacked pages and the handlers in step: adding a page appends one entry
 * to each, so a row number is also a stack index. Selecting a row drives the stack, and code that
 * wants to show a page selects its row rather than touching the stack. OK goes through all
 * handlers twice, first to validate and then to save, so a refused value stops the run before
 * anything is saved.
 */
#include "AppPreferencesDialog.h"

#include "AppMessageBox.h"
#include "Log.h"
#include "Widgets/Preferences/IAppPreferencesPageHandler.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zyl {

AppPreferencesDialog::AppPreferencesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AppPreferencesDialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("pageList"));
    m_list->setViewMode(QListView::ListMode);
    m_list->setMovement(QListView::Static);
    m_list->setMaximumWidth(128);
    connect(m_list, &QListWidget::currentItemChanged, this, &AppPreferencesDialog::changePage);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("pageStack"));
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    // Named, so that scripts and tests reach them.
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    buttons->button(QDialogButtonBox::RestoreDefaults)->setObjectName(QStringLiteral("restoreDefaultsButton"));
    // OK does not accept the dialog directly, so a failed validation can keep it open.
    connect(buttons, &QDialogButtonBox::accepted, this, &AppPreferencesDialog::validateAndClose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Restore Defaults has the reset role, which triggers neither accepted nor rejected, so its
    // click is connected separately.
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            &AppPreferencesDialog::reset);
    auto* row = new QHBoxLayout();
    // With stretch 0 against 1, extra width goes to the pages.
    row->addWidget(m_list, 0);
    row->addWidget(m_stack, 1);
    auto* layout = new QVBoxLayout();
    layout->addLayout(row);
    layout->addSpacing(12);
    layout->addWidget(buttons);
    setLayout(layout);
    setWindowTitle(QCoreApplication::translate("zyl::AppPreferencesDialog", "Application Preferences"));
    resize(500, 300);
}

AppPreferencesDialog::~AppPreferencesDialog() = default;

bool AppPreferencesDialog::addPage(QWidget* page, IAppPreferencesPageHandler* handler)
{
    if (!page || !handler)
        return false;
    if (pageByTitle(page->windowTitle())) {
        ZYL_LOG_WARN(L"AppPreferencesDialog : Unable to add preference page with window title of existing page.");
        return false;
    }
    m_handlers.emplace_back(page, handler);
    // The page must be in the stack before its row is selected below, because that selection
    // switches the stack at once. The stack also becomes the page's parent.
    m_stack->addWidget(page);
    // Giving the list as parent appends the item. It copies the title as it is now, while later
    // lookups use the page's current title, so a title must not change once the page is added.
    auto* item = new QListWidgetItem(page->windowTitle(), m_list);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (m_list->count() == 1)
        m_list->setCurrentRow(0);
    handler->load();
    return true;
}

void AppPreferencesDialog::setCurrentPage(QWidget* page)
{
    // This also turns away a null page before its title is read, since null is never registered.
    const bool registered =
        std::any_of(m_handlers.begin(), m_handlers.end(), [page](const auto& entry) { return entry.first == page; });
    if (!registered)
        return;
    const QList<QListWidgetItem*> items = m_list->findItems(page->windowTitle(), Qt::MatchExactly);
    if (items.isEmpty()) {
        ZYL_LOG_WARN(L"AppPreferencesDialog : Unknown preference page.");
        return;
    }
    if (items.size() > 1)
        ZYL_LOG_WARN(L"AppPreferencesDialog : More than one preferences page with the same title.");
    // Selecting the row triggers changePage, which brings the page to the front.
    m_list->setCurrentItem(items.first());
}

QWidget* AppPreferencesDialog::pageByTitle(const QString& title)
{
    for (int i = 0; i < m_stack->count(); ++i)
        if (m_stack->widget(i)->windowTitle() == title)
            return m_stack->widget(i);
    return nullptr;
}

void AppPreferencesDialog::changePage(QListWidgetItem* current, QListWidgetItem* previous)
{
    // The current item is null when the list loses its selection; the previous page then stays in
    // view.
    QListWidgetItem* item = current ? current : previous;
    if (item)
        m_stack->setCurrentIndex(m_list->row(item));
}

void AppPreferencesDialog::validateAndClose()
{
    // Stops at the first refusal. With three pages of which the second fails, the third is not
    // validated, none is saved, and the dialog stays open on the second.
    for (const auto& [page, handler] : m_handlers) {
        QString message;
        if (handler->validate(message))
            continue;
        // Shown before the warning, so that the user sees the page the message is about.
        setCurrentPage(page);
        if (message.isEmpty())
            message = tr("An invalid value has been specified.");
        AppMessageBox::Inform(this, tr("Validation Warning"), message);
        return;
    }
    for (const auto& entry : m_handlers)
        entry.second->save();
    accept();
}

// Resets every page, not just the visible one. No save is called here; that happens only through
// OK.
void AppPreferencesDialog::reset()
{
    for (const auto& entry : m_handlers)
        entry.second->reset();
}

} // namespace zyl
