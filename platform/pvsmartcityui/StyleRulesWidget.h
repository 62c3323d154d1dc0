#pragma once

#include "pvsmartcityui_export.h"

#include "AppServices.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QDialog;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace zyl {
class StyleRule;
class ZylDocument;
} // namespace zyl

namespace SmartCityUI {

// The Style Rules panel: the active document's style rules (the model's
// "styles/rules/model.pvrules") as a list in rank order with their target
// class, filter and style. The user adds, edits (class, filter through the
// expression editor, style through the style chooser, rank), removes and
// moves rules, each change written to the file at once, and applies them
// (the styled extent regenerated). A rule file that cannot be read shows
// its error with the line. Follows the application's active document. GUI
// thread only.
class PVSMARTCITYUI_EXPORT StyleRulesWidget : public QWidget {
    Q_OBJECT
public:
    explicit StyleRulesWidget(QWidget* parent);
    ~StyleRulesWidget() override;

    // Runs the rule editor dialog in place of the program's dialog runner
    // (a test answers it); an entry of AppServices.
    struct RuleDialogRunner : zyl::AppService<int(QDialog& dialog)> {};

    // The rules as listed, in rank order.
    const std::vector<std::shared_ptr<zyl::StyleRule>>& Rules() const { return m_rules; }
    // The error of the model's rule file, with its line; empty when read.
    QString ReadError() const;
    QTreeWidget* List() const { return m_list; }

    // The operations of the buttons (false when nothing changed or the file
    // could not be written, the reason shown).
    bool AddRule(const zyl::StyleRule& rule);
    bool ReplaceRule(int row, const zyl::StyleRule& rule);
    bool RemoveRule(int row);
    // Moves the rule one place up (-1) or down (+1) in the rank order: it
    // takes the rank of the rule it passes.
    bool MoveRule(int row, int step);
    // Applies the rules to the model's features as one edit of the
    // document (undoable; the tiles of the features whose style changed
    // are made again); the number of features restyled, -1 on failure.
    int ApplyRules();

public slots:
    void Reload();

private:
    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnUp();
    void OnDown();
    void OnApply();
    // The rule dialog; false when cancelled.
    bool EditRule(zyl::StyleRule& rule);
    bool Save();
    void Fill();
    void UpdateButtons();
    int CurrentRow() const;
    zyl::ZylDocument* Document() const;

    std::vector<std::shared_ptr<zyl::StyleRule>> m_rules;
    std::wstring m_error;
    QTreeWidget* m_list = nullptr;
    QLabel* m_errorLabel = nullptr;
    QPushButton *m_add = nullptr, *m_edit = nullptr, *m_remove = nullptr, *m_up = nullptr, *m_down = nullptr,
                *m_apply = nullptr;
};

} // namespace SmartCityUI
