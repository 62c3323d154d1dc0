/*
 * Gives the framework its style user interface: the catalogue types of a class, a dialog to pick a
 * style, preview pictures, the drop handler and the rules widget. Preview requests are passed on
 * to m_previews, while preprocessAppResources() draws preview files for a whole resource folder by
 * itself and resets m_previews at the end. chooseStyle() gets the types from CatalogueTypes() and
 * their styles from the active document's style model. An empty string from the choosers means
 * that nothing was chosen.
 */
#include "SmartCityUIWrapperImpl.h"

#include "StyleDropHandler.h"
#include "StyleRulesWidget.h"

#include "CityDatabase.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "Model/ModelCity.h"
#include "Stylization/StyleModel.h"

#include "CatalogueCollection.h"
#include "CatalogueFile.h"
#include "CatalogueManager.h"
#include "FeatureStyles.h"
#include "Log.h"
#include "StylePreviewRenderer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QIcon>
#include <QListWidget>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace SmartCityUI {

// The size given here is also the size of the pictures preprocessAppResources() writes.
SmartCityUIWrapperImpl::SmartCityUIWrapperImpl(const QSize& previewSize) : m_previews(previewSize) {}

// Clears the registration only when it still names this object, so another instance registered
// since then stays.
SmartCityUIWrapperImpl::~SmartCityUIWrapperImpl()
{
    // Never leave the framework with a dangling registration.
    if (zyl::SmartCityUIWrapper::Instance() == this)
        zyl::SmartCityUIWrapper::SetInstance(nullptr);
}

// Replaces what types held; nothing is appended.
void SmartCityUIWrapperImpl::CatalogueTypes(int classType, std::vector<SmartCity::APIStyles::CatalogueType>& types)
{
    // The types the generator draws a class by.
    types = SmartCity::FeatureStyles::CatalogueTypes(classType);
}

std::vector<int> SmartCityUIWrapperImpl::catalogueTypes(int classType) const
{
    std::vector<SmartCity::APIStyles::CatalogueType> types;
    CatalogueTypes(classType, types);
    return std::vector<int>(types.begin(), types.end());
}

std::shared_ptr<zyl::ADragDropEventHandler> SmartCityUIWrapperImpl::StyleDropHandler()
{
    // Made on first use; later calls share the same handler.
    if (!m_dropHandler)
        m_dropHandler = std::make_shared<SmartCityUI::StyleDropHandler>();
    return m_dropHandler;
}

QString SmartCityUIWrapperImpl::chooseMaterial(const QString&)
{
    return QString();
}

// Returns the style's ID, never its display name. The result is empty when there is nobody to ask,
// the class has no catalogue types, the user cancels or the list is empty.
QString SmartCityUIWrapperImpl::chooseStyle(const QString& className, const QString& current)
{
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    const std::shared_ptr<zyl::Database>& db = zyl::ModelCity::GetActiveCityDb();
    zyl::ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    auto* styles = document ? dynamic_cast<zyl::StyleModel*>(document->GetStyleModel().get()) : nullptr;
    // Nobody to ask: a script run or a platform without a screen.
    const QString platform = QGuiApplication::platformName();
    if (!app || !app->IsUseDialogsEnabled() || platform == QLatin1String("offscreen") ||
        platform == QLatin1String("minimal") || !db || !styles)
        return QString();
    std::vector<SmartCity::APIStyles::CatalogueType> types;
    CatalogueTypes(db->GetClassType(className.toStdWString()), types);
    if (types.empty())
        return QString();

    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("ChooseStyleDialog"));
    dialog.setWindowTitle(QCoreApplication::translate("SmartCityUI", "Choose Style"));
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("styleList"));
    list->setIconSize(QSize(48, 48));
    list->setViewMode(QListView::IconMode);
    list->setResizeMode(QListView::Adjust);
    list->setMinimumSize(480, 320);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    for (SmartCity::APIStyles::CatalogueType type : types) {
        QStringList ids;
        styles->getStyleIDs(type, ids);
        for (const QString& id : ids) {
            const auto style = styles->getStyle(type, id);
            QIcon icon;
            styles->getStylePreview(type, id, icon);
            // A style without a name is listed under its ID. The ID travels in UserRole, so the
            // return value does not depend on the text shown.
            const QString name = style && !style->name.empty() ? QString::fromStdWString(style->name) : id;
            auto* item = new QListWidgetItem(icon, name, list);
            item->setData(Qt::UserRole, id);
            item->setToolTip(id);
            if (id == current)
                list->setCurrentItem(item);
        }
    }
    // When current is empty or not listed, the first style is preselected, so Ok returns a style
    // unless the list is empty.
    if (!list->currentItem() && list->count() > 0)
        list->setCurrentRow(0);
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return QString();
    return list->currentItem()->data(Qt::UserRole).toString();
}

QString SmartCityUIWrapperImpl::chooseStyleByType(int, const QString&)
{
    return QString();
}

const QPixmap& SmartCityUIWrapperImpl::stylePreview(const SmartCity::APIStyles::StyleBase* style, bool refresh)
{
    return m_previews.stylePreview(style, refresh);
}

