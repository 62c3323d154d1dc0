#pragma once

#include <QDialog>

#include <utility>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QStackedWidget;

namespace zyl {

class IAppPreferencesPageHandler;

// The application preferences: the page titles in a list on the left, the
// pages in a stack on the right, and OK, Cancel and Restore Defaults. OK
// validates every page and only then saves them all, in the order the pages
// were added. A page's window title is its identity: no two pages share one.
// The dialog does not own the handlers; the pages belong to the stack.
//
// GUI thread only.
class AppPreferencesDialog : public QDialog {
    Q_OBJECT
public:
    explicit AppPreferencesDialog(QWidget* parent = nullptr);
    ~AppPreferencesDialog() override;

    // Refuses a null page or handler and a title that is already there;
    // else appends the page, selects it when it is the first, loads it.
    virtual bool addPage(QWidget* page, IAppPreferencesPageHandler* handler);
    virtual void setCurrentPage(QWidget* page);
    virtual QWidget* pageByTitle(const QString& title);

    QListWidget* pageList() const { return m_list; }
    QStackedWidget* pageStack() const { return m_stack; }

protected slots:
    void changePage(QListWidgetItem* current, QListWidgetItem* previous);
    void validateAndClose();
    void reset();

private:
    QListWidget* m_list = nullptr;
    QStackedWidget* m_stack = nullptr;
    // In the order the pages were added.
    std::vector<std::pair<QWidget*, IAppPreferencesPageHandler*>> m_handlers;
};

} // namespace zyl
