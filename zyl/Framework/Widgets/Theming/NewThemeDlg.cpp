/*
 * Lets the user set up a colour theme for a feature class and turns the settings into a
 * ThemingItem. The choices form a chain: the class fills the properties, the property fills the
 * distributions, and the distribution reads the values that limit the rule count; the rule count
 * and colours then decide the preview. Each handler refills the next control with its signals
 * blocked and calls the next handler itself. For an existing theme, initFromConfig must run before
 * the dialog is shown, and createTheme yields a theme only after the dialog was accepted.
 */
#include "Widgets/Theming/NewThemeDlg.h"
#include "Utils/DialogRunner.h"

#include "Model/ModelCity.h"
#include "Utils/Async.h"
#include "Utils/ColorConversion.h"
#include "Utils/CursorOverride.h"
#include "Utils/VexaConversion.h"
#include "Widgets/ModelExplorerTree/AModelExplorerItem.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "Widgets/ModelExplorerTree/SubTypeItem.h"
#include "Widgets/ProgressDialogEx.h"
#include "Widgets/Theming/ColorTablePreview.h"
#include "Widgets/Theming/UserColorTableDlg.h"
#include "ZylApplication.h"
#include "ZylView.h"

#include "CityDatabase.h"
#include "ColorUtil.h"
#include "ColumnDef.h"
#include "Database.h"
#include "DbHandle.h"
#include "Enumerators.h"
#include "Log.h"
#include "SchemaInfo.h"
#include "Table.h"
#include "TableDef.h"
#include "ThemingConfig.h"
#include "ThemingFactory.h"
#include "ThemingItem.h"
#include "Themings.h"
#include "Value.h"
#include "VexaCatch.h"
#include "VexaFilter.h"
#include "VexaPtr.h"

#include "ui_NewThemeDlg.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QtConcurrent/QtConcurrent>

#include <set>
#include <sstream>

namespace zyl {

namespace {

std::shared_ptr<Themings> ActiveThemings()
{
    ZylApplication* app = ZylApplication::Instance();
    ZylView* view = app ? app->ActiveDocumentView() : nullptr;
    return view ? view->getThemings() : nullptr;
}

QString ApplicationName()
{
    ZylApplication* app = ZylApplication::Instance();
    return app ? app->GetName() : QCoreApplication::applicationName();
}

// Numeric columns allow every classification; all others only individual
// values and quantiles.
bool IsNumeric(int type)
{
    // A range test on the type numbers: it relies on the numeric types lying together between
    // Decimal and Single in ColumnDef.
    return type >= vexa::ColumnDef::Decimal && type <= vexa::ColumnDef::Single;
}

QString ValueText(const vexa::Value& value)
{
    return vexa2qtVariant(value).toString();
}

std::wstring ColorText(const Color4B& color)
{
    std::wostringstream out;
    // The casts make the components print as numbers, even where their type would otherwise be
    // written as a character.
    out << int(color.r) << L", " << int(color.g) << L", " << int(color.b) << L", " << int(color.a);
    return out.str();
}

// A pooled connection of the active model's database; null without one.
vexa::Database* ActiveConnection()
{
    const std::shared_ptr<Database>& db = ModelCity::GetActiveCityDb();
    return db ? db->GetPooledConnection() : nullptr;
}

const vexa::TableDef* TableDefOf(const std::wstring& className)
{
    const std::shared_ptr<Database>& db = ModelCity::GetActiveCityDb();
    return db ? db->Schema()[className.c_str()] : nullptr;
}

} // namespace

NewThemeDlg::NewThemeDlg(const ModelExplorerModel* model, QWidget* parent, Qt::WindowFlags f)
    : QDialog(parent, f)
    , m_ui(std::make_unique<Ui::NewThemeDlg>())
    , m_model(model)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    if (const std::shared_ptr<Themings> themings = ActiveThemings()) {
        // ensureUniqueName works in place: when the name is taken it returns false and leaves a
        // free variant in the string, which replaces the default name from the form.
        std::wstring name = m_ui->themeNameEdit->text().toStdWString();
        if (!themings->ensureUniqueName(name))
            m_ui->themeNameEdit->setText(QString::fromStdWString(name));
    }

    m_preview = new ColorTablePreview(this);
    m_preview->setMinimumHeight(20);
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    // The preview takes over the placeholder's grid cell. The position has to be read before
    // removeWidget, because afterwards the layout no longer knows the placeholder.
    const int at = m_ui->gridLayout_color->indexOf(m_ui->placeholderColorPreview);
    m_ui->gridLayout_color->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
    m_ui->gridLayout_color->removeWidget(m_ui->placeholderColorPreview);
    delete m_ui->placeholderColorPreview;
    m_ui->placeholderColorPreview = nullptr;
    m_ui->gridLayout_color->addWidget(m_preview, row, column, rowSpan, columnSpan);

