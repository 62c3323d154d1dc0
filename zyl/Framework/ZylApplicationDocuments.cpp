// The documents of the application: the list of open documents, their
// creation, opening, closing and saving, and the city-model operations of
// the core application in the framework's model class.

#include "ZylApplication.h"
#include "Utils/DialogRunner.h"

#include "FrameworkConstants.h"
#include "Model/DamagedModelFile.h"
#include "Model/ModelCity.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "ZylView.h"
#include "Widgets/ToolTips/ToolTip.h"

#include "CityDatabase.h"
#include "DbPool.h"
#include "Layer.h"
#include "Log.h"
#include "NewCityModelConfig.h"
#include "TileCacheChange.h"
#include "TileCacheUpdater.h"
#include "Utils/ModelTrust.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QFileInfo>
#include <QMessageBox>

#include <optional>
#include <stdexcept>

namespace zyl {

namespace {

constexpr int MruCitiesCount = 5;

std::shared_ptr<ModelCity> AsModelCity(const std::shared_ptr<api::CoreCityModel>& model)
{
    if (!model)
        return nullptr;
    ModelCity* city = dynamic_cast<ModelCity*>(model.get());
    return city ? std::shared_ptr<ModelCity>(model, city) : nullptr;
}

// Marks a document being opened or made for as long as it lives.
class AddingDocument {
public:
    explicit AddingDocument(bool& flag) : m_flag(flag) { m_flag = true; }
    ~AddingDocument() { m_flag = false; }
    AddingDocument(const AddingDocument&) = delete;
    AddingDocument& operator=(const AddingDocument&) = delete;

private:
    bool& m_flag;
};

// An open or a new model asked for while another is being opened or made
// (events handed on by its progress window): a second document of one
// model, or one that closes the model being read, would keep a database
// connection that no document owns. Refused with a WARN line.
bool RefusedWhileAdding(bool adding, const QString& uri)
{
    if (adding)
        ZYL_LOG_WARN(L"The model "
                     << uri.toStdWString()
                     << L" is left alone: another model is being opened or made now; try again once that is done.");
    return adding;
}

} // namespace

ModelCity* ZylApplication::createCityModelInstance() const
{
    return new ModelCity();
}

std::shared_ptr<api::CoreCityModel> ZylApplication::getActiveCityModel() const
{
    const ZylDocument* document = ActiveDocument();
    if (!document || !document->City())
        return nullptr;
    return std::static_pointer_cast<api::CoreCityModel>(document->City());
}

std::shared_ptr<ModelCity> ZylApplication::OpenCityModel(const QString& cityUri, const QString& credentials)
{
    const std::wstring uri = cityUri.toStdWString();
    const std::wstring extra = credentials.toStdWString();
    return AsModelCity(openCityModel(uri.c_str(), extra.c_str()));
}

std::shared_ptr<ModelCity> ZylApplication::NewCityModel(const api::NewCityModelConfig& config, const QString& cityUri,
                                                        const QString& credentials)
{
    const std::wstring uri = cityUri.toStdWString();
    const std::wstring extra = credentials.toStdWString();
    std::shared_ptr<ModelCity> model = AsModelCity(newCityModel(config, uri.c_str(), extra.c_str()));
    // A model the user makes here is the user's own: its scripts run.
    if (model)
        ModelTrust::Remember(model->GetCityUri(), true);
    return model;
}

void ZylApplication::GetOpenCityModels(IEnumerate<std::shared_ptr<ModelCity>>& outCityModels) const
{
    struct Convert : IEnumerate<std::shared_ptr<api::CoreCityModel>> {
        IEnumerate<std::shared_ptr<ModelCity>>& out;
        explicit Convert(IEnumerate<std::shared_ptr<ModelCity>>& target) : out(target) {}
        bool operator()(const std::shared_ptr<api::CoreCityModel>& model) override { return out(AsModelCity(model)); }
    } convert(outCityModels);
    getOpenCityModels(convert);
}

bool ZylApplication::IsOpenCityModel(const QString& cityUri) const
{
    const std::wstring uri = cityUri.toStdWString();
    return isOpenCityModel(uri.c_str());
}

int ZylApplication::DocumentCount() const
{
    return m_documents.size();
}

ZylDocument* ZylApplication::DocumentAt(int index)
{
    if (!isInitialized() || index < 0 || index >= m_documents.size())
        return nullptr;
    return m_documents[index];
}

const ZylDocument* ZylApplication::DocumentAt(int index) const
{
    return const_cast<ZylApplication*>(this)->DocumentAt(index);
}

int ZylApplication::IndexOfDocument(const QString& cityName) const
{
    if (!isInitialized())
        return -1;
    for (int i = 0; i < m_documents.size(); ++i)
        if (m_documents[i]->Name() == cityName)
            return i;
    return -1;
}

ZylDocument* ZylApplication::DocumentFactory()
{
    return new ZylDocument();
}

ZylView* ZylApplication::ViewFactory(QWidget* parent)
{
    return new ZylView(parent);
}

bool ZylApplication::SingleDocumentOnly() const
{
    return false;
}

bool ZylApplication::ReadyToAddDocument()
{
    if (!isInitialized())
        return false;
    if (SingleDocumentOnly()) {
        if (ZylDocument* active = ActiveDocument())
            return CloseDocument(active);
    }
    return true;
}

ZylDocument* ZylApplication::NewDocument(const api::NewCityModelConfig& config, const QString& dataURI,
                                         const QString& credentials)
{
    if (!isInitialized() || RefusedWhileAdding(m_addingDocument, dataURI) || !ReadyToAddDocument())
        return nullptr;
    ZylDocument* document = DocumentFactory();
    if (!document) {
        qDebug("Error: Unable to create a document instance.");
        return nullptr;
    }
    bool added = false;
    try {
        const AddingDocument adding(m_addingDocument);
        added = document->New(config, dataURI, credentials) && AddDocument(document);
    } catch (...) {
        // Listing refused (single-document mode): the document is the
        // caller's no more.
        delete document;
        throw;
    }
    if (added) {
        emit DocumentNew(document);
        UpdateMRUList(QLatin1String(MruListNames::Cities), QFileInfo(document->Uri()).absoluteFilePath(),
                      MruCitiesCount);
        return document;
    }
    qDebug("Error: Unable to create a new model.");
    delete document;
    return nullptr;
}

ZylDocument* ZylApplication::OpenDocumentOfFile(const QString& path) const
{
    const QFileInfo wanted(path);
    const QString canonical = wanted.canonicalFilePath();
    for (ZylDocument* document : m_documents) {
        const QFileInfo open(document->Uri());
        if (canonical.isEmpty() ? open.absoluteFilePath() == wanted.absoluteFilePath()
                                : open.canonicalFilePath() == canonical)
            return document;
    }
    return nullptr;
}

namespace {

// Holds the tile update thread while it lives.
class PausedTileUpdates {
public:
    PausedTileUpdates() { TileCacheUpdater::Instance().pauseUpdateThread(false); }
    ~PausedTileUpdates() { TileCacheUpdater::Instance().resumeUpdateThread(); }
    PausedTileUpdates(const PausedTileUpdates&) = delete;
    PausedTileUpdates& operator=(const PausedTileUpdates&) = delete;
};

} // namespace

ZylDocument* ZylApplication::OpenDocument(const QString& cityURI, const QString& credentials)
{
    if (!isInitialized() || RefusedWhileAdding(m_addingDocument, cityURI))
        return nullptr;
    // The model of that file is open already: it comes to the front instead
    // of being closed and opened again (or refused for its name).
    if (ZylDocument* open = OpenDocumentOfFile(cityURI)) {
        if (open->ViewCount() > 0)
            SetActiveDocumentView(open->ViewAt(0));
        UpdateMRUList(QLatin1String(MruListNames::Cities), QFileInfo(open->Uri()).absoluteFilePath(), MruCitiesCount);
        return open;
    }
    // One model at a time: a file that cannot be opened does not close the
    // open model (the reason is shown as opening would show it).
    if (SingleDocumentOnly() && ActiveDocument() && !ZylDocument::CanOpen(cityURI)) {
        qDebug("Error: Unable to open a model.");
        UpdateMRUList(QLatin1String(MruListNames::Cities), QFileInfo(cityURI).absoluteFilePath(), MruCitiesCount, true);
        return nullptr;
    }
    if (!ReadyToAddDocument())
        return nullptr;
    ZylDocument* document = DocumentFactory();
    if (!document) {
        qDebug("Error: Unable to create a document instance.");
        return nullptr;
    }
    QString path = cityURI;
    ZylDocument* result = nullptr;
    {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        try {
            // Until the document is listed (opening its file again then
            // finds it).
            std::optional<AddingDocument> adding(std::in_place, m_addingDocument);
            // Whether the tiles are made again is decided before the view
            // registers the cache, and the tile updates wait until the new
            // generation has begun: the first pass over a cache whose tiles
            // are all there would mark it complete, out-of-date tiles and all.
            const bool read = document->Open(cityURI, credentials);
            bool remake = read && document->City() && document->City()->TilesNeedRemaking();
            std::optional<PausedTileUpdates> paused;
            std::optional<TileCacheChange> held;
            if (remake) {
                paused.emplace();
                // Another program's import may be making its tiles (the
                // cache unmarked meanwhile): it is waited for, and the cache
                // looked at again. The lock is the regeneration's then,
                // kept until it has marked the cache complete.
                held.emplace(document->City()->TileCacheFolder());
                remake = document->City()->TilesNeedRemaking();
            }
            const bool added = read && AddDocument(document);
            adding.reset();
            if (added) {
                if (remake) {
                    // Nothing says which tiles are out of date: all of them
                    // are made again before the cache is marked complete.
                    ZYL_LOG_WARN(L"The tiles of the model "
                                 << document->City()->GetCityUri().toStdWString()
                                 << L" are not marked complete (an import or a generation ended before its tiles "
                                    L"were made, or they were made for other layers): they are made again.");
                    document->City()->Generate(nullptr, false, false);
                }
                paused.reset();
                emit DocumentOpen(document);
                path = document->Uri();
                result = document;
                const std::shared_ptr<ModelCity>& opened = document->City();
                if (opened && opened->Db() && !opened->Db()->SchemaInfoProblem().empty())
                    DamagedModelFile::Tell(QString::fromStdWString(opened->Db()->SchemaInfoPath()),
                                           QString::fromStdWString(opened->Db()->SchemaInfoProblem()),
                                           tr("The classes of the model are shown by their table names."));
                // A model whose database holds no layer was never generated.
                const std::shared_ptr<ModelCity>& city = document->City();
                Layer layer(city->Db());
                if (!remake && layer.isValid() && layer.queryIsEmpty(nullptr))
                    city->Generate(nullptr, false, false);
            }
        } catch (...) {
            if (!result)
                delete document;
            throw;
        }
    }
    if (!result) {
        qDebug("Error: Unable to open a model.");
        delete document;
    }
    UpdateMRUList(QLatin1String(MruListNames::Cities), QFileInfo(path).absoluteFilePath(), MruCitiesCount, !result);
    // What the opening found damaged among the model's own files, in one
    // message once the model is open.
    DamagedModelFile::TellUser();
    return result;
}

bool ZylApplication::AddDocument(ZylDocument* document)
{
    if (!document || IndexOfDocument(document->Name()) >= 0)
        return false;
    AddDocumentToList(document);
    emit DocumentAdded(document);
    if (document->ViewCount() > 0)
        return true;

    ZylView* view = ViewFactory(nullptr);
    ZylMainWindow* window = MainWindow();
    bool added = false;
    if (!view) {
        qDebug("Error: Unable to create a document view instance.");
    } else if (window && window->AddDocumentView(document, view)) {
        added = document->AddView(view);
        if (!added)
            qDebug("Error: Unable to add a document view to the document.");
    } else {
        qDebug("Error: Unable to add a document view to the MainWindow.");
    }
    if (added) {
        SetActiveDocumentView(view);
        return true;
    }
    delete view;
    // The caller deletes the document: it leaves the list first, so that
    // the list never holds a deleted document.
    const int index = m_documents.indexOf(document);
    if (index >= 0) {
        emit DocumentWillBeRemoved(document);
        RemoveDocumentFromList(index);
    }
    return false;
}

void ZylApplication::AddDocumentToList(ZylDocument* document)
{
    if (!isInitialized())
        throw std::runtime_error("ZylApplication not initialized.");
    if (!document)
        return;
    if (SingleDocumentOnly() && !m_documents.isEmpty()) {
        qDebug("Unable to add additional document instance in single-document mode.");
        throw std::runtime_error("");
    }
    if (IndexOfDocument(document->Name()) < 0)
        m_documents.append(document);
}

void ZylApplication::RemoveDocumentFromList(int index)
{
    if (index >= 0 && index < m_documents.size())
        m_documents.removeAt(index);
}

bool ZylApplication::AllowDocumentClose(ZylDocument* document)
{
    return document ? document->AllowClose() : true;
}

bool ZylApplication::CloseDocument(ZylDocument* document)
{
    if (!document || !m_documents.contains(document))
        return true;
    if (!AllowDocumentClose(document))
        return false;
    emit DocumentWillBeClosed(document);
    RemoveDocument(document);
    vexa::DbPool::CloseAllFreeConnections();
    return true;
}

void ZylApplication::RemoveDocument(ZylDocument* document)
{
    emit DocumentWillBeRemoved(document);
    const bool autoClose = document->autoClose();
    // With autoClose the removal of the last view closes and deletes the
    // document; it is not touched after that.
    if (ZylMainWindow* window = MainWindow())
        window->RemoveAllDocumentViews(document, true);
    else
        document->RemoveAllViews();
    if (!autoClose)
        document->CloseDocument();
    // A deleted document has taken itself off the list already (only its
    // address is compared here).
    RemoveDocumentFromList(m_documents.indexOf(document));
}

bool ZylApplication::CloseAllDocuments()
{
    while (!m_documents.isEmpty()) {
        if (!CloseDocument(m_documents.first()))
            return false;
    }
    if (ZylMainWindow* window = MainWindow()) {
        if (window->ActiveDocumentView()) {
            qDebug("ERROR: CloseAllDocuments: Active view not NULL.");
            window->SetActiveDocumentView(nullptr);
        }
    }
    return true;
}

bool ZylApplication::SaveAllDocuments()
{
    const QList<ZylDocument*> documents = m_documents;
    for (ZylDocument* document : documents)
        if (!document->SaveModified())
            return false;
    return true;
}

void ZylApplication::DeleteDocument(const QString&) {}

ZylView* ZylApplication::ActiveDocumentView()
{
    ZylMainWindow* window = MainWindow();
    return window ? window->ActiveDocumentView() : nullptr;
}

const ZylView* ZylApplication::ActiveDocumentView() const
{
    const ZylMainWindow* window = MainWindow();
    return window ? window->ActiveDocumentView() : nullptr;
}

void ZylApplication::SetActiveDocumentView(ZylView* view)
{
    if (ZylMainWindow* window = MainWindow())
        window->SetActiveDocumentView(view);
}

ZylDocument* ZylApplication::ActiveDocument()
{
    ZylView* view = ActiveDocumentView();
    return view ? view->Document() : nullptr;
}

const ZylDocument* ZylApplication::ActiveDocument() const
{
    const ZylView* view = ActiveDocumentView();
    return view ? view->Document() : nullptr;
}

void ZylApplication::OnActiveDocumentViewChanged(ZylView* view)
{
    emit DocumentActivated(view ? view->Document() : nullptr);
}

ToolTip* ZylApplication::ToolTipFactory(const QString& text, BalloonInfo::ControlBar bar, QWidget* parent)
{
    return new ToolTip(text, bar, parent);
}

int ZylApplication::AskUser(int icon, const QString& title, const QString& text, int buttons, int defaultButton)
{
    // Without a user the box is answered with its default button.
    return DialogRunner::Ask(static_cast<QMessageBox::Icon>(icon), MainWindow(), title, text,
                             static_cast<QMessageBox::StandardButtons>(buttons),
                             static_cast<QMessageBox::StandardButton>(defaultButton));
}

} // namespace zyl
