/*
 * Turns a drag of styles over a 3D view into one edit of the features' manual style. Enter, move
 * and drop each parse the drag data again through StylesOf; move and drop then run DropTargets on
 * the pixel under the cursor, and the drop hands its result to ApplyStyles. StyleFor is the shared
 * test: DropTargets asks it which classes qualify, ApplyStyles asks it again for the style each
 * feature gets, so both follow the same rule. Nothing is remembered between events, which lets one
 * handler serve several views.
 */
#include "StyleDropHandler.h"

#include "SmartCityUIWrapperImpl.h"

#include "Commands/FeatureEditCommand.h"
#include "Content/ContentModel.h"
#include "Model/ModelCity.h"
#include "Stylization/StyleMimeData.h"
#include "Utils/SelectionSet.h"
#include "ZylDocument.h"
#include "ZylView.h"

#include "CatalogueManager.h"
#include "CityDatabase.h"
#include "CityFeature.h"
#include "ClassType.h"
#include "GrafoGraphicsContext.h"
#include "IContentManager.h"
#include "Log.h"
#include "wexception.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <map>

namespace SmartCityUI {

namespace {

using SmartCity::APIStyles::CatalogueType;

// The view behind the widget, or null unless it has a document, a city and a graphics context. The
// code behind the drag events dereferences all three without further tests, so this check has to
// come first.
zyl::ZylView* DocumentView(QWidget* widget)
{
    auto* view = qobject_cast<zyl::ZylView*>(widget);
    return view && view->Document() && view->Document()->City() && view->GetGC() ? view : nullptr;
}

// The feature at the pixel, with its class type; an invalid object when
// none is there.
zyl::ObjectInfo FeatureAt(zyl::ZylView& view, const QPoint& pixel)
{
    zyl::ObjectInfo picked;
    // A hit needs both a successful pick and a valid object; callers then have to test valid()
    // alone.
    if (!view.GetGC()->getIDAtPixel(zyl::Vec<2, int>(pixel.x(), pixel.y()), picked, true) || !picked.valid())
        return zyl::ObjectInfo();
    return picked;
}

// Goes from class id to class name to class type, because the catalogue types are looked up by
// class type while picks and selections carry class ids.
int ClassTypeOf(const zyl::Database& db, short classId)
{
    return db.GetClassType(db.GetDBClassName(classId));
}

} // namespace

StyleDropHandler::StyleDropHandler() = default;

StyleDropHandler::~StyleDropHandler() = default;

std::vector<StyleDropHandler::DraggedStyle> StyleDropHandler::StylesOf(const QMimeData* data)
{
    std::vector<DraggedStyle> styles;
    if (!data)
        return styles;
    // Data of the style model is decided here for good: when it does not resolve, the list stays
    // empty and the content ids are not tried.
    if (const auto* style = qobject_cast<const zyl::StyleMimeData*>(data)) {
        if (style->resolve())
            styles.push_back({style->styleType(), QString::fromStdWString(style->referenceId())});
        return styles;
    }
    if (!data->hasFormat(zyl::ContentModel::ContentIdMimeType))
        return styles;
    // Content ids of the palette: "<type name>:<catalogue id>:<style id>";
    // the last two parts are the style's reference id.
    const QStringList ids =
        QString::fromUtf8(data->data(zyl::ContentModel::ContentIdMimeType)).split(QLatin1Char('\n'));
    for (const QString& id : ids) {
        std::vector<std::wstring> parts;
        zyl::IContentManager::Decode(id.toStdWString(), parts);
        // Fewer than three parts cannot hold a type name and a reference id, so the entry is
        // skipped and the rest are still read. Counting from the end makes a longer id work too:
        // the parts a, b, c, d give c and d as the reference.
        if (parts.size() < 3)
            continue;
        const std::wstring refId = parts[parts.size() - 2] + zyl::IContentManager::Separator + parts[parts.size() - 1];
        // The type name in the id is not translated into a catalogue type; NoCatalogue leaves it
        // to StyleFor to try each type of the class.
        styles.push_back({SmartCity::APIStyles::NoCatalogue, QString::fromStdWString(refId)});
    }
    return styles;
}

bool StyleDropHandler::StyleFor(const std::vector<DraggedStyle>& styles, int classType, DraggedStyle& applied)
{
    std::vector<CatalogueType> types;
    SmartCityUIWrapperImpl::CatalogueTypes(classType, types);
    const SmartCity::CatalogueManager& catalogues = SmartCity::CatalogueManager::GetInstance();
    // The order of the drag outranks the order of the types: with styles A, B and types T1, T2, an
    // A found in T2 wins over a B found in T1. On failure the output argument is left as it was.
    for (const DraggedStyle& style : styles)
        for (const CatalogueType type : types) {
            if (style.type != SmartCity::APIStyles::NoCatalogue && style.type != type)
                continue;
            if (catalogues.resolveAny(type, style.refId.toStdWString())) {
                // The type stored is the one that resolved, so a style that came in as NoCatalogue
                // leaves with a definite type.
                applied = {type, style.refId};
                return true;
            }
        }
    return false;
}

std::vector<zyl::ObjectInfo> StyleDropHandler::DropTargets(zyl::ZylView& view, const QPoint& pixel,
                                                           const std::vector<DraggedStyle>& styles)
{
    std::vector<zyl::ObjectInfo> targets;
    zyl::ZylDocument* document = view.Document();
    const std::shared_ptr<zyl::Database> db = document ? document->City()->Db() : nullptr;
    // Without a database the hit stays invalid, and the test below returns before the database
    // pointer is dereferenced.
    const zyl::ObjectInfo hit = db ? FeatureAt(view, pixel) : zyl::ObjectInfo();
    DraggedStyle applied;
    if (!hit.valid() || !StyleFor(styles, ClassTypeOf(*db, hit.classID()), applied))
        return targets;
    const std::shared_ptr<zyl::SelectionSet> selection = document->GetSelectionSet();
    // A feature outside the selection is styled alone, and the selection is left out of it.
    if (!selection || !selection->queryContains(hit.classID(), hit.featureID())) {
        targets.push_back(hit);
        return targets;
    }
    // A selected feature: the whole selection takes the style where it can.
    struct Collect : zyl::IEnumerate<std::pair<short, int64_t>> {
        std::vector<std::pair<short, int64_t>> ids;
        bool operator()(const std::pair<short, int64_t>& id) override
        {
            ids.push_back(id);
            return true;
        }
    } collect;
    selection->queryClassFeatureIDs(collect, -1, -1);
    // The verdict per class, so that a selection of 500 features in two classes asks StyleFor
    // twice and not 500 times. This matters because the targets are worked out again on each drag
    // move.
    std::map<short, bool> applies;
    for (const auto& id : collect.ids) {
        auto known = applies.find(id.first);
        if (known == applies.end())
            known = applies.emplace(id.first, StyleFor(styles, ClassTypeOf(*db, id.first), applied)).first;
        if (known->second)
            targets.emplace_back(id.first, id.second);
    }
    return targets;
}

int StyleDropHandler::ApplyStyles(zyl::ZylDocument& document, const std::vector<zyl::ObjectInfo>& features,
                                  const std::vector<DraggedStyle>& styles)
{
    const std::shared_ptr<zyl::ModelCity> model = document.City();
    const std::shared_ptr<zyl::Database> db = model ? model->Db() : nullptr;
    if (!db || features.empty())
        return 0;
    int applied = 0;
    QString shown;
    // The whole change as one function for the edit command. It captures locals by reference, and
    // the count is read after Run returns, so it must run within that call.
    const auto change = [&](zyl::FeatureEditCommand::Rows& rows) {
        // Counting starts from zero inside the function, so a repeated run would not add to an
        // earlier count.
        applied = 0;
        for (const zyl::ObjectInfo& feature : features) {
            DraggedStyle style;
            const std::wstring className = db->GetDBClassName(feature.classID());
            // The style is chosen per feature, so features of different classes may take different
            // styles of the same drag.
            if (!StyleFor(styles, db->GetClassType(className), style))
                continue;
            zyl::CityFeature record(db, className);
            // A class without the manual style column, or a feature that can no longer be read, is
            // passed over; the other features still get their style.
            if (!record.isValid() || !record.hasColumn(zyl::CityFeature::_ManualStyle()) ||
                !record.queryAndRead(feature.featureID()))
                continue;
            // Only a feature that passed every check above is reported to the command, directly
            // before its record is written.
            rows.Touch(feature.classID(), feature.featureID());
            // Unlike the skips above, a refused write ends the loop with an exception, so no later
            // feature is attempted.
            if (!record.setManualStyle(style.refId.toStdWString()) || !record.update())
                throw zyl::wexception(L"feature " + std::to_wstring(feature.featureID()) + L" of " + className +
                                      L" could not take the style");
            shown = style.refId;
            ++applied;
        }
        return true;
    };
    const QString description = QCoreApplication::translate("SmartCityUI", "Apply Style");
    if (!zyl::FeatureEditCommand::Run(model, &document, description, change))
        return 0;
    if (applied > 0)
        ZYL_LOG_INFO(L"The style " << shown.toStdWString() << L" was applied to " << applied << L" feature(s).");
    return applied;
}

bool StyleDropHandler::dragEnterEvent(QWidget* widget, QDragEnterEvent* event)
{
    // Asks only whether the data names styles at all. Whether one fits depends on the feature
    // under the cursor, which changes with each move and is tested there.
    if (!DocumentView(widget) || StylesOf(event->mimeData()).empty())
        return false;
    event->acceptProposedAction();
    return true;
}

void StyleDropHandler::dragMoveEvent(QWidget* widget, QDragMoveEvent* event)
{
    zyl::ZylView* view = DocumentView(widget);
    if (view && !DropTargets(*view, event->pos(), StylesOf(event->mimeData())).empty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void StyleDropHandler::dropEvent(QWidget* widget, QDropEvent* event)
{
    zyl::ZylView* view = DocumentView(widget);
    const std::vector<DraggedStyle> styles = StylesOf(event->mimeData());
    // The targets are worked out again for the drop position and not taken over from the last
    // move.
    const std::vector<zyl::ObjectInfo> targets =
        view ? DropTargets(*view, event->pos(), styles) : std::vector<zyl::ObjectInfo>();
    // A null view gives no targets, so the first condition also protects the dereference of the
    // view in the second. A drop that changed nothing is ignored, not accepted.
    if (targets.empty() || ApplyStyles(*view->Document(), targets, styles) == 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

} // namespace SmartCityUI