    setEditColor(m_ui->startColorEdit, m_startColor);
    setEditColor(m_ui->endColorEdit, m_endColor);

    {
        // The block ends the connection handle's life as soon as the class list is read, so it is
        // not held while the dialog is open.
        vexa::DbHandle connection(ActiveConnection());
        buildClassList(connection);
    }
    // Without a class that holds features no theme can be made.
    if (m_ui->featureClassCombo->count() == 0) {
        m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
        return;
    }

    // The order of these entries matters: other handlers recognise the user palette by comparing
    // the combo position with UserPalettePosition. The item data holds the ColorUtil value that
    // goes into m_paletteType.
    m_ui->cbPaletteType->addItem(tr("HSV CCW"), int(ColorUtil::HSV_CCW));
    m_ui->cbPaletteType->addItem(tr("HSV CW"), int(ColorUtil::HSV_CW));
    m_ui->cbPaletteType->addItem(tr("RGB"), int(ColorUtil::RGB));
    m_ui->cbPaletteType->addItem(tr("User Defined"), int(ColorUtil::UserPalette));
    // Called by hand because the signals are connected further down. It runs the whole chain once,
    // from the property list to the preview, so the dialog opens with consistent settings.
    onFeatureClassChanged(0);

    connect(m_ui->featureClassCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &NewThemeDlg::onFeatureClassChanged);
    connect(m_ui->propertyCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &NewThemeDlg::onPropertyChanged);
    connect(m_ui->distributionCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &NewThemeDlg::onDistributionChanged);
    connect(m_ui->cbPaletteType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &NewThemeDlg::onColorTableTypeChanged);
    connect(m_ui->startColorBtn, &QPushButton::clicked, this, QOverload<>::of(&NewThemeDlg::onSetStartColor));
    connect(m_ui->endColorBtn, &QPushButton::clicked, this, QOverload<>::of(&NewThemeDlg::onSetEndColor));
    connect(m_ui->bttConfigureUserColors, &QPushButton::clicked, this, &NewThemeDlg::onSetUserColor);
    connect(m_ui->numRulesSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &NewThemeDlg::onNumRulesChanged);
    connect(m_ui->transparencySlider, &QSlider::valueChanged, this, &NewThemeDlg::onTransparencyChanged);
    connect(m_ui->themeNameEdit, &QLineEdit::textChanged, this, &NewThemeDlg::updateUIStates);
}

// Defaulted here because destroying m_ui needs the complete Ui::NewThemeDlg, which
// ui_NewThemeDlg.h provides to this source.
NewThemeDlg::~NewThemeDlg() = default;

// The ids match the positions in the distribution combo and are cast to ThemingDistributionType in
// getConfig, so the order of the names must not change. An id above 5 gives an empty name.
QString NewThemeDlg::distributionName(unsigned id)
{
    static const char* const names[] = {"Individual Values", "Quantile",           "Equal",
                                        "Logarithm",         "Standard Deviation", "Jenks (Natural Breaks)"};
    return id < 6 ? QString::fromLatin1(names[id]) : QString();
}

// Walks the categories and their types and lists the classes that hold features, sorted by text,
// with their subsets behind them. A class whose table is missing, empty or unreadable is left out
// together with its subsets. The combo entries keep plain model indexes, so the explorer model
// must not gain or lose rows while the dialog uses them.
void NewThemeDlg::buildClassList(vexa::Database* database)
{
    if (!m_model || !database)
        return;
    QList<Entry> entries;
    for (int top = 0; top < m_model->rowCount(); ++top) {
        const QStandardItem* category = m_model->item(top);
        if (!category)
            continue;
        for (int row = 0; row < category->rowCount(); ++row) {
            const QStandardItem* type = category->child(row, 0);
            if (!type)
                continue;
            const QString className = type->data(ClassNameRole).toString();
            vexa::Table* table = (*database)[className.toStdWString().c_str()];
            bool empty = true;
            if (table && !VexaCatch([&] { empty = table->IsEmpty(nullptr); }))
                empty = true;
            if (empty)
                continue;
            const QString text = type->text().isEmpty() ? className : type->text();
            int pos = 0;
            // Stops at the first entry with a greater text, so equal texts keep their order.
            // Subset entries start with a blank, sort before letters and are passed over: with
            // "Building", " - Old", "Road" in the list, "Pipe" goes in before "Road" and does not
            // part "Building" from its subset.
            while (pos < entries.size() && !(entries[pos].second > text))
                ++pos;
            entries.insert(pos, Entry(type->index(), text));
            addSubsetEntries(entries, pos, type, 0, database);
        }
    }
    for (const Entry& entry : entries)
        m_ui->featureClassCombo->addItem(entry.second, QVariant::fromValue(entry.first));
}

