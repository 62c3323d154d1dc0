/*
 * Shows the active document's style rules in a tree, changes them and applies them to the model.
 * Reload reads the rule file into m_rules, sorts it by rank and calls Fill, which rebuilds the
 * tree row for row, so a tree row is also an index into m_rules. AddRule, RemoveRule and MoveRule
 * change m_rules first, then call Save and Fill; ReplaceRule goes through AddRule. A non-empty
 * m_error marks a failed read or write: it blocks saving and applying and turns the buttons off
 * until Reload clears it.
 */
#include "StyleRulesWidget.h"

#include "ClassType.h"
#include "CityDatabase.h"
#include "DbHandle.h"
#include "Log.h"
#include "Progress.h"
#include "StyleRule.h"
#include "StyleRuleIO.h"
#include "StyleRuleProcessor.h"
#include "TableDef.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "Commands/FeatureEditCommand.h"
#include "Model/ModelCity.h"
#include "Utils/SmartCityUIWrapper.h"
#include "Utils/DialogRunner.h"
#include "Utils/ZYLExpressionEditor.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace SmartCityUI {

namespace {

QString Q(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// Null when there is no document or the document has no city, so callers need this one test to
// know whether there is a model to work on.
std::shared_ptr<zyl::Database> DatabaseOf(zyl::ZylDocument* document)
{
    const std::shared_ptr<zyl::ModelCity> city = document ? document->City() : nullptr;
    return city ? city->Db() : nullptr;
}

// The city feature classes of the model (types above 200), by name.
QStringList FeatureClasses(const zyl::Database& db)
{
    QStringList names;
    const vexa::DatabaseDef& schema = db.Schema();
    // The names keep the schema's order, which is also their order in the class box of the rule
    // dialog.
    for (int id = 0; id < schema.Count(); ++id) {
        const std::wstring name = schema[id].Name();
        if (db.GetClassType(name) > 200)
            names << Q(name);
    }
    return names;
}

} // namespace

StyleRulesWidget::StyleRulesWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StyleRulesWidget"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ruleList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({tr("Rank"), tr("Class"), tr("Filter"), tr("Style")});
    m_list->header()->setStretchLastSection(true);
    layout->addWidget(m_list);
    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("labelError"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();
    layout->addWidget(m_errorLabel);
    auto* buttons = new QHBoxLayout;
    // Captures the row layout by value, as a pointer, and names the button for lookup by object
    // name. The order of the calls below is the order on screen, with the stretch keeping Apply
    // apart at the far end.
    const auto button = [this, buttons](const char* name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        buttons->addWidget(b);
        return b;
    };
    m_add = button("buttonAdd", tr("Add..."), tr("Adds a style rule"));
    m_edit = button("buttonEdit", tr("Edit..."), tr("Edits the selected rule"));
    m_remove = button("buttonRemove", tr("Remove"), tr("Removes the selected rule"));
    m_up = button("buttonUp", tr("Up"), tr("Moves the selected rule up in the rank order"));
    m_down = button("buttonDown", tr("Down"), tr("Moves the selected rule down in the rank order"));
    buttons->addStretch();
    m_apply = button("buttonApply", tr("Apply"), tr("Styles the model's features by the rules and regenerates them"));
    layout->addLayout(buttons);
    connect(m_add, &QPushButton::clicked, this, &StyleRulesWidget::OnAdd);
    connect(m_edit, &QPushButton::clicked, this, &StyleRulesWidget::OnEdit);
    connect(m_remove, &QPushButton::clicked, this, &StyleRulesWidget::OnRemove);
    connect(m_up, &QPushButton::clicked, this, &StyleRulesWidget::OnUp);
    connect(m_down, &QPushButton::clicked, this, &StyleRulesWidget::OnDown);
    connect(m_apply, &QPushButton::clicked, this, &StyleRulesWidget::OnApply);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &StyleRulesWidget::UpdateButtons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &StyleRulesWidget::OnEdit);
    // Without an application object the panel still works, but nothing tells it that another
    // document became active.
    if (zyl::ZylApplication* app = zyl::ZylApplication::Instance())
        connect(app, &zyl::ZylApplication::DocumentActivated, this, &StyleRulesWidget::Reload);
    // Comes last because it ends in Fill and UpdateButtons, which use the list, the error label
    // and all six buttons through their pointers.
    Reload();
}

