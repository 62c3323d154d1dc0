// The commands of the content browser's New and Manage menus and of its
// Testing submenu.

#include "Content/ContentBrowser.h"
#include "Utils/DialogRunner.h"

#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>

#include "Color4B.h"
#include "Content/ContentListView.h"
#include "Content/ContentModelSortFilter.h"
#include "ContentManager.h"
#include "Log.h"
#include "StringUtils.h"
#include "Utils/ColorConversion.h"
#include "ZylApplication.h"

namespace zyl {

namespace {

std::wstring W(const QString& text)
{
    return text.toStdWString();
}

// The prefix of a new content's id: its type's name without blanks.
QString IdPrefix(Content::ContentType type)
{
    return ContentModel::contentTypeAsString(type).replace(QLatin1Char(' '), QLatin1Char('_'));
}

} // namespace

// Chooses where new and pasted items go. In list style that is the library on display, whatever is
// selected in it. In the other styles one selected library takes the item itself, one selected
// content passes it to its own library, and several items must share a parent. An invalid index
// stands for the top level, so a selection that settles nothing inserts there.
QModelIndex ContentBrowser::indexOfParentForInsert() const
{
    if (!m_selectionModel)
        return {};
    if (contentViewStyle() == ListViewStyle)
        return m_listView->rootIndex();
    const QModelIndexList selected = selectedIndexes();
    if (selected.size() == 1) {
        const QModelIndex& only = selected.front();
        return m_currentModel && m_currentModel->isLibrary(only) ? only : only.parent();
    }
    if (selected.size() > 1) {
        const QModelIndex parent = selected.front().parent();
        for (const QModelIndex& index : selected)
            if (index.parent() != parent)
                return {};
        return parent;
    }
    return {};
}

bool ContentBrowser::hasValidClipboardData() const
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // The clipboard may be empty or hold another program's data, so both the pointer and the
    // format are tested; plain text alone does not count.
    return data && data->hasFormat(ContentModel::ContentIdMimeType);
}

void ContentBrowser::newLibrary()
{
    if (!m_currentModel)
        return;
    const QString parentId = indexOfParentForInsert().data(ContentModel::IdRole).toString();
    QString name = QCoreApplication::translate("ContentBrowser", "Library");
    QString id;
    // The call adds a suffix when the name is taken, trying Library, Library-0, Library-1 and so
    // on, and returns the full id with the parent's parts in front.
    if (!m_currentModel->generateUniqueId(ContentModel::LibraryIdFilter, parentId, name, id)) {
        warn(tr("Unable to generate a unique name for the new library."));
        return;
    }
    if (!m_currentModel->createLibrary(id).isValid()) {
        warn(tr("The new library could not be created."));
        return;
    }
    ensureItemVisible(id);
    selectItem(id, QItemSelectionModel::ClearAndSelect);
}

// Shared by the commands that make a content. It finds a free id, then a free display name, builds
// the record, saves it through the model and selects the new row. newId is written only on
// success, so callers must look at the result before using it.
bool ContentBrowser::newContent(Content::ContentType type, std::wstring& newId, const QString& name,
                                const QModelIndex& parent)
{
    if (!m_currentModel)
        return false;
    const QString libraryId = parent.data(ContentModel::IdRole).toString();
    // The id is built from the type and not from the display name. A texture starts from the id
    // Material and the name Texture; if both are taken, the next one becomes Material-0 with the
    // name Texture (1).
    QString prefix = IdPrefix(type);
    QString id;
    if (!m_currentModel->generateUniqueId(ContentModel::ContentIdFilter, libraryId, prefix, id)) {
        warn(tr("Unable to generate a unique Id for the new content."));
        return false;
    }
    QString contentName = name.isEmpty() ? ContentModel::contentTypeAsString(type) : name;
    // Names, unlike ids, may repeat: a failure here is reported, contentName keeps its value and
    // the creation goes on.
    if (!m_currentModel->generateUniqueName(libraryId, QString(), contentName))
        warn(tr("Unable to generate a unique name for the new content."));
    const std::shared_ptr<Content> record = ContentModel::contentFactory(type, id, contentName);
    if (record && m_currentModel->createContent(*record).isValid()) {
        ensureItemVisible(id);
        selectItem(id, QItemSelectionModel::ClearAndSelect);
        newId = W(id);
        return true;
    }
    warn(tr("Unable to create the new content."));
    return false;
}

void ContentBrowser::newStyleBarrier()
{
    std::wstring id;
    newContent(Content::BarrierType, id, QString(), indexOfParentForInsert());
}

void ContentBrowser::newStyleCoverage()
{
    std::wstring id;
    newContent(Content::CoverageType, id, QString(), indexOfParentForInsert());
}

void ContentBrowser::newStyleFacade()
{
    std::wstring id;
    newContent(Content::FacadeType, id, QString(), indexOfParentForInsert());
}

void ContentBrowser::newStylePipeConnector()
{
    std::wstring id;
    newContent(Content::PipeConnectorType, id, QString(), indexOfParentForInsert());
}