// Adds the subsets depth first. pos is shared by all levels of the recursion and points at the
// entry inserted last, so every child lands directly behind its parent or the previous sibling's
// subtree. A subset that is skipped takes its whole subtree with it.
void NewThemeDlg::addSubsetEntries(QList<Entry>& entries, int& pos, const QStandardItem* item, int depth,
                                   vexa::Database* database) const
{
    for (int row = 0; row < item->rowCount(); ++row) {
        const QStandardItem* child = item->child(row, 0);
        if (!child || child->type() != SubTypeItemType)
            continue;
        // The type check above is what makes this static_cast valid; items of other types must not
        // get here.
        const auto* subset = static_cast<const SubTypeItem*>(child);
        vexa::Table* table = (*database)[subset->data(ClassNameRole).toString().toStdWString().c_str()];
        if (!table)
            continue;
        const std::wstring expression = subset->vexaExpressionPath().toStdWString();
        bool empty = true;
        std::wstring error;
        const bool ok = VexaCatch(
            [&] {
                VexaPtr<VexaFilter> filter(VexaFilter::Parse(expression.c_str()));
                empty = table->IsEmpty(filter.get());
            },
            error);
        if (!ok) {
            // A subset whose filter cannot be read cannot be classified.
            ZYL_LOG_WARN(L"The subset filter does not parse: " << expression << L": " << error);
            continue;
        }
        if (empty)
            continue;
        const QString text = QStringLiteral("- %1").arg(subset->text());
        // Pads on the left by depth + 1 blanks: a subset "Old" directly below its class becomes "
        // - Old", and one level deeper it gets two blanks.
        entries.insert(++pos, Entry(subset->index(), text.rightJustified(text.size() + depth + 1, QLatin1Char(' '))));
        addSubsetEntries(entries, pos, subset, depth + 1, database);
    }
}

// Null when there is no model or the combo holds no valid index; getConfig then leaves the class
// name empty, and createTheme refuses such a configuration.
const QStandardItem* NewThemeDlg::currentClassItem() const
{
    if (!m_model)
        return nullptr;
    const QModelIndex index = m_ui->featureClassCombo->currentData().value<QModelIndex>();
    return index.isValid() ? m_model->itemFromIndex(index) : nullptr;
}

void NewThemeDlg::onFeatureClassChanged(int index)
{
    if (index < 0 || index >= m_ui->featureClassCombo->count() || !m_model)
        return;
    const QModelIndex node = m_ui->featureClassCombo->itemData(index).value<QModelIndex>();
    // A subset item carries the name of its class under the same role, so the table is found alike
    // for both; the expression alone tells them apart, and an empty one means the whole class.
    m_className = node.data(ClassNameRole).toString().toStdWString();
    const QStandardItem* item = node.isValid() ? m_model->itemFromIndex(node) : nullptr;
    if (item && item->type() == SubTypeItemType)
        m_subsetExpression = static_cast<const SubTypeItem*>(item)->vexaExpressionPath().toStdWString();
    else
        m_subsetExpression.clear();

    {
        // Blocked because clearing and filling would call onPropertyChanged, and with it a
        // database read, for intermediate states. The single call below the block uses the final
        // selection.
        const QSignalBlocker block(m_ui->propertyCombo);
        m_ui->propertyCombo->clear();
        const vexa::TableDef* def = TableDefOf(m_className);
        const std::shared_ptr<Database>& db = ModelCity::GetActiveCityDb();
        if (def && db) {
            const SchemaInfo& info = db->GetSchemaInfo();
            for (int i = 0; i < def->ColumnCount(); ++i) {
                const vexa::ColumnDef& column = (*def)[i];
                if (column.Type() == vexa::ColumnDef::Geometry)
                    continue;
                // The user sees the display name, while the column name travels as item data;
                // lookups in the table definition and the theme configuration use the latter.
                m_ui->propertyCombo->addItem(QString::fromStdWString(info.displayName(column.Name())),
                                             QString::fromWCharArray(column.Name()));
            }
        }
        m_ui->propertyCombo->model()->sort(0);
        // Sorting can move the entry that became current while filling, so the first one is chosen
        // again. An empty list gives -1, on which onPropertyChanged clears the distributions and
        // stops.
        m_ui->propertyCombo->setCurrentIndex(m_ui->propertyCombo->count() > 0 ? 0 : -1);
    }
    onPropertyChanged(m_ui->propertyCombo->currentIndex());
}