StyleRulesWidget::~StyleRulesWidget() = default;

zyl::ZylDocument* StyleRulesWidget::Document() const
{
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    return app ? app->ActiveDocument() : nullptr;
}

QString StyleRulesWidget::ReadError() const
{
    return Q(m_error);
}

// Starts from nothing each time, so rules and errors of the document shown before don't linger.
// With no model the list is simply empty.
void StyleRulesWidget::Reload()
{
    m_rules.clear();
    m_error.clear();
    const std::shared_ptr<zyl::Database> db = DatabaseOf(Document());
    const std::wstring file = db ? zyl::StyleRuleIO::ModelRuleFile(*db) : std::wstring();
    // A model without a rule file is a normal case: no rules and no error, so rules can be added.
    // Only a file that exists and fails to read sets m_error.
    if (!file.empty() && QFileInfo(Q(file)).isFile() && !zyl::StyleRuleIO::ReadStyleRuleFile(file, m_rules, &m_error)) {
        // Rules read before the failure are dropped, so a partial list is never shown as if it
        // were the whole file.
        m_rules.clear();
        if (m_error.empty())
            m_error = L"The rule file cannot be read: " + file;
    }
    // Rank order; equal ranks keep the file's order.
    std::stable_sort(m_rules.begin(), m_rules.end(),
                     [](const auto& a, const auto& b) { return a->getRank() < b->getRank(); });
    Fill();
}

// Clearing the tree also loses the selection, so callers that want a row selected set it again
// afterwards.
void StyleRulesWidget::Fill()
{
    m_list->clear();
    for (const auto& rule : m_rules)
        m_list->addTopLevelItem(new QTreeWidgetItem(
            {QString::number(rule->getRank()), Q(rule->targetClass()), Q(rule->filter()), Q(rule->styleId())}));
    // The fourth column is left out because the header stretches its last section over the
    // remaining width.
    for (int column = 0; column < 3; ++column)
        m_list->resizeColumnToContents(column);
    m_errorLabel->setText(Q(m_error));
    m_errorLabel->setVisible(!m_error.empty());
    // Which buttons are on depends on the rules, the error and the selection, all of which may
    // have changed by now.
    UpdateButtons();
}

int StyleRulesWidget::CurrentRow() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // Gives -1 when nothing or more than one row is selected. RemoveRule and MoveRule reject that
    // value, so their slots pass it on unchecked.
    return selected.size() == 1 ? m_list->indexOfTopLevelItem(selected.first()) : -1;
}

void StyleRulesWidget::UpdateButtons()
{
    // A file that could not be read is not written over.
    const bool model = DatabaseOf(Document()) != nullptr && m_error.empty();
    const int row = CurrentRow();
    m_add->setEnabled(model);
    m_edit->setEnabled(model && row >= 0);
    m_remove->setEnabled(model && row >= 0);
    m_up->setEnabled(model && row > 0);
    m_down->setEnabled(model && row >= 0 && row + 1 < int(m_rules.size()));
    // With no rule left, Apply takes back what the rules styled.
    m_apply->setEnabled(model);
}

// Writes the whole of m_rules, not a single change. When the write fails, m_rules keeps the change
// and m_error is set, so further saves are refused until Reload reads the file again.
bool StyleRulesWidget::Save()
{
    const std::shared_ptr<zyl::Database> db = DatabaseOf(Document());
    const std::wstring file = db ? zyl::StyleRuleIO::ModelRuleFile(*db) : std::wstring();
    if (file.empty() || !m_error.empty())
        return false;
    if (!zyl::StyleRuleIO::WriteModelRules(*db, m_rules)) {
        m_error = L"The rule file cannot be written: " + file;
        ZYL_LOG_WARN(m_error);
        Fill();
        return false;
    }
    return true;
}

bool StyleRulesWidget::AddRule(const zyl::StyleRule& rule)
{
    if (!DatabaseOf(Document()) || !m_error.empty())
        return false;
    // Finds the place after the last rule of equal rank: with ranks 0, 10, 10, 20 a new rule of
    // rank 10 goes to row 3. The search relies on m_rules being sorted by rank.
    const auto at = std::upper_bound(m_rules.begin(), m_rules.end(), rule.getRank(),
                                     [](int rank, const auto& other) { return rank < other->getRank(); });
    // Taken before the insertion, which may invalidate the iterator.
    const int row = int(at - m_rules.begin());
    m_rules.insert(at, std::make_shared<zyl::StyleRule>(rule));
    const bool saved = Save();
    Fill();
    m_list->setCurrentItem(m_list->topLevelItem(row));
    return saved;
}