void ContentBrowser::newStylePipeline()
{
    std::wstring id;
    newContent(Content::PipelineType, id, QString(), indexOfParentForInsert());
}

void ContentBrowser::newStyleRailway()
{
    std::wstring id;
    newContent(Content::RailwayType, id, QString(), indexOfParentForInsert());
}

void ContentBrowser::newStyleStreet()
{
    std::wstring id;
    newContent(Content::StreetType, id, QString(), indexOfParentForInsert());
}

void ContentBrowser::newTexture()
{
    std::wstring id;
    newContent(Content::MaterialType, id, tr("Texture"), indexOfParentForInsert());
}

// Asks for the colour first and creates the content afterwards, so cancelling leaves nothing
// behind. The colour is then written as text into the texture field of the saved material in a
// second save.
void ContentBrowser::newColor()
{
    const QColor colour =
        zyl::DialogRunner::Color(Qt::white, this, tr("Select A Color"), QColorDialog::ShowAlphaChannel);
    if (!colour.isValid())
        return;
    Color4B bytes;
    ColorConversion::QColor2Color4B(colour, bytes);
    // The texture field holds either a file or a colour in this text form; ContentModel::mimeData
    // tells them apart with StringUtils::IsColor.
    const std::wstring text = StringUtils::Color2String(bytes);
    std::wstring id;
    if (!newContent(Content::MaterialType, id, tr("Color"), indexOfParentForInsert()))
        return;
    IContentManager* manager = m_currentModel ? m_currentModel->contentManager() : nullptr;
    // modifyContent hands over an editable object that the caller deletes, hence the unique_ptr;
    // saveContent takes the change back to the manager.
    std::unique_ptr<Content> copy(manager ? manager->modifyContent(id) : nullptr);
    if (auto* material = dynamic_cast<Material*>(copy.get())) {
        material->texture = text;
        manager->saveContent(*material);
    }
}

// Needs the manager before it opens the dialog, because the file name can only be stored through
// it after the content exists. An empty file name ends the command before anything is created.
void ContentBrowser::newModel()
{
    if (!m_currentModel || !m_currentModel->contentManager())
        return;
    ZylApplication* application = ZylApplication::Instance();
    const QString file = zyl::DialogRunner::OpenFileName(this, tr("Add Model Content"),
                                                         application ? application->GetUserDataPath() : QString(),
                                                         tr("Model Files (*.sff)"));
    if (file.isEmpty())
        return;
    std::wstring id;
    if (!newContent(Content::InstancedModelType, id, QString(), indexOfParentForInsert()))
        return;
    IContentManager* manager = m_currentModel->contentManager();
    std::unique_ptr<Content> copy(manager->modifyContent(id));
    if (auto* model = dynamic_cast<InstancedModel*>(copy.get())) {
        model->modelFile = W(file);
        manager->saveContent(*model);
    }
}

void ContentBrowser::editCut()
{
    // Disabled in the menu: cutting is not available.
    ZYL_LOG_DEBUG(L"editCut");
}

void ContentBrowser::editCopy()
{
    if (!m_currentModel || !m_selectionModel || !m_selectionModel->hasSelection())
        return;
    const QModelIndexList selected = selectedIndexes();
    if (selected.isEmpty())
        return;
    // The clipboard takes ownership of the data, so it is not deleted here.
    if (QMimeData* data = m_currentModel->mimeData(selected))
        QApplication::clipboard()->setMimeData(data);
}

// Goes the same way as a drop: the ids on the clipboard are handed to the model, which makes
// copies with new ids. The action is a copy, so the originals stay.
void ContentBrowser::editPaste()
{
    if (!hasValidClipboardData())
        return;
    if (!m_currentModel || m_currentModel->isReadOnly())
        return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Row and column -1 mean a drop on the parent itself rather than on one of its children.
    if (!m_currentModel->dropMimeData(data, Qt::CopyAction, -1, -1, indexOfParentForInsert()))
        ZYL_LOG_ERROR(L"ContentBrowser::editPaste : Failed to paste items.");
}