void NewThemeDlg::onPropertyChanged(int index)
{
    {
        const QSignalBlocker block(m_ui->distributionCombo);
        m_ui->distributionCombo->clear();
        if (index < 0)
            return;
        const vexa::TableDef* def = TableDefOf(m_className);
        const QString name = m_ui->propertyCombo->itemData(index).toString();
        const vexa::ColumnDef* column = def ? (*def)[name.toStdWString().c_str()] : nullptr;
        if (!column || column->Type() == vexa::ColumnDef::Geometry)
            return;
        const unsigned last = IsNumeric(column->Type()) ? 5 : 1;
        // Ids are added from 0 without gaps, so a combo position equals its distribution id;
        // onDistributionChanged relies on this. Position 1, the quantile, exists for numeric and
        // other columns alike and serves as the default.
        for (unsigned id = 0; id <= last; ++id)
            m_ui->distributionCombo->addItem(distributionName(id), id);
        m_ui->distributionCombo->setCurrentIndex(1);
    }
    onDistributionChanged(1);
}

// Reads the distinct values of the chosen property within the subset and derives the shown range,
// the rule limit and the enabled controls from them. A failed read counts as having no values.
// Nothing is stored in the members until the check of the user palette has passed, so a refusal
// needs to restore only the combo.
void NewThemeDlg::onDistributionChanged(int type)
{
    if (type < 0)
        return;
    const bool withNulls = type == 0 || type == 1;
    std::set<vexa::Value> values;
    const QString property = m_ui->propertyCombo->currentData().toString();
    {
        vexa::DbHandle connection(ActiveConnection());
        vexa::Database* database = connection;
        vexa::Table* table = database ? (*database)[m_className.c_str()] : nullptr;
        std::wstring error;
        if (table && !VexaCatch(
                         [&] {
                             VexaPtr<VexaFilter> filter;
                             if (!m_subsetExpression.empty())
                                 filter = VexaPtr<VexaFilter>(VexaFilter::Parse(m_subsetExpression.c_str()));
                             table->GetDistinctValues(values, property.toStdWString().c_str(), withNulls, filter.get());
                         },
                         error)) {
            ZYL_LOG_WARN(L"The values of " << property.toStdWString() << L" could not be read: " << error);
            // The read may have failed after delivering some values; a partial set would give a
            // wrong range and rule limit.
            values.clear();
        }
    }

    // Individual values need one colour each: a user palette holds at most
    // MaxUserColors. The settings in force stay.
    if (type == 0 && m_paletteType == ColorUtil::UserPalette && values.size() > size_t(MaxUserColors)) {
        {
            // Blocked so that going back to the old distribution does not start this handler
            // again.
            const QSignalBlocker block(m_ui->distributionCombo);
            m_ui->distributionCombo->setCurrentIndex(int(m_distributionType));
        }
        refuseUserColors(tr("To many individual values.\nUser defined colors are supported for at most %1 rules.")
                             .arg(MaxUserColors));
        return;
    }

    // The null value counts as a rule of its own: null, 3 and 9 make three rules.
    m_ruleCount = static_cast<uint32_t>(values.size());
    QString minText, maxText;
    if (!values.empty()) {
        auto first = values.begin();
        minText = ValueText(*first);
        // When the first value of the ordered set has no text, as a null has, the next one is
        // shown as the minimum. For null, 3 and 9 the fields read "3" and "9".
        if (withNulls && values.size() > 1 && minText.isEmpty())
            minText = ValueText(*std::next(first));
        maxText = ValueText(*values.rbegin());
    }
    // The greatest value decides: if even that has no text, there is nothing to classify, and the
    // controls below are switched off.
    m_valuesAvailable = !maxText.isEmpty();
    const QString empty = QObject::tr("<empty>");
    m_ui->minValEdit->setText(minText.isEmpty() ? empty : minText);
    m_ui->maxValEdit->setText(maxText.isEmpty() ? empty : maxText);

    {
        const QSignalBlocker block(m_ui->numRulesSpinBox);
        // The maximum comes first, because a spin box cuts a new value to its current limits. With
        // 40 distinct values, individual values start with 40 rules and the other distributions
        // with 6, which the user may raise up to 40.
        m_ui->numRulesSpinBox->setMaximum(static_cast<int>(values.size()));
        if (type != 0 && m_ruleCount > 6)
            m_ruleCount = 6;
        m_ui->numRulesSpinBox->setValue(static_cast<int>(m_ruleCount));
    }

    const bool on = m_valuesAvailable;
    const bool user = m_paletteType == ColorUtil::UserPalette;
    m_ui->distributionCombo->setEnabled(on);
    m_ui->numRulesSpinBox->setEnabled(on);
    m_ui->transparencySlider->setEnabled(on);
    m_ui->cbPaletteType->setEnabled(on);
    m_ui->startColorBtn->setEnabled(on && !user);
    m_ui->endColorBtn->setEnabled(on && !user);
    m_ui->bttConfigureUserColors->setEnabled(on && user);
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(on);
    m_distributionType = static_cast<uint32_t>(type);
    // Called directly because the spin box was blocked and would stay silent on an unchanged value
    // anyway. It has to come after the buttons are enabled, since it switches the end colour
    // button off again for a single rule.
    onNumRulesChanged(static_cast<int>(m_ruleCount));
}