bool StyleRulesWidget::ReplaceRule(int row, const zyl::StyleRule& rule)
{
    if (row < 0 || row >= int(m_rules.size()))
        return false;
    m_rules.erase(m_rules.begin() + row);
    // Inserting anew moves the rule to where its rank belongs, even if the rank is unchanged: with
    // ranks 5, 5, 7, replacing row 0 by a rule of rank 5 puts it in row 1. The file is written
    // once, by AddRule.
    return AddRule(rule);
}

bool StyleRulesWidget::RemoveRule(int row)
{
    if (row < 0 || row >= int(m_rules.size()) || !m_error.empty())
        return false;
    m_rules.erase(m_rules.begin() + row);
    const bool saved = Save();
    Fill();
    return saved;
}

bool StyleRulesWidget::MoveRule(int row, int step)
{
    const int other = row + step;
    // The row needs its own test: with nothing selected, row -1 and step 1 give other = 0, which
    // alone would pass.
    if (row < 0 || other < 0 || row >= int(m_rules.size()) || other >= int(m_rules.size()) || !m_error.empty())
        return false;
    // The two exchange places and ranks; a rule that passes one of equal
    // rank keeps the rank and only its place changes.
    const int rank = m_rules[row]->getRank(), otherRank = m_rules[other]->getRank();
    // The ranks by position stay as they were, so the list remains sorted. Moving row 1 up in
    // ranks 10, 20 gives that rule rank 10 in row 0 and the other rank 20 in row 1.
    m_rules[row]->setRank(otherRank);
    m_rules[other]->setRank(rank);
    std::swap(m_rules[row], m_rules[other]);
    const bool saved = Save();
    Fill();
    m_list->setCurrentItem(m_list->topLevelItem(other));
    return saved;
}

// The rules in m_rules are not handed to the processor, which gets only the edit's database. Zero
// is a success in which no feature changed its style; -1 is a failure.
int StyleRulesWidget::ApplyRules()
{
    zyl::ZylDocument* document = Document();
    const std::shared_ptr<zyl::ModelCity> city = document ? document->City() : nullptr;
    const std::shared_ptr<zyl::Database> db = city ? city->Db() : nullptr;
    if (!db || !m_error.empty())
        return -1;
    zyl::Progress progress(L"Applying the style rules...", 0, zyl::Progress::InterruptCancel);
    // One edit of the document: Edit > Undo takes the whole application
    // back, and only the tiles of the features whose style changed are
    // made again.
    zyl::StyleRuleProcessor::Result applied;
    const bool written =
        zyl::FeatureEditCommand::Run(city, document, tr("Apply Style Rules"), [&](zyl::FeatureEditCommand::Rows& rows) {
            // The result is kept outside the lambda because the error text and the changed
            // features are needed after Run returns. The callback reports each restyled feature to
            // the edit's rows.
            applied = zyl::StyleRuleProcessor::Apply(
                rows.Db(), -1, [&rows](short classId, int64_t featureId) { rows.Touch(classId, featureId); });
            return applied.ok;
        });
    if (!written) {
        // The processor's own error may be empty, for instance when it succeeded but the edit as a
        // whole did not, hence the general text.
        const QString reason = applied.error.empty() ? tr("The style rules could not be applied.") : Q(applied.error);
        ZYL_LOG_WARN(L"Style rules not applied: " << reason.toStdWString());
        return -1;
    }
    ZYL_LOG_INFO(L"Style rules applied; features restyled: " << applied.changed.size());
    return int(applied.changed.size());
}

