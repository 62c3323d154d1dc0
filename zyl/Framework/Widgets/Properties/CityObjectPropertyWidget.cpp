/*
 * Shows the shared attributes of the selected features in a property browser and writes edits back
 * to the model database. Signals of the active document start a short timer, whose timeout runs
 * setContent; that method throws the old properties away, intersects the columns of the selected
 * classes and reads the rows to find equal values. Edits stay in the property manager until
 * executeCommitAndUpdate collects the modified ones and writes them as one undoable edit. A
 * rebuild discards pending edits, so each path that leaves a selection has to commit first.
 */
#include "Widgets/Properties/CityObjectPropertyWidget.h"
#include "Utils/DialogRunner.h"

#include "Commands/FeatureEditCommand.h"
#include "Model/ModelCity.h"
#include "Utils/SelectionSet.h"
#include "Utils/VexaConversion.h"
#include "Widgets/LengthUnitComboBox.h"
#include "Widgets/Properties/VexaEditorFactory.h"
#include "Widgets/Properties/VexaPropertyManager.h"
#include "ZylApplication.h"
#include "ZylDocument.h"

#include "CityDatabase.h"
#include "CityObject.h"
#include "ClassType.h"
#include "ColumnDef.h"
#include "Enumerators.h"
#include "Log.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "VexaFilterBuilders.h"
#include "VexaFilter.h"
#include "VexaPtr.h"
#include "wexception.h"

#include "QtBrowserItem.h"
#include "QtGroupPropertyManager.h"
#include "QtTreePropertyBrowser.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <vector>