void NewThemeDlg::onNumRulesChanged(int count)
{
    if (m_paletteType == ColorUtil::UserPalette && count > MaxUserColors) {
        {
            const QSignalBlocker block(m_ui->numRulesSpinBox);
            // m_ruleCount still holds the last accepted count, so the spin box returns to it
            // without another signal.
            m_ui->numRulesSpinBox->setValue(static_cast<int>(m_ruleCount));
        }
        refuseUserColors(
            tr("Invalid number of rules.\nUser defined colors are supported for at most %1 rules.").arg(MaxUserColors));
        return;
    }
    m_ruleCount = count < 0 ? 0 : static_cast<uint32_t>(count);
    if (m_valuesAvailable) {
        setEditColor(m_ui->startColorEdit, m_startColor);
        if (m_ruleCount == 1) {
            // A single rule uses the start colour, so the end field only mirrors it. m_endColor
            // keeps its value and shows again once there are two or more rules.
            setEditColor(m_ui->endColorEdit, m_startColor);
            m_ui->endColorBtn->setEnabled(false);
        } else {
            setEditColor(m_ui->endColorEdit, m_endColor);
            m_ui->endColorBtn->setEnabled(m_ui->cbPaletteType->currentIndex() != UserPalettePosition);
        }
    } else {
        // Without values the fields take the window's colour and look empty; the chosen colours
        // stay in the members.
        const QColor window = palette().color(QPalette::Window);
        setEditColor(m_ui->startColorEdit, window);
        setEditColor(m_ui->endColorEdit, window);
    }
    updatePreview();
}

// Switching to the user palette keeps the colours computed last as a starting point, because
// updatePalette then only fits their number. It is refused while there are more rules than a user
// palette can hold.
void NewThemeDlg::onColorTableTypeChanged(int position)
{
    if (position < 0)
        return;
    if (position == UserPalettePosition && m_ruleCount > uint32_t(MaxUserColors)) {
        {
            const QSignalBlocker block(m_ui->cbPaletteType);
            const int previous = m_ui->cbPaletteType->findData(int(m_paletteType));
            // m_paletteType is still the old type here. Should it not be found, or be the user
            // palette itself, the first entry is taken.
            m_ui->cbPaletteType->setCurrentIndex(previous < 0 || previous == UserPalettePosition ? 0 : previous);
        }
        refuseUserColors(tr("Invalid color table type.\nUser defined colors are supported for at most %1 rules.")
                             .arg(MaxUserColors));
        return;
    }
    m_paletteType = static_cast<uint32_t>(m_ui->cbPaletteType->itemData(position).toInt());
    updatePreview();
    const bool user = m_paletteType == ColorUtil::UserPalette;
    m_ui->bttConfigureUserColors->setEnabled(user && m_valuesAvailable);
    m_ui->startColorBtn->setEnabled(!user && m_valuesAvailable);
    m_ui->endColorBtn->setEnabled(!user && m_valuesAvailable && m_ruleCount != 1);
}

// Callers put their control back before this modal box opens, so the dialog behind it already
// shows the settings in force.
void NewThemeDlg::refuseUserColors(const QString& what)
{
    zyl::DialogRunner::Warning(this, ApplicationName(), what, QMessageBox::Ok);
}

