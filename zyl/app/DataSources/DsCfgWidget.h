#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace zyl {

namespace api {
struct DataImportConfig;
}

// The base of the pages of the data source configuration dialog. A page
// edits, in place, the import configurations of the data sources selected
// in the Data Sources dock: every field is bound to the same field of all
// of them (the multi-object value bindings of the framework), so an edit
// reaches every configuration at once and a field on which they disagree
// shows "<Multiple Values>".
//
// The list is the caller's: a page keeps a pointer to it and never owns,
// copies, saves or re-reads a configuration; the caller keeps the list and
// its configurations alive while the page may use them (the dialog's life).
//
// A page decides by itself in update() whether it applies to the whole
// list; the dialog hides a page that does not. update() always starts from
// reset bindings, so a page never keeps values of an earlier list.
// GUI thread only.
class DsCfgWidget : public QWidget {
    Q_OBJECT
public:
    using ConfigList = std::vector<std::shared_ptr<api::DataImportConfig>>;

    explicit DsCfgWidget(QWidget* parent = nullptr);
    ~DsCfgWidget() override;

    // Keeps the pointer; with at least one configuration runs update() and
    // returns its result, else false without calling update(). A null list
    // counts as empty.
    virtual bool setConfigs(const ConfigList* configs);
    // The tab title; the page sits above the tabs when it has none.
    virtual QString title() const = 0;
    // The tab position: smaller first; pages of equal order keep the order
    // in which they were added to the dialog.
    virtual int order() const = 0;
    // False while mandatory data are missing; the dialog then marks the tab
    // and withholds "Close && Refresh".
    virtual bool isComplete() const;

    const ConfigList* configs() const { return m_configs; }

    // update() with every failure caught and logged (a source or model that
    // cannot be read): false then, as for a page that does not apply. The
    // dialog and the page's own slots go through it, so nothing throws out
    // of a slot.
    bool runUpdate();

Q_SIGNALS:
    // A bound value changed, or the completeness may have changed.
    void modified();

public Q_SLOTS:
    // Rebinds every field to the current list; false when the page does not
    // apply to it. Hides QWidget::update(): a page is repainted through
    // QWidget::update() explicitly.
    virtual bool update() = 0;

protected:
    // Empty when there is no list.
    const ConfigList& list() const;

    const ConfigList* m_configs = nullptr;
    bool m_complete = true;
};

} // namespace zyl
