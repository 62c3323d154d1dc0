/*
 * Works out the highlighting colour of objects by laying four sources over each other, and tells
 * the context what to refresh when one of them changes. A change to single objects recomputes
 * their colours and sends them; a wider change sends the layers that generate the class, looked up
 * in a map built from the database's layers. Class -1 is used where a change isn't bound to one
 * class. The setters store the new state before they notify, so colours computed in response
 * already reflect it.
 */
#include "HighlightingManager.h"

#include "CityDatabase.h"
#include "Enumerators.h"
#include "FeatureSet.h"
#include "Layer.h"
#include "Log.h"
#include "SelectionSet.h"
#include "Themings.h"

#include <limits>

namespace zyl {
namespace api {

// The database of a given selection takes precedence over the database argument. The layer map is
// built last because it reads m_database.
HighlightingManager::HighlightingManager(IHighlightingContext* context, const std::shared_ptr<Database>& database,
                                         const std::shared_ptr<SelectionSet>& selection, Color4B selectionColor,
                                         const std::shared_ptr<Themings>& themes)
    : m_context(context)
    , m_database(selection ? selection->getDatabase() : database)
    , m_selection(selection)
    , m_selectionColor(selectionColor)
    , m_themes(themes)
{
    rebuildClassLayers();
}

HighlightingManager::~HighlightingManager() = default;

// Lays overlay over base: base times (1 - alpha) plus the overlay channel, which isn't multiplied
// by its alpha here. Base 200 under an overlay channel of 100 with alpha 128 gives about 0.498 *
// 200 + 100 = 199.6, cut to 199. A fully opaque overlay replaces the base.
Color4B HighlightingManager::CombineColors(Color4B base, Color4B overlay)
{
    if (overlay.a == 255)
        return Color4B(overlay.r, overlay.g, overlay.b, 255);
    const float f = 1.0f - static_cast<float>(overlay.a) * 0.003921569f;
    // An overlay channel above its alpha (not premultiplied, as the default
    // selection colour over a bright colour) can pass 255: it saturates
    // instead of keeping the low 8 bits.
    auto channel = [f](unsigned char b, unsigned char o) -> unsigned char {
        const float v = ((f * (static_cast<float>(b) / 255.0f)) + (static_cast<float>(o) / 255.0f)) * 255.0f;
        const int t = static_cast<int>(v);
        return static_cast<unsigned char>(t > 255 ? 255 : (t < 0 ? 0 : t));
    };
    return Color4B(channel(base.r, overlay.r), channel(base.g, overlay.g), channel(base.b, overlay.b),
                   channel(base.a, overlay.a));
}

void HighlightingManager::rebuildClassLayers()
{
    m_classLayers.clear();
    // Entered before the early returns, so a refresh for class -1 reaches the context even without
    // a database or a valid layer.
    m_classLayers[-1].insert(-1);
    if (!m_database)
        return;
    Layer layer(m_database);
    if (!layer.isValid())
        return;
    layer.querySequential(nullptr, nullptr, true);
    while (layer.readNext()) {
        const int64_t id = layer.getID();
        // A layer is filed under each of its classes: layer 12 with classes 4 and 9 is refreshed
        // when either changes.
        for (int c : layer.getClassIDs())
            m_classLayers[static_cast<short>(c)].insert(id);
    }
    layer.endQuery();
}

// Only swaps the database and the layer map; the context isn't told. setSelectionSet notifies
// after calling this.
void HighlightingManager::setDatabase(const std::shared_ptr<Database>& database)
{
    m_database = database;
    rebuildClassLayers();
}

void HighlightingManager::setSelectionSet(const std::shared_ptr<SelectionSet>& selection)
{
    m_selection = selection;
    // Taking the selection away keeps the current database. The context is notified in both cases,
    // as old selection colours have to vanish too.
    if (m_selection)
        setDatabase(m_selection->getDatabase());
    featuresChanged(-1);
}

void HighlightingManager::setSelectionColor(Color4B color)
{
    if (color == m_selectionColor)
        return;
    m_selectionColor = color;
    // Without a selection the colour is visible nowhere, so storing it is enough.
    if (m_selection)
        featuresChanged(-1);
}

void HighlightingManager::setThemings(const std::shared_ptr<Themings>& themes)
{
    m_themes = themes;
    featuresChanged(-1);
}

void HighlightingManager::setMouseOver(const ColorMap& mouseOver)
{
    if (mouseOver == m_mouseOver)
        return;
    // The old objects are kept because they need a refresh as well: when the mouse goes from A to
    // B, A has to get its colour without the mouse-over and B the one with it.
    ColorMap old;
    old.swap(m_mouseOver);
    m_mouseOver = mouseOver;
    if (!m_context)
        return;
    ColorMap colors;
    for (const auto& entry : m_mouseOver)
        colors[entry.first] = Color4B();
    for (const auto& entry : old)
        colors[entry.first] = Color4B();
    // Must follow the assignment of m_mouseOver, which getColors reads. Each object starts from
    // the default colour and is composed anew from all sources.
    getColors(colors);
    m_context->updateHighlighting(colors);
}

void HighlightingManager::setMouseOver(const ObjectInfo& object, Color4B color)
{
    ColorMap one;
    one[object] = color;
    setMouseOver(one);
}

void HighlightingManager::clearMouseOver()
{
    setMouseOver(ColorMap());
}

void HighlightingManager::addMxHighlighting(short classID, Color4B color)
{
    Color4B& current = m_classColors[classID];
    if (current == color)
        return;
    current = color;
    featuresChanged(classID);
}

void HighlightingManager::addMxHighlighting(short classID, const std::vector<int64_t>& featureIDs, Color4B color)
{
    for (int64_t id : featureIDs)
        m_objectColors[ObjectInfo(classID, id)] = color;
    // One refresh after all ids are stored, instead of one per object.
    featuresChanged(classID);
}

void HighlightingManager::removeMxHighlighting(short classID)
{
    // Nothing was erased, so no colour has changed and the refresh is spared.
    if (m_classColors.erase(classID) == 0)
        return;
    featuresChanged(classID);
}

void HighlightingManager::removeMxHighlighting(short classID, const std::vector<int64_t>& featureIDs)
{
    for (int64_t id : featureIDs)
        m_objectColors.erase(ObjectInfo(classID, id));
    featuresChanged(classID);
}

void HighlightingManager::clearMxHighlighting()
{
    if (m_objectColors.empty() && m_classColors.empty())
        return;
    m_objectColors.clear();
    m_classColors.clear();
    featuresChanged(-1);
}

// Recomputes and sends a single object, where featuresChanged has whole layers refreshed.
void HighlightingManager::featureChanged(short classID, int64_t featureID)
{
    if (!m_context)
        return;
    ColorMap colors;
    colors[ObjectInfo(classID, featureID)] = Color4B();
    getColors(colors);
    m_context->updateHighlighting(colors);
}

void HighlightingManager::featuresChanged(short classID)
{
    if (!m_context)
        return;
    // A class without an entry gets an empty one: nothing to refresh.
    const std::set<int64_t> layers = m_classLayers[classID];
    // Runs over a copy of the entry, so a context that calls back and causes the map to be rebuilt
    // doesn't invalidate the loop.
    for (int64_t layer : layers)
        m_context->updateHighlighting(layer);
}

void HighlightingManager::generationLayersChanged()
{
    if (m_database)
        rebuildClassLayers();
}

// The keys are the objects asked for; the values come in as base colours and go out with the
// highlighting laid over them. The result tells whether a source applied a colour.
bool HighlightingManager::getColors(ColorMap& colors)
{
    if (colors.empty())
        ZYL_LOG_WARN(L"don't call HighlightingManager::getColors() with an empty color map");
    // The order decides what lies on top: themes, then class and object colours, then the
    // selection, then the mouse-over. Each call stands left of the || so that it runs even when an
    // earlier source has already reported a change.
    bool changed = updateThemingsColors(colors);
    changed = updateMxThematicsColors(colors) || changed;
    changed = updateSelectedColors(colors) || changed;
    changed = updateMouseOverColors(colors) || changed;
    return changed;
}

bool HighlightingManager::isEmpty() const
{
    // These maps are in memory and are tested first, so the selection, which may need a query, is
    // asked last.
    if (!m_mouseOver.empty() || !m_objectColors.empty() || !m_classColors.empty())
        return false;
    if (m_themes && !m_themes->isEmpty())
        return false;
    if (m_selection && !m_selection->queryIsEmpty(-1))
        return false;
    return true;
}

bool HighlightingManager::updateThemingsColors(ColorMap& colors)
{
    return m_themes ? m_themes->updateColors(colors) : false;
}

bool HighlightingManager::updateMxThematicsColors(ColorMap& colors)
{
    if (m_objectColors.empty() && m_classColors.empty())
        return false;
    bool changed = false;
    for (auto& entry : colors) {
        auto object = m_objectColors.find(entry.first);
        if (object != m_objectColors.end()) {
            // An object's own colour replaces that of its class; the continue keeps the two from
            // being laid over each other.
            entry.second = CombineColors(entry.second, object->second);
            changed = true;
            continue;
        }
        auto cls = m_classColors.find(entry.first.classID());
        if (cls != m_classColors.end()) {
            entry.second = CombineColors(entry.second, cls->second);
            changed = true;
        }
    }
    return changed;
}

bool HighlightingManager::updateSelectedColors(ColorMap& colors)
{
    if (!m_selection || m_selectionColor.a == 0)
        return false;
    bool changed = false;
    auto it = colors.begin();
    // Handles the map in runs of one class, relying on its order by class first. With the keys (4,
    // 10), (4, 12), (7, 3) the first run ends at the lower bound of (5, 0), which is (7, 3).
    while (it != colors.end()) {
        const short c = it->first.classID();
        // The largest class id has no successor in a short, so its run goes to the end of the map.
        auto end = c == std::numeric_limits<short>::max()
                       ? colors.end()
                       : colors.lower_bound(ObjectInfo(static_cast<short>(c + 1), 0));
        std::shared_ptr<FeatureSet> fs = m_selection->getFeatureSet(c, false);
        if (fs) {
            std::set<int64_t> ids;
            for (auto r = it; r != end; ++r)
                ids.insert(r->first.featureID());
            // The asked ids become a set of their own and are intersected with the selection. If
            // that is a plain id list this stays in memory; otherwise it takes one query per class
            // rather than one per object.
            FeatureSet hits(m_selection->getDatabase(), c, nullptr);
            FeedFromContainer<int64_t, std::set<int64_t>> feed(ids);
            hits.combineFeatures(FeatureSet::Set, feed);
            hits.combineSet(FeatureSet::Intersect, *fs);
            // Reused for the answer: from here on ids holds only the selected ones among those
            // asked for.
            ids.clear();
            EnumerateIntoInsertContainer<int64_t, std::set<int64_t>> sink(ids);
            hits.queryFeatureIDs(sink, -1);
            for (auto r = it; r != end; ++r)
                if (ids.count(r->first.featureID()) != 0) {
                    r->second = CombineColors(r->second, m_selectionColor);
                    changed = true;
                }
        }
        it = end;
    }
    return changed;
}

// Runs last in getColors, so the mouse-over colour lies above the selection colour.
bool HighlightingManager::updateMouseOverColors(ColorMap& colors)
{
    if (m_mouseOver.empty())
        return false;
    bool changed = false;
    for (auto& entry : colors) {
        auto m = m_mouseOver.find(entry.first);
        if (m != m_mouseOver.end()) {
            entry.second = CombineColors(entry.second, m->second);
            changed = true;
        }
    }
    return changed;
}

} // namespace api
} // namespace zyl