// An invalid colour means that the user is asked; a valid one is taken without a dialog.
// Cancelling changes nothing.
void NewThemeDlg::onSetStartColor(QColor color)
{
    if (!color.isValid()) {
        QColorDialog dialog(m_startColor, this);
        dialog.setWindowTitle(tr("Select start color"));
        dialog.setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
        if (zyl::DialogRunner::Exec(dialog) != QDialog::Accepted)
            return;
        color = dialog.selectedColor();
    }
    m_startColor = color;
    setEditColor(m_ui->startColorEdit, m_startColor);
    if (m_ruleCount == 1)
        setEditColor(m_ui->endColorEdit, m_startColor);
    updatePreview();
}

void NewThemeDlg::onSetStartColor()
{
    onSetStartColor(QColor());
}

void NewThemeDlg::onSetEndColor(QColor color)
{
    if (!color.isValid()) {
        QColorDialog dialog(m_endColor, this);
        dialog.setWindowTitle(tr("Select end color"));
        dialog.setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
        if (zyl::DialogRunner::Exec(dialog) != QDialog::Accepted)
            return;
        color = dialog.selectedColor();
    }
    m_endColor = color;
    setEditColor(m_ui->endColorEdit, m_endColor);
    updatePreview();
}

void NewThemeDlg::onSetEndColor()
{
    onSetEndColor(QColor());
}

// The percentage is kept apart from m_palette, whose alpha values stay as they are; the preview
// and the theme configuration receive both.
void NewThemeDlg::onTransparencyChanged(int value)
{
    m_transparency = static_cast<uint16_t>(value);
    updatePreview();
}

// Brings m_palette to m_ruleCount colours. User colours are cut at the end or filled up with the
// last one: A, B, C become A, B, C, C, C for five rules. Colours cut off are lost, so going from 5
// rules to 2 and back repeats the second one. An empty user palette stays empty, as it has no last
// colour to repeat.
void NewThemeDlg::updatePalette()
{
    if (m_paletteType == ColorUtil::UserPalette) {
        if (m_palette.size() > m_ruleCount)
            m_palette.resize(m_ruleCount);
        while (m_palette.size() < m_ruleCount && !m_palette.empty())
            m_palette.push_back(m_palette.back());
        return;
    }
    // The sink appends, so the old colours must be removed first.
    m_palette.clear();
    EnumerateIntoPushBackContainer<Color4B, std::vector<Color4B>> sink(m_palette);
    ColorUtil::CreateProgressionPalette(sink, ColorConversion::QColor2Color4B(m_startColor),
                                        ColorConversion::QColor2Color4B(m_endColor), m_ruleCount,
                                        static_cast<ColorUtil::EColorPaletteType>(m_paletteType));
}

void NewThemeDlg::updatePreview()
{
    if (!m_valuesAvailable) {
        // An empty table leaves only the checkerboard in the preview; m_palette is not touched.
        m_preview->setColorTable({}, 0);
        return;
    }
    updatePalette();
    m_preview->setColorTable(m_palette, m_transparency);
}

// Builds a temporary theme from the current settings, computes its buckets in a worker thread and
// lets the user colour them. Only the colours come back, and only when the colour dialog is
// accepted; otherwise the settings stay as they were.
void NewThemeDlg::onSetUserColor()
{
    QCoreApplication::processEvents();
    std::shared_ptr<ThemingItem> theme;
    {
        // The inner block takes away the wait cursor and the progress box before the colour dialog
        // opens.
        WaitCursor wait;
        ProgressDialogEx progress(tr("Pre-calculating theme..."), nullptr, true);
        ThemingConfig config;
        getConfig(config);
        theme = ThemingFactory::Instance().Create(ModelCity::GetActiveCityDb(), config);
        if (!theme)
            return;
        theme->setEnabled(false);
        // Nothing throws out of the worker; the result is not needed, the
        // colour table shows what the theme holds.
        QFuture<bool> future = QtConcurrent::run([theme] {
            try {
                return theme->refresh();
            } catch (const std::exception&) {
                return false;
            }
        });
        Async::WatchFuture<bool>(future, 16, false, QString());
    }
    UserColorTableDlg dialog(theme, this);
    dialog.setModal(true);
    if (zyl::DialogRunner::Exec(dialog) != QDialog::Accepted)
        return;
    m_palette = theme->getColorTable();
    if (!m_palette.empty()) {
        // The start and end colours follow the ends of the user palette, so a later switch to a
        // computed palette begins with matching colours.
        ColorConversion::Color4B2QColor(m_palette.front(), m_startColor);
        ColorConversion::Color4B2QColor(m_palette.back(), m_endColor);
    }
    setEditColor(m_ui->startColorEdit, m_startColor);
    setEditColor(m_ui->endColorEdit, m_endColor);
    updatePreview();
}

