/*
 * Shows a content model in columns and gives the last one a preview with a property sheet and a
 * picture. The constructor builds the preview widget once and names its children; updatePreview
 * finds them again by those names and refills them for the item that Qt reports. Values typed into
 * the sheet come back through the property manager's signal to valueChangedPreview, which writes
 * them to the model. The m_filling flag separates the two directions, as filling the sheet raises
 * the same signal.
 */
#include "Content/ContentColumnView.h"

#include <QIcon>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "Content/ContentViewSupport.h"
#include "Log.h"
#include "QtProperty.h"
#include "QtTreePropertyBrowser.h"
#include "QtVariantEditorFactory.h"
#include "QtVariantProperty.h"
#include "QtVariantPropertyManager.h"

namespace zyl {

namespace {

const char* const SheetName = "ContentPreviewProperties";
const char* const ImageName = "ContentPreviewImage";

} // namespace

ContentColumnView::ContentColumnView(QWidget* parent)
    : QColumnView(parent)
    , m_manager(new QtVariantPropertyManager(this))
    , m_factory(new QtVariantEditorFactory(this))
{
    contentview::SetUp(this);

    auto* preview = new QWidget;
    auto* layout = new QVBoxLayout(preview);
    auto* sheet = new QtTreePropertyBrowser(preview);
    sheet->setObjectName(QString::fromLatin1(SheetName));
    sheet->setResizeMode(QtTreePropertyBrowser::Interactive);
    // Without a factory the sheet would show the values but open no editor for them.
    sheet->setFactoryForManager(m_manager, m_factory);
    layout->addWidget(sheet);
    auto* image = new QLabel(tr("No Preview"), preview);
    image->setObjectName(QString::fromLatin1(ImageName));
    image->setAlignment(Qt::AlignCenter);
    image->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    image->setScaledContents(true);
    image->setTextInteractionFlags(Qt::NoTextInteraction);
    // A square picture: the scaled image keeps its proportions.
    image->setFixedSize(160, 160);
    layout->addWidget(image, 0, Qt::AlignHCenter);
    layout->addItem(new QSpacerItem(20, 100, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The preview column takes the width its widget asks for: room for the
    // sheet's two columns.
    preview->setMinimumWidth(240);
    // The column view takes ownership of the preview, and with it of the sheet and the label,
    // which are its children.
    setPreviewWidget(preview);

    connect(this, &QColumnView::updatePreviewWidget, this, &ContentColumnView::updatePreview);
    connect(m_manager, &QtVariantPropertyManager::valueChanged, this, &ContentColumnView::valueChangedPreview);
}

ContentColumnView::~ContentColumnView() = default;

void ContentColumnView::setModel(QAbstractItemModel* newModel)
{
    if (newModel == model())
        return;
    ContentModel* content = contentview::SourceContentModel(newModel);
    // A null model passes the test and detaches the view; only a non-null model without a content
    // model underneath is refused.
    if (newModel && !content) {
        ZYL_LOG_ERROR(L"ContentColumnView::setModel : Invalid model specified.  Not a ContentModel.");
        return;
    }
    QColumnView::setModel(newModel);
    contentview::UpdateDrops(this, content);
}

void ContentColumnView::updatePreview(const QModelIndex& index)
{
    QWidget* preview = previewWidget();
    if (!preview || !index.isValid())
        return;
    const bool library = index.data(ContentModel::IsLibraryRole).toBool();
    if (auto* sheet = preview->findChild<QtTreePropertyBrowser*>(QString::fromLatin1(SheetName))) {
        m_filling = true;
        // The sheet lets go of its items before the manager deletes the properties behind them.
        sheet->clear();
        m_manager->clear();
        QtVariantProperty* id = m_manager->addProperty(QVariant::String, QStringLiteral("ID"));
        id->setValue(index.data(ContentModel::IdRole));
        id->setEnabled(false);
        sheet->addProperty(id);
        // A library gets the id line alone, so nothing in its sheet can be edited.
        if (!library) {
            QtVariantProperty* name = m_manager->addProperty(QVariant::String, QStringLiteral("Name"));
            name->setValue(index.data(ContentModel::NameRole));
            sheet->addProperty(name);
            QtVariantProperty* favourite = m_manager->addProperty(QVariant::Bool, QStringLiteral("Favorite"));
            favourite->setValue(index.data(ContentModel::FavoriteRole));
            sheet->addProperty(favourite);
            QtVariantProperty* type = m_manager->addProperty(QVariant::String, QStringLiteral("Type"));
            type->setValue(index.data(ContentModel::TypeRole));
            type->setEnabled(false);
            sheet->addProperty(type);
        }
        m_filling = false;
    }
    if (auto* image = preview->findChild<QLabel*>(QString::fromLatin1(ImageName))) {
        const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
        if (!icon.isNull())
            image->setPixmap(icon.pixmap(image->size(), QIcon::Normal, QIcon::Off));
        else if (library)
            image->setText(tr("No Preview"));
        else
            image->setPixmap(QPixmap(QStringLiteral(":/Icons/StylePalettes/no_preview_image_128.png")));
    }
}

void ContentColumnView::valueChangedPreview(QtProperty* property, const QVariant& value)
{
    const QModelIndex current = currentIndex();
    if (m_filling || !current.isValid() || !property || !model())
        return;
    // The sheet's names decide the column; ID and Type match neither and leave -1, so nothing is
    // written for them.
    int column = -1;
    if (property->propertyName() == QLatin1String("Name"))
        column = ContentModel::NameColumn;
    else if (property->propertyName() == QLatin1String("Favorite"))
        column = ContentModel::FavoriteColumn;
    if (column < 0)
        return;
    // The index is built from the view's own model, a proxy included, in the row of the current
    // item. The model may still refuse the value, for example an empty name.
    model()->setData(model()->index(current.row(), column, current.parent()), value, Qt::EditRole);
}

} // namespace zyl