namespace zyl {

namespace {

// Looks the text up in the form's translation context, which differs from the class context that
// tr() uses; text moved from one to the other loses its translation.
QString FormTr(const char* text)
{
    return QCoreApplication::translate("CityObjectPropertyDialogClass", text);
}

// Returns a new item on each call because the layout it is added to takes ownership and deletes
// it.
QSpacerItem* Spacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// The classes of the selection, ascending, without the markups (they have
// no attributes of their own to edit).
std::vector<short> EditedClasses(const SelectionSet& selection, const Database& db)
{
    std::vector<short> used;
    EnumerateIntoPushBackContainer<short, std::vector<short>> sink(used);
    selection.getUsedClassIDs(sink);
    std::vector<short> classes;
    for (const short id : used)
        if (db.GetClassType(db.GetDBClassName(id)) != ClassTypeMarkups)
            classes.push_back(id);
    return classes;
}

} // namespace

// The widgets, managers and factory here are owned by their Qt parent, the panel, and not by this
// struct. The struct is destroyed before the QWidget base deletes those children, so no slot of
// the panel may run from them at that stage.
struct CityObjectPropertyWidget::Private {
    bool browserPlaced = false;
    QPointer<ZylDocument> document;
    QTimer contentTimer;
    VexaPropertyManager* manager = nullptr;
    VexaEditorFactory* factory = nullptr;
    QtGroupPropertyManager* groups = nullptr;
    QtTreePropertyBrowser* browser = nullptr;
    // The form "CityObjectPropertyDialogClass".
    QLabel* nameLabel = nullptr;
    QPushButton* showInGoogleMaps = nullptr;
    LengthUnitComboBox* lengthUnit = nullptr;
    QCheckBox* autoUpdate = nullptr;
    QPushButton* update = nullptr;
    QVBoxLayout* centralVLayout = nullptr;
    // The model database whose schema the properties' columns belong to:
    // held while they are shown.
    std::shared_ptr<Database> database;
    QMap<QString, QtProperty*> columnProperties;
    // The panel's own edit runs: the model's change notice need not reload
    // what the panel shows already.
    bool committing = false;
};

CityObjectPropertyWidget::CityObjectPropertyWidget(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>())
{
    // The form.
    setObjectName(QStringLiteral("CityObjectPropertyDialogClass"));
    resize(359, 602);
    setWindowTitle(FormTr("Properties"));
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(11, 11, 11, 11);

    auto* horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(6);
    d->nameLabel = new QLabel(this);
    d->nameLabel->setObjectName(QStringLiteral("nameLabel"));
    QFont bold = d->nameLabel->font();
    bold.setBold(true);
    bold.setWeight(75);
    d->nameLabel->setFont(bold);
    d->nameLabel->setMaximumHeight(16);
    d->nameLabel->setText(FormTr("TextLabel"));
    horizontalLayout_2->addWidget(d->nameLabel);
    horizontalLayout_2->addItem(Spacer());
    d->showInGoogleMaps = new QPushButton(FormTr("Show in GMaps"), this);
    d->showInGoogleMaps->setObjectName(QStringLiteral("showInGoogleMaps"));
    horizontalLayout_2->addWidget(d->showInGoogleMaps);
    verticalLayout->addLayout(horizontalLayout_2);

    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(6);
    auto* label = new QLabel(FormTr("Unit of Measure:"), this);
    label->setObjectName(QStringLiteral("label"));
    horizontalLayout->addWidget(label);
    d->lengthUnit = new LengthUnitComboBox(this);
    d->lengthUnit->setObjectName(QStringLiteral("lengthUnit"));
    horizontalLayout->addWidget(d->lengthUnit);
    horizontalLayout->addItem(Spacer());
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    horizontalLayout->addWidget(line);
    horizontalLayout->addItem(Spacer());
    d->autoUpdate = new QCheckBox(FormTr("Auto Update"), this);
    d->autoUpdate->setObjectName(QStringLiteral("autoUpdate"));
    d->autoUpdate->setChecked(false);
    horizontalLayout->addWidget(d->autoUpdate);
    d->update = new QPushButton(FormTr("Update"), this);
    d->update->setObjectName(QStringLiteral("update"));
    d->update->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    d->update->setCheckable(false);
    horizontalLayout->addWidget(d->update);
    verticalLayout->addLayout(horizontalLayout);

    d->centralVLayout = new QVBoxLayout();
    d->centralVLayout->setObjectName(QStringLiteral("centralVLayout"));
    d->centralVLayout->setSpacing(6);
    verticalLayout->addLayout(d->centralVLayout);

    // The panel's own wiring.
    connect(d->lengthUnit, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CityObjectPropertyWidget::changeLengthUnit);
    connect(d->update, &QPushButton::clicked, this, &CityObjectPropertyWidget::executeCommitAndUpdate);
    connect(d->autoUpdate, &QCheckBox::stateChanged, this, &CityObjectPropertyWidget::autoUpdateStateChanged);
    connect(d->showInGoogleMaps, &QPushButton::clicked, this, &CityObjectPropertyWidget::showInGoogleMaps);
    // The web map stays out of the panel.
    d->showInGoogleMaps->hide();

    d->manager = new VexaPropertyManager(this);
    d->groups = new QtGroupPropertyManager(this);
    // The unit box was connected before the manager existed and the connection reports later
    // changes only, so the starting unit is handed over here. changeLengthUnit dereferences the
    // manager, hence nothing above this point may change the box's index.
    changeLengthUnit();

    d->browser = new QtTreePropertyBrowser(this);
    d->browser->setObjectName(QStringLiteral("propertyBrowser"));
    d->browser->setResizeMode(QtTreePropertyBrowser::Interactive);
    d->browser->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(d->browser, &QWidget::customContextMenuRequested, this, &CityObjectPropertyWidget::onContextMenuRequested);

    m_menu = new QMenu(this);
    m_clear = m_menu->addAction(tr("Clear"), this, &CityObjectPropertyWidget::onClearItem);
    m_reset = m_menu->addAction(tr("Reset"), this, &CityObjectPropertyWidget::onResetItem);
    m_selectEqual = m_menu->addAction(tr("Select equal"), this, &CityObjectPropertyWidget::onSelectEqual);
    connect(m_menu, &QMenu::aboutToShow, this, &CityObjectPropertyWidget::onAboutToShowContextMenu);

    d->factory = new VexaEditorFactory(this);
    connect(d->factory, &VexaEditorFactory::editingFinished, this, &CityObjectPropertyWidget::commitAndUpdate);
    // Only the attribute manager gets an editor factory; the category rows belong to the group
    // manager and therefore open no editor.
    d->browser->setFactoryForManager(d->manager,
                                     static_cast<QtAbstractEditorFactory<VexaPropertyManager>*>(d->factory));

    d->browser->setPropertiesWithoutValueMarked(true);
    d->browser->setRootIsDecorated(false);
    if (!d->browserPlaced) {
        d->centralVLayout->addWidget(d->browser);
        d->browserPlaced = true;
    }

    d->contentTimer.setSingleShot(true);
    d->contentTimer.setInterval(50);
    connect(&d->contentTimer, &QTimer::timeout, this, &CityObjectPropertyWidget::setContent);

    if (ZylApplication* app = ZylApplication::Instance()) {
        connect(app, &ZylApplication::DocumentActivated, this, &CityObjectPropertyWidget::documentActivated);
        documentActivated(app->ActiveDocument());
    } else {
        setContent();
    }
}

// The order matters: first the timer and the editor signal are cut off, then the browser goes, and
// last the properties it was showing. Deleting the browser closes open editors, which could
// otherwise start a commit in a half-destroyed panel.
CityObjectPropertyWidget::~CityObjectPropertyWidget()
{
    d->contentTimer.stop();
    // Editors closing now commit nothing.
    disconnect(d->factory, nullptr, this, nullptr);
    // The browser goes before the managers it shows.
    delete d->browser;
    d->browser = nullptr;
    d->manager->clear();
}

VexaPropertyManager* CityObjectPropertyWidget::propertyManager() const
{
    return d->manager;
}

VexaEditorFactory* CityObjectPropertyWidget::editorFactory() const
{
    return d->factory;
}

QtTreePropertyBrowser* CityObjectPropertyWidget::browser() const
{
    return d->browser;
}

ZylDocument* CityObjectPropertyWidget::document() const
{
    return d->document;
}

QString CityObjectPropertyWidget::caption() const
{
    return d->nameLabel->text();
}

QtProperty* CityObjectPropertyWidget::columnProperty(const QString& columnName) const
{
    return d->columnProperties.value(columnName);
}

void CityObjectPropertyWidget::selectionChanged()
{
    // Starting a running timer begins its interval anew, so calls at 0, 30 and 45 ms lead to a
    // single setContent at 95 ms.
    d->contentTimer.start();
}

void CityObjectPropertyWidget::documentActivated(ZylDocument* document)
{
    // A repeated activation of the same document must stop here, otherwise its signals would be
    // connected twice and pending edits would be dropped by the rebuild.
    if (document == d->document)
        return;
    // The QPointer turns null once the document is destroyed; then there is nothing left to commit
    // to or disconnect from.
    if (ZylDocument* previous = d->document) {
        // Pending edits belong to the document they were typed for, and its
        // listeners are told of them before the panel lets it go.
        if (d->autoUpdate->isChecked())
            executeCommitAndUpdate();
        disconnect(previous, &ZylDocument::SelectionWillChange, this, &CityObjectPropertyWidget::selectionWillChange);
        disconnect(previous, &ZylDocument::SelectionChanged, this, &CityObjectPropertyWidget::selectionChanged);
        // The Modified slot is a lambda and cannot be named, so all Modified connections from that
        // document to the panel are removed.
        disconnect(previous, &ZylDocument::Modified, this, nullptr);
    }
    // executeCommitAndUpdate takes its target from this pointer, so the assignment has to follow
    // the commit above; earlier, the edits would go to the new document's selection.
    d->document = document;
    d->contentTimer.stop();
    // Runs at once and not through the timer, so no properties of the previous document stay
    // visible. With a null document it leaves the empty panel.
    setContent();
    if (!document)
        return;
    // The direct connection runs the slot inside the emission. A queued one would arrive later,
    // when the selection may already be the new one, and the pending edits would be written to the
    // wrong features.
    connect(document, &ZylDocument::SelectionWillChange, this, &CityObjectPropertyWidget::selectionWillChange,
            Qt::DirectConnection);
    connect(document, &ZylDocument::SelectionChanged, this, &CityObjectPropertyWidget::selectionChanged,
            Qt::DirectConnection);
    // An undo or redo, or another panel's or tool's edit: the values shown
    // are read again. (The edit announces itself to the document.)
    connect(document, &ZylDocument::Modified, this, [this] {
        if (!d->committing)
            selectionChanged();
    });
}

void CityObjectPropertyWidget::selectionWillChange()
{
    // A waiting rebuild would read the selection that is about to go, and would drop the pending
    // edits before they are written. selectionChanged starts the timer again afterwards.
    d->contentTimer.stop();
    if (d->autoUpdate->isChecked())
        executeCommitAndUpdate();
}

// Rebuilds everything from nothing: it empties the panel, creates one property per common column,
// reads all selected rows to find the shared values, and then places the properties in category
// groups. Each early return leaves the panel empty with the caption "No Selection".
void CityObjectPropertyWidget::setContent()
{
    // The browser lets go of the properties before their managers delete them, and the name map is
    // emptied along with them because it holds plain pointers to the same objects.
    d->browser->clear();
    d->columnProperties.clear();
    d->manager->clear();
    d->groups->clear();
    d->manager->setClassName(nullptr);
    d->nameLabel->setText(tr("No Selection"));
    d->browser->setResizeMode(QtTreePropertyBrowser::ResizeToContents);
    // Restores the user's control over the column widths when the method is left by whichever
    // return; ResizeToContents applies only while the rows are being filled in.
    struct Interactive {
        QtTreePropertyBrowser* browser;
        ~Interactive() { browser->setResizeMode(QtTreePropertyBrowser::Interactive); }
    } interactive{d->browser};

    ZylDocument* document = d->document;
    const std::shared_ptr<ModelCity> model = document ? document->City() : nullptr;
    const std::shared_ptr<SelectionSet> selection = document ? document->GetSelectionSet() : nullptr;
    const std::shared_ptr<Database> db = model ? model->Db() : nullptr;
    if (!selection || !db || selection->queryIsEmpty(-1)) {
        d->database.reset();
        return;
    }
    // This may release the previous database, which is possible only because the properties
    // pointing to its columns were cleared above.
    d->database = db;
    const vexa::DatabaseDef& schema = db->Schema();
    const SchemaInfo& info = db->GetSchemaInfo();

    const std::vector<short> classes = EditedClasses(*selection, *db);
    std::vector<const vexa::TableDef*> tables;
    // The class id doubles as the index into the schema's tables, so ids outside 0 to Count() - 1
    // are skipped.
    for (const short id : classes)
        if (id >= 0 && id < schema.Count())
            tables.push_back(&schema[id]);
    std::vector<const vexa::ColumnDef*> common;
    // One column definition from here stands for the attribute in all selected classes: it is the
    // key in the value map below and is used to read the rows of each class.
    VexaPropertyIntersection(common, tables);

    // The properties, by ascending priority; one of equal priority goes
    // before those already there.
    struct Shown {
        QtProperty* property;
        const vexa::ColumnDef* column;
        QString category;
        long long priority;
    };
    std::vector<Shown> ordered;
    for (const vexa::ColumnDef* column : common) {
        if (column->Type() == vexa::ColumnDef::Geometry)
            continue;
        const std::wstring name = column->Name();
        QtProperty* property = d->manager->addColumnProperty(QString::fromStdWString(info.displayName(name)), column,
                                                             info.isUnitOfLength(name));
        const Shown shown{property, column, QString::fromStdWString(info.category(name)), info.priority(name)};
        // Inserts before the first entry whose priority is not lower. Columns A, B and C arriving
        // with priorities 5, 3 and 5 end up as B, C, A: B goes before A, then C stops at A because
        // 5 >= 5.
        auto at =
            std::find_if(ordered.begin(), ordered.end(), [&](const Shown& s) { return s.priority >= shown.priority; });
        ordered.insert(at, shown);
        d->columnProperties.insert(QString::fromStdWString(name), property);
    }

    // The values: the first feature read sets them, every further one drops
    // those it differs in.
    std::map<const vexa::ColumnDef*, QVariant> values;
    bool first = true;
    int64_t features = 0;
    int classesRead = 0;
    short classRead = -1;
    for (const short id : classes) {
        CityObject object(db, db->GetDBClassName(id));
        VexaPtr<VexaFilter> filter(selection->getFilter(id, true));
        if (!object.isValid() || !filter)
            continue;
        bool delivered = false;
        object.querySequential(filter.get(), nullptr, true);
        while (object.readNext()) {
            delivered = true;
            ++features;
            if (first) {
                for (const Shown& s : ordered)
                    values[s.column] = vexa2qtRowValue(object, *s.column);
                first = false;
                continue;
            }
            // Only the first feature fills the map, so an erased column never comes back. With
            // heights 10, 10 and 12 the entry survives the second row and is erased at the third;
            // once the map is empty, further rows are merely counted.
            for (auto it = values.begin(); it != values.end();) {
                const QVariant here = vexa2qtRowValue(object, *it->first);
                // Nulls are compared separately: two nulls are equal, while a null and a value
                // differ. Comparing the variants alone could take a null number for 0.
                const bool same = here.isNull() == it->second.isNull() && (here.isNull() || here == it->second);
                // erase returns the iterator after the removed entry; the removed one must not be
                // advanced.
                it = same ? std::next(it) : values.erase(it);
            }
        }
        object.endQuery();
        // A class counts only if it delivered a row. When one selected class yields 3 rows and
        // another none, the caption names the first class with "(3)" and not "Multiple Classes".
        // classRead holds the last such class and is used only when there is exactly one.
        if (delivered) {
            ++classesRead;
            classRead = id;
        }
    }

    if (features == 0) {
        // Only markups, or features that are gone.
        d->columnProperties.clear();
        // The properties exist already but were not yet added to the browser, so clearing the
        // manager is enough to remove them.
        d->manager->clear();
        d->database.reset();
        return;
    }
    if (classesRead == 1) {
        const std::wstring className = db->GetDBClassName(classRead);
        d->manager->setClassName(className.c_str());
        d->nameLabel->setText(
            QStringLiteral("%1 (%2)").arg(QString::fromStdWString(info.displayName(className))).arg(features));
    } else {
        // The null class name also switches off "Select equal" in the context menu, which needs a
        // single class.
        d->manager->setClassName(nullptr);
        d->nameLabel->setText(tr("Multiple Classes (%1)").arg(features));
    }
    for (const Shown& s : ordered) {
        // A column missing from the map differs between features; its property is still shown, but
        // gets no initial value.
        auto it = values.find(s.column);
        if (it != values.end())
            d->manager->setInitialValue(s.property, it->second);
    }

    // Groups appear in the order of their first property, that is, by their lowest priority.
    // Priorities 1 "Roof", 2 "Wall" and 3 "Roof" give the group Roof with the first and third
    // property, then Wall.
    QMap<QString, QtProperty*> groups;
    for (const Shown& s : ordered) {
        QtProperty* group = groups.value(s.category);
        if (!group) {
            group = d->groups->addProperty(s.category);
            groups.insert(s.category, group);
            d->browser->addProperty(group);
        }
        group->addSubProperty(s.property);
    }
}

// Collects the modified properties, writes them with one update per class through the selection's
// filter, and on success makes the written values the new initial ones. Slots call it freely on
// hiding, closing or a selection change, because without modified properties it returns before an
// edit is started.
void CityObjectPropertyWidget::executeCommitAndUpdate()
{
    QList<QtProperty*> modified;
    for (QtProperty* property : d->manager->properties())
        if (d->manager->isModified(property))
            modified.append(property);
    ZylDocument* document = d->document;
    const std::shared_ptr<ModelCity> model = document ? document->City() : nullptr;
    const std::shared_ptr<SelectionSet> selection = document ? document->GetSelectionSet() : nullptr;
    const std::shared_ptr<Database> db = model ? model->Db() : nullptr;
    if (modified.isEmpty() || !selection || !db)
        return;
    const std::vector<short> classes = EditedClasses(*selection, *db);
    // The edit tells the document what it wrote.
    const auto change = [&](FeatureEditCommand::Rows& rows) {
        for (const short id : classes) {
            CityObject object(db, db->GetDBClassName(id));
            VexaPtr<VexaFilter> filter(selection->getFilter(id, true));
            if (!object.isValid() || !filter)
                continue;
            std::vector<int64_t> ids;
            if (const std::shared_ptr<api::FeatureSet> set = selection->getFeatureSet(id, false)) {
                EnumerateIntoPushBackContainer<int64_t, std::vector<int64_t>> sink(ids);
                set->queryFeatureIDs(sink, -1);
            }
            // The ids are reported before the update below, while the rows still hold their old
            // values.
            for (const int64_t featureId : ids)
                rows.Touch(id, featureId);
            // Only modified attributes are put into the row. An attribute that differs between the
            // features and was not edited thus keeps each feature's own value.
            for (QtProperty* property : modified)
                if (const vexa::ColumnDef* column = d->manager->column(property))
                    qt2vexaRowValue(object, *column, d->manager->value(property, false));
            // A negative result is treated as failure, zero is not. The exception leaves the loop,
            // so the remaining classes are not attempted.
            if (object.update(filter.get()) < 0)
                throw wexception(L"the attributes of " + db->GetDBClassName(id) + L" could not be written");
        }
        return true;
    };
    // The label of the edit: one modified property "Height" gives "Change Height", two or more
    // give the general text.
    const QString description =
        modified.size() == 1 ? tr("Change %1").arg(modified.first()->propertyName()) : tr("Change Properties");
    d->committing = true;
    const bool ok = FeatureEditCommand::Run(model, document, description, change);
    d->committing = false;
    // After a failure the initial values are left alone, so the properties remain modified and the
    // next commit tries them again.
    if (!ok) {
        ZYL_LOG_WARN(L"Properties: the attributes of the selection could not be written.");
        return;
    }
    // Since the change notice was ignored during the edit, no rebuild follows; this step gives the
    // properties the state that a reload would have given them, so they are not written again.
    for (QtProperty* property : modified)
        d->manager->setInitialValue(property, d->manager->value(property, false));
}

void CityObjectPropertyWidget::commitAndUpdate()
{
    if (d->autoUpdate->isChecked())
        executeCommitAndUpdate();
}

void CityObjectPropertyWidget::autoUpdateStateChanged(int state)
{
    // With Auto Update on, the button has nothing to do and is disabled. Edits made while it was
    // off are written as soon as it is switched on.
    d->update->setEnabled(state == Qt::Unchecked);
    if (state == Qt::Checked)
        executeCommitAndUpdate();
}

// Takes the centre of the selection's extent in longitude and latitude and opens it in the
// external browser. The model's coordinates are reprojected corner by corner before the centre is
// formed.
void CityObjectPropertyWidget::showInGoogleMaps()
{
    ZylDocument* document = d->document;
    const std::shared_ptr<ModelCity> model = document ? document->City() : nullptr;
    const std::shared_ptr<SelectionSet> selection = document ? document->GetSelectionSet() : nullptr;
    if (!model || !selection || !model->Db())
        return;
    BBox<2, double> box = selection->queryExtent(-1);
    // A maximum below the minimum marks an extent without content, for which there is no place to
    // show.
    if (box.max.x < box.min.x || box.max.y < box.min.y)
        return;
    const std::shared_ptr<SRSCoordSys> target = SRSCoordSys::Create(L"LL84");
    const std::shared_ptr<SRSTransform> transform = SRSTransform::Create(model->Db()->GetCoordinateSystem(), target);
    const QString title = tr("Show in GoogleMaps");
    if (transform) {
        const bool ok = transform->Transform(box.min.x, box.min.y) && transform->Transform(box.max.x, box.max.y);
        if (!ok)
            box = BBox<2, double>();
    }
    if (box.max.x < box.min.x || box.max.y < box.min.y) {
        zyl::DialogRunner::Warning(this, title, tr("The reprojection of the location to WGS84 failed."),
                                   QMessageBox::Close);
        return;
    }
    // The midpoint of the two corners: 11.0 and 11.5 give 5.5 + 5.75 = 11.25.
    const double longitude = 0.5 * box.min.x + 0.5 * box.max.x;
    const double latitude = 0.5 * box.min.y + 0.5 * box.max.y;
    ZylApplication* app = ZylApplication::Instance();
    QSettings* settings = app ? app->UserSettings() : nullptr;
    // The user's setting replaces the default address. The query is appended without a separator,
    // so a configured address has to end where parameters can follow, as the default does with
    // "?".
    const QString service =
        settings
            ? settings->value(QStringLiteral("WebMapServiceAddress"), QStringLiteral("https://maps.google.com/maps?"))
                  .toString()
            : QStringLiteral("https://maps.google.com/maps?");
    // The placeholders are swapped on purpose: longitude fills %1 and latitude %2, so longitude
    // 11.25 and latitude 48.5 give "q=48.5+11.25", latitude first.
    const QString query = QStringLiteral("geocode=&q=%2+%1&t=h").arg(longitude, 0, 'g').arg(latitude, 0, 'g');
    if (!QDesktopServices::openUrl(QUrl(service + query)))
        zyl::DialogRunner::Warning(this, title, tr("Opening of the GoogleMaps page in an external web-browser failed."),
                                   QMessageBox::Close);
}

void CityObjectPropertyWidget::changeLengthUnit()
{
    d->manager->setUnit(d->lengthUnit->currentLengthUnit());
}

QtProperty* CityObjectPropertyWidget::currentEditableProperty() const
{
    QtBrowserItem* item = d->browser->currentItem();
    QtProperty* property = item ? item->property() : nullptr;
    // The manager test rules out the category rows, which belong to the group manager; callers
    // pass the result straight to the attribute manager.
    if (!property || !property->hasValue() || !property->isEnabled() || property->propertyManager() != d->manager)
        return nullptr;
    return property;
}

void CityObjectPropertyWidget::onContextMenuRequested(const QPoint& position)
{
    // The menu acts on the browser's current item; the position only decides where it pops up.
    QtProperty* property = currentEditableProperty();
    if (!property)
        return;
    // Equal features can be looked for only with one common value and one class, and the class
    // name is null when several classes are shown.
    m_selectEqual->setEnabled(!property->hasVariousValues() && d->manager->className() != nullptr);
    m_menu->popup(d->browser->mapToGlobal(position));
}

void CityObjectPropertyWidget::onAboutToShowContextMenu()
{
    QtProperty* property = currentEditableProperty();
    if (!property)
        return;
    m_reset->setEnabled(d->manager->isModified(property));
    const QVariant value = d->manager->value(property, false);
    // Clear is disabled only for a value that is already null. An invalid QVariant reports
    // isNull() as true as well, so isValid() is needed to keep Clear available for it.
    m_clear->setEnabled(!(value.isValid() && value.isNull()));
}

void CityObjectPropertyWidget::onClearItem()
{
    if (QtProperty* property = currentEditableProperty()) {
        d->manager->clearValue(property);
        // Clearing from the menu involves no editor and hence no editingFinished signal, so the
        // commit for Auto Update is requested here.
        commitAndUpdate();
    }
}

void CityObjectPropertyWidget::onResetItem()
{
    if (QtProperty* property = currentEditableProperty())
        d->manager->resetValue(property);
}

void CityObjectPropertyWidget::onSelectEqual()
{
    if (QtProperty* property = currentEditableProperty())
        d->manager->selectEqual(property);
}

void CityObjectPropertyWidget::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (d->autoUpdate->isChecked())
        executeCommitAndUpdate();
}

// Closing a visible panel normally brings a hide event after the close event; the second commit
// then finds nothing modified and returns.
void CityObjectPropertyWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (d->autoUpdate->isChecked())
        executeCommitAndUpdate();
}

} // namespace zyl