// The rule supplies the starting values and is overwritten only when the dialog is accepted with a
// style given; in every other case it stays as it was.
bool StyleRulesWidget::EditRule(zyl::StyleRule& rule)
{
    const std::shared_ptr<zyl::Database> db = DatabaseOf(Document());
    if (!db)
        return false;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("StyleRuleDialog"));
    dialog.setWindowTitle(tr("Style Rule"));
    auto* form = new QFormLayout(&dialog);
    auto* target = new QComboBox(&dialog);
    target->setObjectName(QStringLiteral("comboBoxClass"));
    target->addItem(Q(zyl::StyleRule::AllClasses()));
    target->addItems(FeatureClasses(*db));
    target->setCurrentText(rule.targetClass().empty() ? Q(zyl::StyleRule::AllClasses()) : Q(rule.targetClass()));
    form->addRow(tr("Class"), target);
    const auto withButton = [&dialog](QLineEdit* edit) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        auto* more = new QToolButton(&dialog);
        more->setText(QStringLiteral("..."));
        row->addWidget(more);
        return std::make_pair(row, more);
    };
    auto* filter = new QLineEdit(Q(rule.filter()), &dialog);
    filter->setObjectName(QStringLiteral("lineEditFilter"));
    auto [filterRow, filterButton] = withButton(filter);
    form->addRow(tr("Filter"), filterRow);
    auto* style = new QLineEdit(Q(rule.styleId()), &dialog);
    style->setObjectName(QStringLiteral("lineEditStyle"));
    auto [styleRow, styleButton] = withButton(style);
    form->addRow(tr("Style"), styleRow);
    auto* rank = new QSpinBox(&dialog);
    rank->setObjectName(QStringLiteral("spinBoxRank"));
    // Set before the value, because a spin box starts with the range 0 to 99 and would clamp a
    // rank such as -5 or 150.
    rank->setRange(-32768, 32767);
    rank->setValue(rule.getRank());
    form->addRow(tr("Rank"), rank);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(box);
    connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The filter through the expression editor over the class's table.
    connect(filterButton, &QToolButton::clicked, &dialog, [&] {
        // The class id doubles as the index into the schema. A negative id means the text names no
        // single class, as with the entry for all classes, and the editor is then given the tables
        // of all feature classes.
        const int id = db->GetClassID(target->currentText().toStdWString());
        vexa::DbHandle handle(db->GetPooledConnection());
        vexa::Database* connection = handle;
        std::vector<const vexa::TableDef*> tables;
        if (id >= 0)
            tables.push_back(&db->Schema()[id]);
        else
            for (const QString& name : FeatureClasses(*db))
                tables.push_back(&db->Schema()[db->GetClassID(name.toStdWString())]);
        zyl::ZYLExpressionEditor editor(connection, 2098167, 69681);
        if (editor.ExecuteDialog(connection, tables, L"", filter->text().toStdWString()))
            filter->setText(Q(editor.Query()));
    });
    // The style through the style chooser of the class.
    connect(styleButton, &QToolButton::clicked, &dialog, [&] {
        if (zyl::SmartCityUIWrapper* styles = zyl::SmartCityUIWrapper::Instance()) {
            // An empty answer leaves the style text as it is.
            const QString chosen = styles->chooseStyle(target->currentText(), style->text());
            if (!chosen.isEmpty())
                style->setText(chosen);
        }
    });
    // A registered runner takes precedence over the usual modal run; both give a dialog result
    // code.
    const RuleDialogRunner::Function runner = zyl::AppServices::Get<RuleDialogRunner>();
    const int result = runner ? runner(dialog) : zyl::DialogRunner::Exec(dialog);
    // A style of blanks only counts as missing, and the dialog's input is then dropped as on
    // Cancel. An empty filter is accepted.
    if (result != QDialog::Accepted || style->text().trimmed().isEmpty())
        return false;
    rule = zyl::StyleRule(target->currentText().toStdWString(), filter->text().trimmed().toStdWString(),
                          style->text().trimmed().toStdWString(), rank->value());
    return true;
}

void StyleRulesWidget::OnAdd()
{
    zyl::StyleRule rule;
    if (EditRule(rule))
        AddRule(rule);
}

void StyleRulesWidget::OnEdit()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    // A copy, since the list shares its rules by pointer: editing the original would change it
    // before ReplaceRule puts it in its new place and saves.
    zyl::StyleRule rule = *m_rules[row];
    if (EditRule(rule))
        ReplaceRule(row, rule);
}

void StyleRulesWidget::OnRemove()
{
    RemoveRule(CurrentRow());
}

void StyleRulesWidget::OnUp()
{
    MoveRule(CurrentRow(), -1);
}

void StyleRulesWidget::OnDown()
{
    MoveRule(CurrentRow(), 1);
}

void StyleRulesWidget::OnApply()
{
    ApplyRules();
}

} // namespace SmartCityUI
