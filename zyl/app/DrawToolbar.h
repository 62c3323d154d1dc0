#pragma once

#include "ButtonGroupGizmo.h"

#include "ClassType.h"

#include <QObject>

#include <map>
#include <memory>
#include <string>

namespace zyl {
class AtelioView;
}

namespace zyl {

class DrawTool;
class DrawToolSettings;
class EditTool;
class Tool;

// The program view's canvas toolbar for creating and editing features:
// "Edit Existing Features" (the editing tool over every loaded definition)
// and one create button per drawing tool definition of the model's styles
// folder ("draw_tools/zyl_*_tool.xml": roads, railways, tree groups, water
// areas, buildings, coverage polygons, city furniture). A create button
// pushes its drawing tool as a one-shot tool; when a drawing ends or is
// cancelled the editing tool comes back. A click on a create button opens a
// flyout with the styles recently used for its feature class type ("Mru.*"
// lists of the application, five each) and a button that opens the style
// chooser; the chosen style becomes the style of the features the tool
// creates. The toolbar's position persists ("DrawToolbarX", "DrawToolbarY";
// first at (150, 0)).
//
// Owns its buttons, tools and definitions. GUI thread only.
class DrawToolbar : public QObject, public ButtonGroupGizmo {
    Q_OBJECT
public:
    using Definitions = std::map<ClassType, std::shared_ptr<DrawToolSettings>>;

    static constexpr char SettingX[] = "DrawToolbarX";
    static constexpr char SettingY[] = "DrawToolbarY";

    // One definition file per class type, in the order they are read.
    struct Definition {
        ClassType type;
        const char* file;    // below the styles folder
        const char* tooltip; // translated in "zyl::DrawToolbar"
    };
    static const std::vector<Definition>& DefinitionFiles();

    explicit DrawToolbar(zyl::AtelioView* view);
    ~DrawToolbar() override;

    void ActivateFirstButton();
    void DeactivateAllButtons();

    const Definitions& ToolDefinitions() const { return m_definitions; }
    EditTool* Editor() const { return m_editTool.get(); }
    // The drawing tool of a create button (index 1 to 7), or null.
    DrawTool* DrawToolAt(int index) const;

    // The recently-used style list of a feature class type; throws
    // std::runtime_error "Not supported feature type" for any other type.
    static QString MruKeyOfType(int classType);

protected slots:
    void OnDrawToolFinished(zyl::Tool* tool);

private:
    bool LoadToolSettings();
    void CreateButtons();

    Definitions m_definitions;
    zyl::AtelioView* m_view; // not owned
    std::shared_ptr<EditTool> m_editTool;
};

} // namespace zyl