// Gathers the settings from the controls and members. Priority and enabled state have no control
// here; they are carried through unchanged from initFromConfig. The subset fields are filled for a
// subset entry only.
void NewThemeDlg::getConfig(ThemingConfig& config) const
{
    config.themeName = m_ui->themeNameEdit->text().toStdWString();
    if (const QStandardItem* item = currentClassItem()) {
        config.className = item->data(ClassNameRole).toString().toStdWString();
        if (item->type() == SubTypeItemType) {
            const auto* subset = static_cast<const SubTypeItem*>(item);
            config.subsetPath = subset->subsetPath().toStdWString();
            config.subsetName = subset->text().toStdWString();
            config.subsetVexaExpr = subset->vexaExpressionPath().toStdWString();
        }
    }
    config.propertyName = m_ui->propertyCombo->currentData().toString().toStdWString();
    config.numBuckets = static_cast<uint32_t>(m_ui->numRulesSpinBox->value());
    config.transparencyPercent = static_cast<uint16_t>(m_ui->transparencySlider->value());
    config.colorPaletteType = static_cast<ColorUtil::EColorPaletteType>(m_paletteType);
    config.colorPalette = m_palette;
    config.distType = static_cast<ThemingDistributionType>(m_distributionType);
    config.priority = m_priority;
    config.enabled = m_enabled;
}

// Returns null unless the dialog was accepted and a class is chosen. The controls are read at the
// time of the call, so the dialog object must still exist then.
std::shared_ptr<ThemingItem> NewThemeDlg::createTheme() const
{
    if (result() != QDialog::Accepted)
        return nullptr;
    ThemingConfig config;
    getConfig(config);
    if (config.className.empty())
        return nullptr;
    return ThemingFactory::Instance().Create(ModelCity::GetActiveCityDb(), config);
}