void SmartCityUIWrapperImpl::invalidateStylePreview(const SmartCity::APIStyles::StyleBase* style, bool removing)
{
    m_previews.invalidateStylePreview(style, removing);
}

void SmartCityUIWrapperImpl::resetStyles()
{
    m_previews.resetStyles();
}

void SmartCityUIWrapperImpl::refreshCatalogs(const QStringList& catalogueIds)
{
    m_previews.refreshCatalogs(catalogueIds);
}

QString SmartCityUIWrapperImpl::PreviewFolder(const QString& resourceFolder)
{
    return QDir(resourceFolder).filePath(QStringLiteral("styles/previews"));
}

// Writes one PNG per style into a folder per catalogue. A failing catalogue or style is logged and
// turns the result false, but the loop goes on, so one run can report several problems.
bool SmartCityUIWrapperImpl::preprocessAppResources(const QString& folder)
{
    const QDir styles(QDir(folder).filePath(QStringLiteral("styles")));
    // An empty folder has to be refused by itself: QDir would take it as the working directory,
    // whose styles folder might exist.
    if (folder.isEmpty() || !styles.exists()) {
        ZYL_LOG_ERROR(L"No style catalogues to preprocess in " << folder.toStdWString());
        return false;
    }
    std::wstring resources = folder.toStdWString();
    if (!resources.empty() && resources.back() != L'/')
        resources += L'/';
    // Without a device the run can still succeed: the swatch below stands in for the drawn
    // picture.
    Grafo::Devices::AVirtualDevice* device = StylePreviewCache::DefaultDeviceSource()();
    if (device)
        StylePreviewRenderer::UseResourceShaders(resources);
    const QDir previews(PreviewFolder(folder));
    const QSize size = m_previews.previewSize();
    const QString collectionFile = QString::fromWCharArray(SmartCity::CatalogueManager::CollectionFileName);
    bool ok = true;
    int catalogues = 0;
    for (const QFileInfo& file : styles.entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        // The collection file lies in the same folder but is skipped before a type is tried, so it
        // neither counts as a catalogue nor turns the result false.
        if (file.fileName() == collectionFile)
            continue;
        bool read = false;
        const std::wstring path = file.absoluteFilePath().toStdWString();
        // The type of a catalogue is found by trying: the first type that reads the file takes it,
        // and read makes the remaining types return at once. The error text is dropped, because a
        // failed attempt is normal here.
        SmartCity::APIStyles::CatalogueCollection::ForEachType([&](auto tag) {
            using T = typename decltype(tag)::Type;
            if (read)
                return;
            std::wstring error;
            const auto catalogue = SmartCity::APIStyles::CatalogueFile::Read<T>(path, error);
            if (!catalogue)
                return;
            // Set before the folder is made, so a failing mkpath() is not reported a second time
            // as an unreadable catalogue.
            read = true;
            ++catalogues;
            const QString catalogueId = QString::fromStdWString(catalogue->id);
            QString catalogueFolder = catalogueId;
            // Keeps separators and other special characters out of the folder name: the ID
            // City:Main 1 becomes City_Main_1.
            catalogueFolder.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
            if (!previews.mkpath(catalogueFolder)) {
                ZYL_LOG_ERROR(L"The preview folder " << previews.filePath(catalogueFolder).toStdWString()
                                                     << L" cannot be made.");
                ok = false;
                return;
            }
            for (const auto& entry : catalogue->styles) {
                const T& style = *entry.second;
                QImage image;
                if (device)
                    image = StylePreviewRenderer::Render(device, style, nullptr, size, resources);
                // Also reached when there is a device but the drawing gave no picture.
                if (image.isNull())
                    image = StylePreviewRenderer::Swatch(style, nullptr, size, resources);
                QString name = QString::fromStdWString(
                    SmartCity::APIStyles::CatalogueCollection::SplitID(style.getRefID()).second);
                // An ID whose second part is empty would give a file called just .png, so the
                // whole reference ID is used instead.
                if (name.isEmpty())
                    name = QString::fromStdWString(style.getRefID());
                name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
                const QString target = QDir(previews.filePath(catalogueFolder)).filePath(name + QStringLiteral(".png"));
                if (image.isNull() || !image.save(target, "PNG")) {
                    ZYL_LOG_ERROR(L"The style preview " << target.toStdWString() << L" cannot be written.");
                    ok = false;
                }
            }
        });
        if (!read) {
            ZYL_LOG_ERROR(L"The style catalogue " << path << L" does not read.");
            ok = false;
        }
    }
    // Counts catalogues read, not files found: a folder of unreadable files ends here too.
    if (catalogues == 0) {
        ZYL_LOG_ERROR(L"No style catalogues to preprocess in " << styles.absolutePath().toStdWString());
        return false;
    }
    // Previews drawn before come from the files as they are now.
    m_previews.resetStyles();
    return ok;
}

QWidget* SmartCityUIWrapperImpl::createStyleRulesWidget(QWidget* parent)
{
    // With a parent, Qt deletes the widget along with it; without one the caller owns it.
    return new StyleRulesWidget(parent);
}

} // namespace SmartCityUI
