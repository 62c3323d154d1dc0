/*
 * Builds the item behind a theme row and keeps three things in step: the item's own data, the
 * ThemingItem it holds, and the child rows that show the buckets. Reads of the theme roles are
 * answered by the theme itself, while an edit goes to the theme first and then to the base item.
 * After a computation rebuildBucketRows throws the child rows away and makes them anew. Code that
 * copies theme state back into the item calls QStandardItem::setData by name, because the override
 * would act on the theme again.
 */
#include "Widgets/Theming/ThemingModelItem.h"

#include "Utils/VexaConversion.h"
#include "Widgets/Theming/ThemingModel.h"

#include "ThemingConfig.h"
#include "ThemingItem.h"

#include <QCoreApplication>

namespace zyl {

AThemingModelItem::AThemingModelItem(const QString& text) : QStandardItem(text)
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
}

// The base is initialised before m_theme, so theme->name() is read while the parameter still owns
// the theme and the move comes after it. The theme must not be null.
ThemingModelItem::ThemingModelItem(std::shared_ptr<ThemingItem> theme)
    : AThemingModelItem(QString::fromStdWString(theme->name()))
    , m_theme(std::move(theme))
{
    setFlags(flags() | Qt::ItemIsEditable | Qt::ItemIsTristate);
    // Naming the base method bypasses the override: building the row of a switched-on theme must
    // neither compute it nor recolour the view.
    QStandardItem::setData(m_theme->enabled() ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    setColumnCount(2);
    rebuildBucketRows();
}

int ThemingModelItem::type() const
{
    return Type;
}

QVariant ThemingModelItem::data(int role) const
{
    switch (role) {
    case ThemingModel::ThemeIdRole: return QVariant::fromValue<qlonglong>(m_theme->uniqueID());
    case ThemingModel::ThemePriorityRole: return QVariant::fromValue<uint>(m_theme->priority());
    case ThemingModel::ThemeClassNameRole: return QString::fromStdWString(m_theme->className());
    case ThemingModel::ThemeTransparencyRole: return static_cast<int>(m_theme->transparencyInPercent());
    default: return QStandardItem::data(role);
    }
}

void ThemingModelItem::setData(const QVariant& value, int role)
{
    switch (role) {
    case Qt::CheckStateRole:
        // A non-zero state switches the theme on, so Qt::PartiallyChecked (1) counts like
        // Qt::Checked (2).
        if (value.toInt() != 0) {
            m_theme->setEnabled(true);
            // A computation is started here just for an outdated theme. If it fails the theme
            // stays outdated, and the rebuild then leaves the row without bucket rows.
            if (m_theme->outdated()) {
                ThemingModel::ComputeTheme(m_theme, QCoreApplication::translate("zyl::ThemingModel", "Updating theme"));
                rebuildBucketRows();
            }
        } else {
            m_theme->setEnabled(false);
        }
        ThemingModel::RefreshHighlighting(m_theme->classID());
        break;
    case ThemingModel::ThemePriorityRole: m_theme->setPriority(value.toUInt()); break;
    case Qt::EditRole: m_theme->setName(value.toString().toStdWString()); break;
    default: break;
    }
    QStandardItem::setData(value, role);
}

void ThemingModelItem::getConfig(ThemingConfig& config) const
{
    m_theme->getConfig(config);
}

void ThemingModelItem::validateBucketNumber()
{
    m_theme->validateBucketNumber();
}

bool ThemingModelItem::bucketNumInvalid() const
{
    uint32_t requested = 0;
    return m_theme->bucketNumInvalid(requested);
}

void ThemingModelItem::reconfigure(const ThemingConfig& config)
{
    m_theme->configure(config);
    ThemingModel::ComputeTheme(m_theme, QCoreApplication::translate("zyl::ThemingModel", "Updating theme"));
    rebuildBucketRows();
    // setText reaches the override with Qt::DisplayRole, which lands in its default case, so the
    // theme's name is not set a second time.
    setText(QString::fromStdWString(config.themeName));
    QStandardItem::setData(config.enabled ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void ThemingModelItem::rebuildBucketRows()
{
    if (rowCount() > 0)
        removeRows(0, rowCount());
    const uint32_t n = m_theme->getNumValidBuckets();
    // The row takes its low bound and first colour from lowBucket, its high bound and last colour
    // from highBucket; ignored receives the bound that is not wanted.
    auto appendBucket = [this](uint32_t lowBucket, uint32_t highBucket, uint count) {
        vexa::Value low, high, ignored;
        m_theme->getRangeAtIndex(low, ignored, lowBucket);
        m_theme->getRangeAtIndex(ignored, high, highBucket);
        auto* color = new QStandardItem();
        color->setFlags(Qt::ItemIsEnabled);
        color->setData(ThemingModel::ToARGB(m_theme->getColorAtIndex(lowBucket)), ThemingModel::BucketFirstColorRole);
        color->setData(ThemingModel::ToARGB(m_theme->getColorAtIndex(highBucket)), ThemingModel::BucketLastColorRole);
        color->setData(static_cast<int>(m_theme->paletteType()), ThemingModel::BucketPaletteTypeRole);
        color->setData(count, ThemingModel::BucketCountRole);
        auto* range = new QStandardItem(QCoreApplication::translate("QObject", "Undefined"));
        range->setFlags(Qt::ItemIsEnabled);
        range->setData(vexa2qtVariant(low), ThemingModel::BucketLowValueRole);
        range->setData(vexa2qtVariant(high), ThemingModel::BucketHighValueRole);
        appendRow(QList<QStandardItem*>{color, range});
    };
    // An outdated theme (never computed, or its computation failed) has no
    // bucket table worth showing.
    if (n == 0 || m_theme->outdated())
        return;
    // 64 buckets give 64 rows with count 1; 65 give a single row that spans buckets 0 to 64 with
    // count 65.
    if (n <= MaxBucketRows) {
        for (uint32_t i = 0; i < n; ++i)
            appendBucket(i, i, 1);
    } else {
        appendBucket(0, n - 1, n);
    }
}

} // namespace zyl