// Selects the first entry with equal data and returns false, with the selection unchanged, if
// there is none. A changed selection emits the combo's signal and so runs the handlers that refill
// the dependent controls. Model indexes are compared as such, and an invalid one matches no entry.
bool NewThemeDlg::selectComboItemByData(QComboBox* combo, const QVariant& data)
{
    const bool wantIndex = data.canConvert<QModelIndex>() && data.userType() == qMetaTypeId<QModelIndex>();
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant entry = combo->itemData(i);
        bool same = false;
        if (wantIndex) {
            const QModelIndex wanted = data.value<QModelIndex>();
            same = wanted.isValid() && entry.userType() == qMetaTypeId<QModelIndex>() &&
                   entry.value<QModelIndex>() == wanted;
        } else {
            same = entry == data;
        }
        if (same) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// Restores a stored theme in the order of the chain: class, property, distribution, palette type,
// rule count, transparency, colours. Each selection refills or resets what comes after it, so
// another order would lose settings. On false, the steps already taken remain in force.
bool NewThemeDlg::initFromConfig(const ThemingConfig& config)
{
    m_priority = config.priority;
    m_enabled = config.enabled;
    // accept compares with this name, so that a theme edited under its own name is not reported as
    // a duplicate of itself.
    m_oldName = config.themeName;
    m_ui->themeNameEdit->setText(QString::fromStdWString(config.themeName));

    const QString className = QString::fromStdWString(config.className);
    const QString subsetPath = QString::fromStdWString(config.subsetPath);
    const QModelIndex node = m_model ? m_model->getModelExplorerItemIndex(className, subsetPath) : QModelIndex();
    if (!selectComboItemByData(m_ui->featureClassCombo, QVariant::fromValue(node))) {
        if (subsetPath.isEmpty()) {
            ZYL_LOG_DEBUG(L"error during init from class: " << config.className);
            return false;
        }
        // The subset is no longer listed, so the entry of its class is selected instead and the
        // combo is locked against a change.
        const QModelIndex type = m_model ? m_model->getModelExplorerItemIndex(className, QString()) : QModelIndex();
        if (!selectComboItemByData(m_ui->featureClassCombo, QVariant::fromValue(type)))
            return false;
        m_ui->featureClassCombo->setEnabled(false);
        zyl::DialogRunner::Warning(
            this, QStringLiteral("Edit Themes"),
            QStringLiteral("The underlying subset doesn't exists anymore,\nbut it can still be used."),
            QMessageBox::Ok);
    }

    if (!selectComboItemByData(m_ui->propertyCombo, QString::fromStdWString(config.propertyName))) {
        ZYL_LOG_ERROR(L"error during init from property name: " << config.propertyName);
        return false;
    }

    const unsigned distribution = static_cast<unsigned>(config.distType);
    m_distributionType = distribution;
    if (!selectComboItemByData(m_ui->distributionCombo, distribution)) {
        ZYL_LOG_ERROR(L"error during init from distribution type: " << distributionName(distribution).toStdWString());
        return false;
    }

    if (!selectComboItemByData(m_ui->cbPaletteType, int(config.colorPaletteType))) {
        ZYL_LOG_ERROR(L"error during init from progression type: " << int(config.colorPaletteType));
        return false;
    }

    const int buckets = static_cast<int>(config.numBuckets);
    // The maximum is the number of distinct values found just now: a theme stored with 8 buckets
    // fails when the property has only 5 values left. Testing the unsigned count first also
    // rejects numbers too large for an int.
    if (config.numBuckets > uint32_t(m_ui->numRulesSpinBox->maximum()) || buckets < m_ui->numRulesSpinBox->minimum()) {
        ZYL_LOG_ERROR(L"error during init from number of buckets: " << config.numBuckets);
        return false;
    }
    m_ui->numRulesSpinBox->setValue(buckets);

    const int percent = config.transparencyPercent;
    if (percent < m_ui->transparencySlider->minimum() || percent > m_ui->transparencySlider->maximum()) {
        ZYL_LOG_ERROR(L"error during init from transparency: " << config.transparencyPercent);
        return false;
    }
    m_ui->transparencySlider->setValue(percent);

    m_paletteType = static_cast<uint32_t>(config.colorPaletteType);
    // The stored colours come last, because the selections above ran updatePalette, which replaces
    // computed colours and trims user colours to the rule count of the moment.
    m_palette = config.colorPalette;
    const Color4B none(0, 0, 0, 0);
    // Without stored colours, both ends start as fully transparent black.
    const Color4B first = m_palette.empty() ? none : m_palette.front();
    ColorConversion::Color4B2QColor(first, m_startColor);
    if (!m_startColor.isValid()) {
        ZYL_LOG_ERROR(L"error during init from start color: " << ColorText(first));
        return false;
    }
    setEditColor(m_ui->startColorEdit, m_startColor);
    const Color4B last = m_palette.empty() ? none : m_palette.back();
    ColorConversion::Color4B2QColor(last, m_endColor);
    if (!m_endColor.isValid()) {
        ZYL_LOG_ERROR(L"error during init from end color: " << ColorText(last));
        return false;
    }
    setEditColor(m_ui->endColorEdit, m_endColor);
    // Recomputes a progression from the two restored ends, while user colours are only fitted to
    // the rule count.
    updatePreview();
    return true;
}

// Closes the dialog once the name is settled. An empty name or a declined rename returns early and
// leaves the dialog open with its settings.
void NewThemeDlg::accept()
{
    const QString name = m_ui->themeNameEdit->text();
    if (name.isEmpty()) {
        zyl::DialogRunner::Warning(this, tr("Theme properties"), tr("Theme name can't be empty."), QMessageBox::Ok);
        return;
    }
    if (m_oldName.empty() || m_oldName != name.toStdWString()) {
        std::wstring proposed = name.toStdWString();
        const std::shared_ptr<Themings> themings = ActiveThemings();
        if (themings && !themings->ensureUniqueName(proposed)) {
            const QString variant = QString::fromStdWString(proposed);
            const int answer = zyl::DialogRunner::Information(
                this, tr("Theme properties"),
                tr("Do you want to rename \"%1\" to \"%2\"?<br>                      There is already a theme with "
                   "the same name.")
                    .arg(name, variant),
                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
            if (answer != QMessageBox::Ok)
                return;
            // The new name must be in the field before the dialog closes, since createTheme reads
            // it from there afterwards.
            m_ui->themeNameEdit->setText(variant);
        }
    }
    QDialog::accept();
}

void NewThemeDlg::updateUIStates()
{
    // Blanks do not count as a name here, so a name made of spaces disables OK.
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!m_ui->themeNameEdit->text().trimmed().isEmpty());
}

void NewThemeDlg::setEditColor(QLineEdit* edit, const QColor& color)
{
    // Starts from the field's own palette, so that only the background changes and the other
    // colour roles remain.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, color);
    edit->setPalette(palette);
}

} // namespace zyl
