#pragma once

#include "pvcoreapi_export.h"

#include "Color4B.h"
#include "IHighlighting.h"
#include "IHighlightingContext.h"
#include "ObjectInfo.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace zyl {

class Database;
class Themings;

namespace api {

class SelectionSet;

// Decides the highlighting colour of every object shown in a 3D view by
// laying four sources over each other, in this order: the model's themes,
// fixed colours on whole classes or single features (the model explorer's,
// "Mx"), the selection colour on selected features and the mouse-over
// colours. With opaque colours the last source wins.
//
// The graphics context asks it through IHighlighting; the manager pushes
// changes to the context: the colours of a few objects directly, or a
// refresh of the generation layers that contain a class. It does not watch
// the selection or the themes: the owner calls featureChanged or
// featuresChanged after they changed.
//
// No lock: every operation, and the context's calls, run on the GUI thread.
class PVCOREAPI_EXPORT HighlightingManager : public IHighlighting {
public:
    using ColorMap = std::map<ObjectInfo, Color4B>;

    explicit HighlightingManager(IHighlightingContext* context = nullptr,
                                 const std::shared_ptr<Database>& database = nullptr,
                                 const std::shared_ptr<SelectionSet>& selection = nullptr,
                                 Color4B selectionColor = Color4B(255, 0, 0, 127),
                                 const std::shared_ptr<Themings>& themes = nullptr);
    HighlightingManager(const HighlightingManager&) = default;
    HighlightingManager& operator=(const HighlightingManager&) = default;
    ~HighlightingManager() override;

    IHighlightingContext* getGraphicsContext() const { return m_context; }
    void setGraphicsContext(IHighlightingContext* context) { m_context = context; }
    const std::shared_ptr<Database>& getDatabase() const { return m_database; }
    void setDatabase(const std::shared_ptr<Database>& database);
    const std::shared_ptr<SelectionSet>& getSelectionSet() const { return m_selection; }
    void setSelectionSet(const std::shared_ptr<SelectionSet>& selection);
    Color4B getSelectionColor() const { return m_selectionColor; }
    void setSelectionColor(Color4B color);
    const std::shared_ptr<Themings>& getThemings() const { return m_themes; }
    void setThemings(const std::shared_ptr<Themings>& themes);

    const ColorMap& getMouseOver() const { return m_mouseOver; }
    void setMouseOver(const ColorMap& mouseOver);
    void setMouseOver(const ObjectInfo& object, Color4B color);
    void clearMouseOver();

    void addMxHighlighting(short classID, Color4B color);
    void addMxHighlighting(short classID, const std::vector<int64_t>& featureIDs, Color4B color);
    void removeMxHighlighting(short classID);
    void removeMxHighlighting(short classID, const std::vector<int64_t>& featureIDs);
    void clearMxHighlighting();

    void featureChanged(short classID, int64_t featureID);
    // -1: all classes (a refresh of every tile).
    void featuresChanged(short classID);
    void generationLayersChanged();

    // overlay laid over base: the over operator for an overlay whose colour
    // is premultiplied by its alpha; each channel saturates at 255.
    static Color4B CombineColors(Color4B base, Color4B overlay);

    // The generation layers of a class, as last read (tests, diagnostics).
    const std::map<short, std::set<int64_t>>& classLayers() const { return m_classLayers; }

private:
    bool getColors(ColorMap& colors) override;
    bool isEmpty() const override;

    bool updateThemingsColors(ColorMap& colors);
    bool updateMxThematicsColors(ColorMap& colors);
    bool updateSelectedColors(ColorMap& colors);
    bool updateMouseOverColors(ColorMap& colors);
    void rebuildClassLayers();

    IHighlightingContext* m_context;
    std::shared_ptr<Database> m_database;
    ColorMap m_mouseOver;
    std::shared_ptr<SelectionSet> m_selection;
    Color4B m_selectionColor;
    std::map<short, std::set<int64_t>> m_classLayers;
    ColorMap m_objectColors;
    std::map<short, Color4B> m_classColors;
    std::shared_ptr<Themings> m_themes;
};

} // namespace api
} // namespace zyl
