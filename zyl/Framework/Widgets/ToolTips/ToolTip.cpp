/*
 * Turns a feature's definition into a balloon: GetToolTip reads the row, picks a definition and
 * fills its placeholders, Show builds and places the window, and ShowOver joins the two and
 * records pinned balloons in a shared table. setText splits the tooltip element from the content
 * and applies its settings before the base class shows the rest. Origin and model are stored
 * before the text, since they decide whether a loaded page may run scripts. The table's mutex is
 * not recursive and the destructor takes it too, so no balloon may be deleted while it is held.
 */
#include "Widgets/ToolTips/ToolTip.h"

#include "CityDatabase.h"
#include "CityObject.h"
#include "DataSource.h"
#include "DocumentItemModels.h"
#include "FeatureValues.h"
#include "Log.h"
#include "Model/ModelCity.h"
#include "Utils/SelectionSet.h"
#include "StringUtils.h"
#include "Tools/NavToolBase.h"
#include "UnitConverter.h"
#include "Utils/ModelTrust.h"
#include "Widgets/ModelExplorerTree/AModelExplorerItem.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "XmlDom.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "ZylView.h"

#include <QCursor>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include <map>
#include <mutex>

namespace zyl {

namespace {

// The pinned balloons by feature, and the mutex every lookup, closing,
// recording and removal takes. Made once, on first use; they live until
// the process ends.
struct PinnedTable {
    std::mutex mutex;
    std::map<ToolTip::FeatureKey, ToolTip*> balloons;
};

PinnedTable& PinnedBalloons()
{
    // Allocated and never deleted, so a balloon destroyed late in shutdown still finds a valid
    // mutex and map.
    static PinnedTable* table = new PinnedTable;
    return *table;
}

QToolButton* BarButton(QWidget* parent, const QString& icon, const QString& toolTip)
{
    auto* button = new QToolButton(parent);
    button->setIcon(QIcon(icon));
    button->setMaximumSize(20, 20);
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    // Hidden until setFeatureId gets a real feature; a balloon showing plain text has nothing to
    // select or refresh.
    button->hide();
    return button;
}

// Whether a definition, without its `tooltip` element, is a web address:
// what the balloon loads as a page (BalloonInfo::setText).
bool IsWebAddressText(QString definition)
{
    // The parameter is a copy, so cutting out the element leaves the caller's definition whole.
    // The element may stand before the address and the result is still true.
    const ToolTipMarkup::ElementSpan span = ToolTipMarkup::FindElement(definition);
    if (span.found())
        definition.remove(span.start, span.length);
    return definition.startsWith(QLatin1String("http://")) || definition.startsWith(QLatin1String("https://"));
}

// The definition set for the class in the active document's model
// explorer; empty without one.
QString ClassDefinition(const QString& className)
{
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    const std::shared_ptr<IModelExplorerModel> explorer = document ? document->Service<IModelExplorerModel>() : nullptr;
    if (!explorer)
        return QString();
    const QString definition = explorer->classToolTip(className);
    if (!definition.isEmpty())
        return definition;
    // The explorer's own class text comes first; only the concrete tree model can also be asked
    // for the definition stored on the class's item.
    if (auto* tree = dynamic_cast<ModelExplorerModel*>(explorer.get())) {
        const QModelIndex index = tree->getModelExplorerItemIndex(className, QString());
        if (index.isValid())
            return index.data(ToolTipDefinitionRole).toString();
    }
    return QString();
}

} // namespace

ToolTip::ToolTip(const QString& text, BalloonInfo::ControlBar bar, QWidget* parent) : BalloonInfo(text, bar, parent)
{
    PinnedBalloons();
    QWidget* right = rightControlBar();
    auto* layout = qobject_cast<QVBoxLayout*>(right->layout());
    m_selectButton = BarButton(right, QStringLiteral(":/Icons/Common/select_features_32.png"), tr("Select"));
    m_refreshButton = BarButton(right, QStringLiteral(":/Icons/Common/refresh_16.png"), tr("Refresh"));
    if (layout) {
        layout->insertWidget(1, m_selectButton);
        layout->insertWidget(2, m_refreshButton);
    }
    connect(m_selectButton, &QToolButton::clicked, this, &ToolTip::selectFeature);
    connect(m_refreshButton, &QToolButton::clicked, this, &ToolTip::refresh);
    // Links go to onLinkClicked instead of straight to the desktop. The cast picks the QString
    // overload, and since that one is virtual, a subclass's override receives the click.
    label()->setOpenExternalLinks(false);
    connect(label(), &QLabel::linkActivated, this,
            static_cast<void (ToolTip::*)(const QString&)>(&ToolTip::onLinkClicked));
}

ToolTip::~ToolTip()
{
    PinnedTable& table = PinnedBalloons();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto entry = table.balloons.find(m_feature);
    // A replaced balloon is destroyed after its successor may have taken the entry under the same
    // key, so it erases the entry only while that still points to itself. The check also protects
    // entries when m_feature is still the default pair.
    if (entry != table.balloons.end() && entry->second == this)
        table.balloons.erase(entry);
}

void ToolTip::setFeatureId(const FeatureKey& feature)
{
    m_feature = feature;
    // A key with -1 in either half stands for no feature, so both buttons are hidden.
    const bool real = feature.first != -1 && feature.second != -1;
    m_selectButton->setVisible(real);
    m_refreshButton->setVisible(real);
}

void ToolTip::setText(const QString& text)
{
    QString content = text;
    // Back to defaults first, so that text without an element, or with a malformed one, doesn't
    // report the settings of the text before.
    m_settings = ToolTipMarkup::Settings();
    const ToolTipMarkup::ElementSpan span = ToolTipMarkup::FindElement(text);
    if (span.found()) {
        const QString element = text.mid(span.start, span.length);
        content.remove(span.start, span.length);
        std::string reason;
        // Only the element is parsed, so the content around it need not be well-formed XML. The
        // shared pointer keeps the DOM alive during the call that reads it.
        const std::shared_ptr<xercesc::DOMDocument> document =
            XML::ParseDocumentFromMemory(element.toUtf8().toStdString(), &reason);
        if (document && document->getDocumentElement()) {
            setText(static_cast<const xercesc::DOMElement*>(document->getDocumentElement()));
        } else {
            ZYL_LOG_WARN(L"Tooltip definition malformed: " << QString::fromStdString(reason).toStdWString());
            auto* box = new QMessageBox(QMessageBox::Warning, tr("Tooltip definition wrong"),
                                        tr("The tooltip definition is malformed and contains the following errors:\n%1")
                                            .arg(QString::fromStdString(reason)),
                                        QMessageBox::Ok, this);
            box->setAttribute(Qt::WA_DeleteOnClose);
            // open() returns at once, so the content below is still shown while the warning is up.
            // The box deletes itself when closed, or goes with the balloon that owns it.
            box->open();
        }
    }
    BalloonInfo::setText(content);
}

void ToolTip::setText(const xercesc::DOMElement* element)
{
    applySettings(ToolTipMarkup::ReadSettings(element));
}

void ToolTip::applySettings(const ToolTipMarkup::Settings& settings)
{
    m_settings = settings;
    setForceWebView(settings.forceWebView);
    setCornerRadius(settings.radius);
    setOpacity(settings.opacity);
    // The style sheet is built from getCornerRadius(), so the radius has to be set before this
    // line.
    const QString sheet = ToolTipMarkup::StyleSheet(settings.style, getCornerRadius());
    if (!sheet.isEmpty())
        setStyleSheet(sheet);
}

void ToolTip::setWebPageUrl(const QUrl& url)
{
    loadUrl(url);
}

// Both overloads do nothing here: a click on a link in the label has an effect only in a subclass
// that overrides them.
void ToolTip::onLinkClicked(const QUrl&) {}
void ToolTip::onLinkClicked(const QString&) {}

ToolTip* ToolTip::Show(const QString& text, QWidget* widget, Appearance appearance, const QString& userElement,
                       Origin origin, const QString& model)
{
    ZylApplication* app = ZylApplication::Instance();
    QWidget* parent = widget ? widget : (app ? static_cast<QWidget*>(app->MainWindow()) : nullptr);
    const BalloonInfo::ControlBar bar = appearance == Hover ? NoControlBar : RightControlBar;
    // Created with empty text, so that nothing is loaded before the origin and model are set
    // below. The factory may return null, which is passed on to the caller.
    ToolTip* balloon = app ? app->ToolTipFactory(QString(), bar, parent) : new ToolTip(QString(), bar, parent);
    if (!balloon)
        return nullptr;
    // The balloon is deleted after it closes, so the returned pointer must not be kept beyond that
    // or deleted by the caller.
    balloon->setAttribute(Qt::WA_DeleteOnClose);
    balloon->m_userElement = userElement;
    balloon->m_origin = origin;
    balloon->m_model = model;
    balloon->setText(text);
    if (appearance == Hover) {
        balloon->setCloseOnMouseMoveEnabled(true);
        balloon->setFadeOutDuration(1000);
    }
    QPoint at = QCursor::pos();
    if (widget) {
        // Treats the cursor as a 16 by 16 box in widget coordinates. With the cursor at x 100,
        // right() is 115 and the balloon starts at 116. In a widget 300 wide, a balloon of 200
        // doesn't fit in the remaining 184, so x becomes 100 - 200 = -100 and is then raised to 0.
        // The vertical placement works the same way.
        const QRect cursor(widget->mapFromGlobal(at), QSize(16, 16));
        int x = cursor.right() + 1;
        int y = cursor.bottom() + 1;
        if (widget->width() - (cursor.right() + 1) < balloon->width())
            x = cursor.left() - balloon->width();
        if (x < 0)
            x = 0;
        if (balloon->height() + cursor.bottom() + 1 > widget->height())
            y = cursor.top() - balloon->height();
        if (y < 0)
            y = 0;
        at = widget->mapToGlobal(QPoint(x, y));
    }
    balloon->move(at);
    // Window modality must be set before show() to take effect. Show still returns at once rather
    // than waiting for the balloon to close.
    if (appearance == Modal)
        balloon->setWindowModality(Qt::WindowModal);
    balloon->show();
    return balloon;
}

void ToolTip::Show(const FeatureKey& feature, Appearance appearance)
{
    ZylApplication* app = ZylApplication::Instance();
    ShowOver(app ? static_cast<QWidget*>(app->ActiveDocumentView()) : nullptr, feature, appearance);
}

void ToolTip::ShowOver(QWidget* view, const FeatureKey& feature, Appearance appearance)
{
    PinnedTable& table = PinnedBalloons();
    // The earlier balloon is closed before the text is looked up, so it goes away even when the
    // feature no longer has a definition. The lock ends with this block, before Show creates a new
    // balloon.
    if (appearance == Pinned) {
        std::lock_guard<std::mutex> lock(table.mutex);
        auto entry = table.balloons.find(feature);
        // Closing only schedules the deletion: the destructor runs later,
        // outside the lock.
        if (entry != table.balloons.end() && entry->second)
            entry->second->close();
    }
    QString userElement;
    Origin origin = Origin::ImportedData;
    const QString text = GetToolTip(feature, &userElement, &origin);
    if (text.isEmpty())
        return;
    const std::shared_ptr<ModelCity>& city = ModelCity::GetActiveCity();
    ToolTip* balloon = Show(text, view, appearance, userElement, origin, city ? city->GetCityUri() : QString());
    if (!balloon)
        return;
    // Must come before the balloon is recorded: the destructor finds its entry through m_feature,
    // and with another key the table would keep a dangling pointer.
    balloon->setFeatureId(feature);
    if (appearance == Pinned) {
        std::lock_guard<std::mutex> lock(table.mutex);
        // Overwrites the entry of the balloon closed above, which may still be there because its
        // deletion is pending.
        table.balloons[feature] = balloon;
    }
}

void ToolTip::InstallNavigationHook()
{
    NavToolBase::ShowToolTipHook = [](QWidget* view, const std::pair<short, int64_t>& feature, int appearance) {
        // The hook passes a plain int; whatever is not Pinned, Modal included, is shown as Hover.
        ShowOver(view, feature, appearance == Pinned ? Pinned : Hover);
    };
}

ToolTip* ToolTip::PinnedToolTip(const FeatureKey& feature)
{
    PinnedTable& table = PinnedBalloons();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto entry = table.balloons.find(feature);
    // A balloon that was closed but not yet destroyed is still found here, and PinnedCount still
    // counts it.
    return entry == table.balloons.end() ? nullptr : entry->second;
}

int ToolTip::PinnedCount()
{
    PinnedTable& table = PinnedBalloons();
    std::lock_guard<std::mutex> lock(table.mutex);
    return static_cast<int>(table.balloons.size());
}

QString ToolTip::GetToolTip(const FeatureKey& feature, QString* userElement, Origin* origin)
{
    // Outputs are reset before the first return, so a caller that passes its own members, as
    // refresh does, never keeps values from an earlier call.
    if (userElement)
        userElement->clear();
    if (origin)
        *origin = Origin::ImportedData;
    if (feature.first < 0)
        return QString();
    FeatureValues row;
    if (!row.read(feature))
        return QString();

    // The row's values as the placeholders show them: lengths in the
    // program's unit.
    ZylApplication* app = ZylApplication::Instance();
    const Unit unit = app ? app->GetLengthUnit() : Meters;
    const SchemaInfo& schema = row.db->GetSchemaInfo();
    std::map<QString, QString> values;
    for (const auto& [name, value] : row.values) {
        QString text = QString::fromStdWString(value);
        // Only length columns holding a non-zero number are converted; other text, and a zero,
        // stay exactly as read.
        if (unit != Meters && schema.isUnitOfLength(name)) {
            bool isNumber = false;
            const double metres = text.toDouble(&isNumber);
            if (isNumber && metres != 0)
                text = QString::fromStdWString(StringUtils::Double2String(UnitConverter::MetersToUnit(unit, metres)));
        }
        values[QString::fromStdWString(name)] = text;
    }

    QString definition;
    auto own = values.find(QString::fromWCharArray(CityObject::_ToolTip()));
    // The first non-empty definition wins: the feature's own column, then its data source, then
    // its class. Only the class branch can set userElement or change the origin.
    if (own != values.end())
        definition = own->second;
    if (definition.isEmpty())
        definition = QString::fromStdWString(row.dataSourceText(&DataSource::getToolTip));
    if (definition.isEmpty()) {
        definition = ClassDefinition(QString::fromStdWString(row.className));
        const ToolTipMarkup::ElementSpan span = ToolTipMarkup::FindElement(definition);
        if (userElement && span.found())
            *userElement = definition.mid(span.start, span.length);
        // A web address is the model's when the definition writes it
        // itself; one that a value fills in is imported data.
        if (origin && IsWebAddressText(definition))
            *origin = Origin::ModelClass;
    }
    if (definition.isEmpty())
        return QString();
    return ToolTipMarkup::ReplacePlaceholders(definition, [&values](const QString& column, QString& text) {
        auto it = values.find(column);
        // False tells ReplacePlaceholders that the row has no such column; a column with an empty
        // value still counts as found.
        if (it == values.end())
            return false;
        text = it->second;
        return true;
    });
}

void ToolTip::selectFeature()
{
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    const std::shared_ptr<SelectionSet> selection = document ? document->GetSelectionSet() : nullptr;
    if (!selection)
        return;
    selection->clear(-1);
    // Toggling flips the feature's state, so the selection is cleared first to make sure the
    // feature ends up selected.
    selection->toggleFeature(m_feature.first, m_feature.second);
}

void ToolTip::refresh()
{
    // The element and origin are updated before setText, because a page loaded from the new text
    // is judged by the new origin.
    const QString text = GetToolTip(m_feature, &m_userElement, &m_origin);
    setText(text);
}

bool ToolTip::modelScriptsAllowed() const
{
    return m_model.isEmpty() || ModelTrust::Allows(m_model);
}

bool ToolTip::remoteScriptsAllowed(const QUrl&)
{
    // The address itself plays no part; only the recorded origin counts. The return after the
    // switch refuses scripts for a value outside the enum.
    switch (m_origin) {
    case Origin::Given: return true;
    case Origin::ModelClass: return modelScriptsAllowed();
    case Origin::ImportedData: return false;
    }
    return false;
}

} // namespace zyl