void ContentBrowser::editDelete()
{
    if (!m_selectionModel || !m_currentModel || m_currentModel->isReadOnly())
        return;
    const QModelIndexList selected = selectedIndexes();
    if (selected.isEmpty())
        return;
    if (zyl::DialogRunner::Question(this, tr("Deleting Content"), tr("Delete the selected content?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) != QMessageBox::Yes)
        return;
    // Removing one item moves the rows of the others: take the ids first.
    QStringList ids;
    for (const QModelIndex& index : selected)
        if (index.isValid())
            ids << index.data(ContentModel::IdRole).toString();
    for (const QString& id : ids)
        m_currentModel->remove(id);
}

void ContentBrowser::editRename()
{
    const QModelIndexList selected = selectedIndexes();
    if (selected.size() != 1)
        return;
    // The view may show a proxy, while the selection is held in indexes of the content model, so
    // the index is mapped before the view can open its editor. In a read-only model the flags lack
    // ItemIsEditable and no editor opens.
    if (QAbstractItemView* view = itemView())
        view->edit(modelToProxy(selected.front()));
}

void ContentBrowser::editProperties()
{
    const QModelIndexList selected = selectedIndexes();
    if (selected.size() == 1)
        showEditor(selected.front());
}

void ContentBrowser::importLibrary()
{
    ZYL_LOG_DEBUG(L"importLibrary");
}

void ContentBrowser::exportLibrary()
{
    ZYL_LOG_DEBUG(L"exportLibrary");
}

void ContentBrowser::viewLegacyContentManager()
{
    if (!m_documentMode)
        setUsingDocumentContentModel(true);
    ZYL_LOG_INFO(L"Set ContentManager = LegacyAPIWrapper (read-only)");
}

// Builds a writable manager with sample content on the first call and reuses it, with the user's
// changes, on later ones. Folder, manager and model are made in that order because each needs the
// one before: the manager works in the folder and the model holds a plain pointer to the manager.
void ContentBrowser::viewTestContentManager()
{
    if (!m_testManager) {
        // A fresh folder of its own under the user's data folder (or the
        // system's temporary folder), removed with the browser.
        ZylApplication* application = ZylApplication::Instance();
        const QString userData = application ? application->GetUserDataPath() : QString();
        // Before the application is initialised the core answers a
        // stand-in text, no folder.
        const QString pattern = QStringLiteral("contentbrowsertest-XXXXXX");
        // A relative path would be resolved against the current directory, so it is not used;
        // mkpath is there because QTemporaryDir does not create missing parent folders.
        if (QDir::isAbsolutePath(userData) && QDir().mkpath(userData))
            m_testFolder = std::make_unique<QTemporaryDir>(QDir(userData).filePath(pattern));
        if (!m_testFolder || !m_testFolder->isValid())
            m_testFolder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(pattern));
        if (!m_testFolder->isValid()) {
            ZYL_LOG_ERROR(L"ContentBrowser::viewTestContentManager : Unable to make a folder for the test content: "
                          << W(m_testFolder->errorString()));
            // Dropping the failed folder lets the next call try again from the start, as
            // m_testManager is still null.
            m_testFolder.reset();
            warn(tr("The folder of the test content could not be made."));
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_testManager = std::make_unique<ContentManager>(W(QDir(m_testFolder->path()).absolutePath()));
        ContentManager& manager = *m_testManager;
        // Three levels of libraries, 3 at the top and 2 in each library below: 3 + 6 + 12 = 21,
        // with one barrier and one coverage beside each library, 42 contents in all. With i = 1, j
        // = 0, k = 1 the innermost library is Library-1:Library-1-0:Library-1-0-1.
        for (int i = 0; i < 3; ++i) {
            const QString li = QStringLiteral("Library-%1").arg(i);
            manager.createLibrary(W(li));
            manager.saveContent(
                BarrierStyle(W(QStringLiteral("Barrier-%1").arg(i)), W(QStringLiteral("Barrier %1").arg(i))));
            manager.saveContent(
                CoverageStyle(W(QStringLiteral("Coverage-%1").arg(i)), W(QStringLiteral("Coverage %1").arg(i))));
            for (int j = 0; j < 2; ++j) {
                const QString lij = QStringLiteral("%1:Library-%2-%3").arg(li).arg(i).arg(j);
                manager.createLibrary(W(lij));
                // Contents at this level take their number from j alone, so names such as Barrier
                // 0 repeat across libraries while the full ids differ.
                manager.saveContent(BarrierStyle(W(QStringLiteral("%1:Barrier-%2").arg(li).arg(j)),
                                                 W(QStringLiteral("Barrier %1").arg(j))));
                manager.saveContent(CoverageStyle(W(QStringLiteral("%1:Coverage-%2").arg(li).arg(j)),
                                                  W(QStringLiteral("Coverage %1").arg(j))));
                for (int k = 0; k < 2; ++k) {
                    manager.createLibrary(W(QStringLiteral("%1:Library-%2-%3-%4").arg(lij).arg(i).arg(j).arg(k)));
                    manager.saveContent(BarrierStyle(W(QStringLiteral("%1:Barrier-%2").arg(lij).arg(k)),
                                                     W(QStringLiteral("Barrier %1").arg(k))));
                    manager.saveContent(CoverageStyle(W(QStringLiteral("%1:Coverage-%2").arg(lij).arg(k)),
                                                      W(QStringLiteral("Coverage %1").arg(k))));
                }
            }
        }
        // Made after the filling, the model registers for callbacks only now and is spared those
        // for the sample items.
        m_testModel = std::make_unique<ContentModel>(m_testManager.get());
        QApplication::restoreOverrideCursor();
    }
    setContentModel(m_testModel.get());
    ZYL_LOG_INFO(L"Set ContentManager = Test (read-write)");
}

} // namespace zyl
