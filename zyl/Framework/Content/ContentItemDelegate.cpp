/*
 * Draws and edits the cells of the content views, leaving to QItemDelegate what needs no special
 * care. The favourite column is painted as a star from m_starIcon, which the constructor fills
 * from resources or, failing that, from drawings. For a library's name, createEditor,
 * setEditorData and setModelData work as a set: the first attaches a validator, the second loads
 * the name, and the third checks the text once more before it reaches the model.
 */
#include "Content/ContentItemDelegate.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QRegExpValidator>
#include <QtMath>

#include "Content/ContentModel.h"

namespace zyl {

// Accepts Roads.Main_2 and, while typing, Roads. with its dot; refuses .Roads and Roads..Main. An
// empty text matches too.
const char* ContentItemDelegate::LibraryNamePattern = "([A-Za-z0-9_\\-]+\\.?)*";

namespace {

// A five-pointed star, filled gold (on) or outlined grey (off), for when
// the icon files are not among the resources.
QPixmap DrawnStar(bool on)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPolygonF star;
    // Ten corners, 36 degrees apart, alternate between radius 14 and 6.5. The first lies at -90
    // degrees, which is the top as y grows downwards: (16, 16.5 - 14) = (16, 2.5).
    for (int i = 0; i < 10; ++i) {
        const double radius = (i % 2) ? 6.5 : 14.0;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(16 + radius * std::cos(angle), 16.5 + radius * std::sin(angle));
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(on ? QColor(176, 122, 0) : QColor(150, 150, 150), 1.5));
    painter.setBrush(on ? QColor(255, 200, 40) : QColor(0, 0, 0, 0));
    painter.drawPolygon(star);
    return pixmap;
}

QPixmap StarPixmap(const QString& path, bool on)
{
    QPixmap pixmap(path);
    return pixmap.isNull() ? DrawnStar(on) : pixmap;
}

bool IsLibrary(const QModelIndex& index)
{
    return index.data(ContentModel::IsLibraryRole).toBool();
}

} // namespace

ContentItemDelegate::ContentItemDelegate(QObject* parent) : QItemDelegate(parent)
{
    m_starIcon.addPixmap(StarPixmap(QStringLiteral(":/Icons/Common/star_32x32.png"), true), QIcon::Normal, QIcon::On);
    m_starIcon.addPixmap(StarPixmap(QStringLiteral(":/Icons/Common/star-off_32x32.png"), false), QIcon::Normal,
                         QIcon::Off);
}

ContentItemDelegate::~ContentItemDelegate() = default;

void ContentItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != ContentModel::FavoriteColumn) {
        QItemDelegate::paint(painter, option, index);
        return;
    }
    // The base class paints no background in this branch, so the selection is filled here, before
    // the library test, to keep selected library rows highlighted across the column.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    if (IsLibrary(index))
        return;
    painter->save();
    QStyleOptionViewItem centred(option);
    centred.displayAlignment = Qt::AlignCenter;
    drawFocus(painter, centred, option.rect);
    const bool favourite = index.data(ContentModel::FavoriteRole).toBool();
    m_starIcon.paint(painter, option.rect, Qt::AlignCenter, QIcon::Normal, favourite ? QIcon::On : QIcon::Off);
    painter->restore();
}

QWidget* ContentItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    if (index.column() == ContentModel::FavoriteColumn)
        return nullptr;
    if (index.column() == ContentModel::NameColumn && IsLibrary(index)) {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setValidator(
            new QRegExpValidator(QRegExp(QString::fromLatin1(LibraryNamePattern), Qt::CaseSensitive), edit));
        return edit;
    }
    return QItemDelegate::createEditor(parent, option, index);
}

void ContentItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (index.column() == ContentModel::NameColumn && IsLibrary(index)) {
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(index.data(ContentModel::NameRole).toString());
            return;
        }
    }
    QItemDelegate::setEditorData(editor, index);
}

void ContentItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (index.column() == ContentModel::NameColumn && IsLibrary(index)) {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        // setText clears the modified mark, so a name opened and left as it was does not start a
        // rename.
        if (!edit || !edit->isModified())
            return;
        QString text = edit->text();
        if (const QValidator* validator = edit->validator()) {
            int position = 0;
            // Catches what the validator lets through while typing: Roads. is acceptable to the
            // pattern but ends in a dot and is dropped, leaving the old name.
            if (validator->validate(text, position) != QValidator::Acceptable || text.endsWith(QLatin1Char('.')))
                return;
        }
        model->setData(index, text, Qt::EditRole);
        return;
    }
    QItemDelegate::setModelData(editor, model, index);
}

} // namespace zyl
