/*
 * Builds the view's drawing toolbar from the tool definitions in the model's styles folder: one
 * button to edit existing features, then one create button for each definition. Switching a button
 * on or off pushes or pops its tool on the view's tool manager, and a click on a create button
 * also prepares a flyout of recent styles, whose choice is set on that button's tool. The
 * definitions are shared between the edit tool and the create tools, so they must be loaded before
 * the buttons are made. A finished or cancelled drawing returns the toolbar to its first button.
 */
#include "DrawToolbar.h"

#include "AppMessageBox.h"
#include "AtelioApp.h"
#include "AtelioView.h"
#include "CanvasButtons.h"
#include "SmartCityUIWrapperImpl.h"

#include "CityDatabase.h"
#include "FlyoutButton.h"
#include "GrafoGraphicsContext.h"
#include "ImageUtil.h"
#include "Log.h"
#include "StringConvert.h"
#include "InitializeAndTerminationGuard.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "Model/ModelCity.h"
#include "Stylization/StyleModel.h"
#include "Tools/DrawTools/DrawTool.h"
#include "Tools/DrawTools/DrawToolSettings.h"
#include "Tools/DrawTools/EditTool.h"
#include "Tools/ToolManager.h"
#include "Utils/ColorConversion.h"
#include "Utils/SmartCityUIWrapper.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QSettings>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace zyl {

namespace {

// Full size of a tool button; the edit and create buttons are drawn at 0.7 of it, 39.2.
constexpr float kDrawButtonSize = 56.f;
// Full size of a style button; the flyout's buttons are drawn at 0.6 of it, 43.2.
constexpr float kStyleButtonSize = 72.f;
constexpr int kMruCount = 5;

// The context has to match the one in the QT_TRANSLATE_NOOP entries of DefinitionFiles, or the
// lookup finds nothing and gives the English text back.
QString DrawToolbarTr(const char* text)
{
    return QCoreApplication::translate("zyl::DrawToolbar", text);
}

// Empty without a graphics context; icon paths then begin at their own leading slash.
QString ResourceFolder(GrafoGraphicsContext* gc)
{
    return QString::fromWCharArray(gc ? gc->ResourcePath() : L"");
}

ToolManager* ToolsOf(zyl::AtelioView* view)
{
    return view ? view->GetToolManager() : nullptr;
}

// Pushes its tool while it is on (lasting or one-shot) and pops it when it
// is switched off while current.
void SwitchTool(zyl::AtelioView* view, Tool* tool, bool on, bool oneShot)
{
    // Without a view, a tool manager or a tool the switch does nothing, so a button can still
    // change its look.
    ToolManager* tools = ToolsOf(view);
    if (!tools || !tool)
        return;
    // Only the current tool is compared. A tool that is already current is not pushed twice, and a
    // button switched off while another tool is on top leaves that other tool alone.
    if (on && tools->CurrentTool() != tool)
        tools->PushTool(tool, oneShot);
    else if (!on && tools->CurrentTool() == tool)
        tools->PopTool();
}

// Switches the edit tool on as a lasting tool, unlike the one-shot tools of the create buttons. It
// shares ownership of the tool but not of the view, which must outlive it.
class EditExistingButtonGizmo : public FlyoutButton {
public:
    EditExistingButtonGizmo(GrafoGraphicsContext* gc, const IImagePtr& image, std::shared_ptr<EditTool> tool,
                            zyl::AtelioView* view)
        : FlyoutButton(gc, kDrawButtonSize * 0.7f, kDrawButtonSize * 0.7f, image, false, zyl::CanvasButtons::MinOpacity)
        , m_tool(std::move(tool))
        , m_view(view)
    {
        zyl::CanvasButtons::EnsureSize(*this, kDrawButtonSize * 0.7f);
    }
    void Activate(bool on) override
    {
        SwitchTool(m_view, m_tool.get(), on, false);
        FlyoutButton::Activate(on);
    }

private:
    std::shared_ptr<EditTool> m_tool;
    zyl::AtelioView* m_view;
};

class MruListGizmo;

// One recently used style of a flyout.
class MruListButton : public ButtonGizmo {
public:
    MruListButton(GrafoGraphicsContext* gc, const IImagePtr& image, std::wstring styleId, MruListGizmo* list)
        : ButtonGizmo(gc, kStyleButtonSize * 0.6f, kStyleButtonSize * 0.6f, image, false,
                      zyl::CanvasButtons::MinOpacity)
        , m_styleId(std::move(styleId))
        , m_list(list)
    {
        zyl::CanvasButtons::EnsureSize(*this, kStyleButtonSize * 0.6f);
    }
    // Defined further down, as it needs the complete MruListGizmo.
    void OnClick(const MouseEvent& event) override;
    const std::wstring& StyleId() const { return m_styleId; }

private:
    std::wstring m_styleId;
    MruListGizmo* m_list;
};

// The button that opens the style chooser.
class StylePickButton : public ButtonGizmo {
public:
    StylePickButton(GrafoGraphicsContext* gc, const IImagePtr& image, MruListGizmo* list)
        : ButtonGizmo(gc, kStyleButtonSize * 0.6f, kStyleButtonSize * 0.6f, image, false,
                      zyl::CanvasButtons::MinOpacity)
        , m_list(list)
    {
        zyl::CanvasButtons::EnsureSize(*this, kStyleButtonSize * 0.6f);
    }
    void OnClick(const MouseEvent& event) override;
    // Opening the chooser is a single command with no on state to keep.
    bool IsToggle() override { return false; }

private:
    MruListGizmo* m_list;
};

// The flyout of a create button: the recent styles of its feature class
// type, then the style chooser's button.
class MruListGizmo : public ButtonGroupGizmo {
public:
    // Fills itself at once and throws std::runtime_error when the tool's class type has no recent
    // list, so whoever makes a flyout must catch that.
    MruListGizmo(CanvasGizmo* parent, GrafoGraphicsContext* gc, DrawTool* tool, FlyoutButton* owner)
        : ButtonGroupGizmo(parent, gc, 0.f, 0.f, true, false, -1)
        , m_tool(tool)
        , m_owner(owner)
    {
        m_ids.reserve(kMruCount);
        LoadMru();
    }

    DrawTool* Tool() const { return m_tool; }

    // The recent list of the tool's feature class type, by the type code
    // of its class in the active model's schema.
    QString MruKey() const
    {
        const std::shared_ptr<Database>& db = ModelCity::GetActiveCityDb();
        const DrawToolSettings* settings = m_tool ? m_tool->Settings().get() : nullptr;
        // Without an active database or settings the type is -1, which MruKeyOfType refuses by
        // throwing.
        const int type = db && settings ? db->GetClassType(settings->className()) : -1;
        return DrawToolbar::MruKeyOfType(type);
    }

    // Reads the stored ids and makes their buttons. It only adds buttons and removes none, so it
    // is meant for a new, empty group; a changed list is shown by making a new flyout.
    void LoadMru()
    {
        m_ids.clear();
        ZylApplication* app = ZylApplication::Instance();
        if (app)
            for (const QString& id : app->GetMRUStringList(MruKey()))
                m_ids.push_back(id.toStdWString());
        RebuildButtons();
    }

    // Throws for a class type without a list, but does nothing when there is no application,
    // because the key is then never asked for.
    void RememberStyle(const std::wstring& id)
    {
        if (ZylApplication* app = ZylApplication::Instance())
            app->UpdateMRUList(MruKey(), QString::fromStdWString(id), kMruCount, false);
    }

    // The chooser of the style library; the chosen style gets a button and
    // goes to the front of the recent list.
    std::wstring PickStyle()
    {
        const DrawToolSettings* settings = m_tool ? m_tool->Settings().get() : nullptr;
        if (!settings)
            return {};
        const wchar_t* current = settings->modelStyle();
        SmartCityUIWrapper* wrapper = SmartCityUIWrapper::Instance();
        const QString chosen = wrapper ? wrapper->chooseStyle(QString::fromWCharArray(settings->className()),
                                                              QString::fromWCharArray(current ? current : L""))
                                       : QString();
        // An empty answer means that no style was chosen; the empty result tells the caller to
        // leave the tool's style as it is.
        if (chosen.isEmpty())
            return {};
        const std::wstring id = chosen.toStdWString();
        const std::wstring key = MruKey().toStdWString(); // throws before anything changes
        (void)key;
        // A chosen style that cannot be found in the document's styles gets no button, but it is
        // still remembered and returned.
        if (ButtonGizmo* button = CreateStyleButton(id)) {
            AddButton(button, true);
            if (m_owner)
                m_owner->UpdateSubIcon(button);
            ActivateItem(button);
        }
        RememberStyle(id);
        return id;
    }

    bool OnMouseButtonUp(const MouseEvent& event) override { return ButtonGroupGizmo::OnMouseButtonUp(event); }

private:
    void RebuildButtons()
    {
        // Made once per flyout: the group is still empty.
        m_positions.clear();
        // An id whose style is not in the current document is skipped, so the flyout can show
        // fewer styles than the list holds.
        for (size_t i = 0; i < m_ids.size(); ++i)
            if (ButtonGizmo* button = CreateStyleButton(m_ids[i])) {
                AddButton(button, true);
                m_positions[int(i)] = m_ids[i];
            }
        const QString icon = ResourceFolder(GC()) + QStringLiteral("/Visual_Assets/Icons/Common/open_styles.png");
        // Added even when the list is empty, so a first style can be picked.
        auto* pick = new StylePickButton(GC(), zyl::CanvasButtons::LoadIcon(icon), this);
        pick->SetTooltip(QCoreApplication::translate("QApplication", "Open Style Catalog...").toStdWString());
        AddButton(pick, false);
    }

    // Makes the button for a style id, or returns null when the id is empty, the tool has no
    // settings, its class has no catalogue types or the active document lacks the style. Callers
    // must test the result.
    ButtonGizmo* CreateStyleButton(const std::wstring& id)
    {
        if (id.empty() || !m_tool || !m_tool->Settings())
            return nullptr;
        std::vector<SmartCity::APIStyles::CatalogueType> types;
        SmartCityUI::SmartCityUIWrapperImpl::CatalogueTypes(m_tool->Settings()->classType(), types);
        if (types.empty())
            return nullptr;
        ZylApplication* app = ZylApplication::Instance();
        ZylDocument* document = app ? app->ActiveDocument() : nullptr;
        auto* styles = document ? dynamic_cast<StyleModel*>(document->GetStyleModel().get()) : nullptr;
        if (styles) {
            const QString encoded = QString::fromStdWString(id);
            // One class can draw from several catalogue types; the first that knows the id
            // supplies the tooltip and the preview.
            for (SmartCity::APIStyles::CatalogueType type : types) {
                const auto style = styles->getStyle(type, encoded);
                if (!style)
                    continue;
                // A style without a name shows its reference id instead.
                const std::wstring tooltip = style->name.empty() ? style->getRefID() : style->name;
                QIcon preview;
                styles->getStylePreview(type, encoded, preview);
                IImagePtr image;
                const QList<QSize> sizes = preview.availableSizes();
                if (sizes.isEmpty()) {
                    // A style without a preview gets a single opaque red pixel as its image. In
                    // little-endian memory 0xFFFF0000 is stored as 00 00 FF FF, which in BGRA
                    // order is blue 0, green 0, red 255, alpha 255.
                    image = ImageUtil::CreateImage(1, 1, IImage::BGRA, 1);
                    const uint32_t red = 0xFFFF0000u;
                    std::memcpy(image->lineData(0, 0), &red, sizeof(red));
                } else {
                    image = ColorConversion::ConvertToZylImage(preview.pixmap(sizes.first()).toImage());
                }
                auto* button = new MruListButton(GC(), image, id, this);
                button->SetTooltip(tooltip);
                return button;
            }
        }
        ZYL_LOG_DEBUG(L"MRU style not found in the current style collection: " << id);
        return nullptr;
    }

    DrawTool* m_tool;      // not owned
    FlyoutButton* m_owner; // not owned
    std::vector<std::wstring> m_ids;
    std::map<int, std::wstring> m_positions;
};

void MruListButton::OnClick(const MouseEvent&)
{
    // A class type without recent list is logged; it never leaves the
    // mouse handler.
    try {
        // Remembering comes first: if it throws for an unsupported class type, the tool keeps the
        // style it had.
        m_list->RememberStyle(m_styleId);
        if (m_list->Tool())
            m_list->Tool()->SetActiveStyle3d(m_styleId.c_str());
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"Draw Tool: " << A2W_SLOW(e.what()));
    }
}

void StylePickButton::OnClick(const MouseEvent&)
{
    // Qt keeps override cursors on a stack, so each one set must be restored once. The catch below
    // lets a failed pick reach the restore as well; an early return in between would leave the
    // arrow in place.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    try {
        const std::wstring chosen = m_list->PickStyle();
        if (!chosen.empty() && m_list->Tool())
            m_list->Tool()->SetActiveStyle3d(chosen.c_str());
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"Draw Tool: " << A2W_SLOW(e.what()));
        AppMessageBox::Ask(QMessageBox::Critical, nullptr, DrawToolbarTr("Draw Tool"),
                           DrawToolbarTr("Unsupported feature type!"), QMessageBox::Close);
    }
    QApplication::restoreOverrideCursor();
}

// A create button: it owns a share of its drawing tool, pushes it as a one-shot tool when switched
// on and offers the recent styles in its flyout.
class SubToolButtonGizmo : public FlyoutButton {
public:
    SubToolButtonGizmo(GrafoGraphicsContext* gc, const IImagePtr& image, std::shared_ptr<DrawTool> tool,
                       zyl::AtelioView* view)
        : FlyoutButton(gc, kDrawButtonSize * 0.7f, kDrawButtonSize * 0.7f, image, false, zyl::CanvasButtons::MinOpacity)
        , m_tool(std::move(tool))
        , m_view(view)
    {
        zyl::CanvasButtons::EnsureSize(*this, kDrawButtonSize * 0.7f);
    }
    void OnClick(const MouseEvent& event) override
    {
        // A fresh flyout reads the recent list anew; a class type without
        // one is logged (the flyout is not made) and leaves no handler.
        if (!IsFlyoutOpen()) {
            try {
                // The flyout gets the bare tool pointer, which stays valid because this button
                // holds the tool. If the constructor throws, SetFlyout is not reached and the
                // click still goes on to the base class.
                SetFlyout(new MruListGizmo(this, GC(), m_tool.get(), this));
            } catch (const std::exception& e) {
                ZYL_LOG_ERROR(L"Draw Tool: " << A2W_SLOW(e.what()));
            }
        }
        FlyoutButton::OnClick(event);
    }
    void Activate(bool on) override
    {
        SwitchTool(m_view, m_tool.get(), on, true);
        FlyoutButton::Activate(on);
    }
    // Lets the toolbar compare this button's tool with the manager's current one.
    DrawTool* Tool() const { return m_tool.get(); }

private:
    std::shared_ptr<DrawTool> m_tool;
    zyl::AtelioView* m_view;
};

// The height of the program's own definition of the tool, the template
// every new model gets: models made before definitions gave a height draw
// with it. Not a number when it gives none or cannot be read.
double TemplateHeight(const std::shared_ptr<ModelCity>& model, const char* file)
{
    ZylApplication* app = ZylApplication::Instance();
    if (!app)
        return std::numeric_limits<double>::quiet_NaN();
    const std::wstring styles = (app->GetResourceDataPath() + QStringLiteral("/styles/")).toStdWString();
    try {
        // The settings object is made just to read its height and is dropped at once. Any
        // exception while reading turns into "no height", so one bad template does not stop the
        // loading of the model's own definitions.
        return DrawToolSettings(model, (styles + A2W_SLOW(file)).c_str(), styles).height();
    } catch (const std::exception&) {
        return std::numeric_limits<double>::quiet_NaN();
    }
}

} // namespace

// The table that drives the toolbar: its order is the order of the create buttons, type is the key
// into m_definitions and file is relative to a styles folder. Tooltips are only marked for
// translation here and translated when the buttons are made. A new row also needs a case in
// MruKeyOfType, or its flyout cannot be made.
const std::vector<DrawToolbar::Definition>& DrawToolbar::DefinitionFiles()
{
    static const std::vector<Definition> files = {
        {ClassTypeRoads, "draw_tools/zyl_road_tool.xml", QT_TRANSLATE_NOOP("zyl::DrawToolbar", "Create Roads")},
        {ClassTypeRailways, "draw_tools/zyl_railway_tool.xml",
         QT_TRANSLATE_NOOP("zyl::DrawToolbar", "Create Railways")},
        {ClassTypeVegetation, "draw_tools/zyl_forest_tool.xml",
         QT_TRANSLATE_NOOP("zyl::DrawToolbar", "Create Tree Groups")},
        {ClassTypeWaterAreas, "draw_tools/zyl_water_area_tool.xml",
         QT_TRANSLATE_NOOP("zyl::DrawToolbar", "Create Water Areas")},
        {ClassTypeBuildings, "draw_tools/zyl_building_tool.xml",
         QT_TRANSLATE_NOOP("zyl::DrawToolbar", "Create Buildings")},
        {ClassTypeCoverages, "draw_tools/zyl_coverage_tool.xml",
         QT_TRANSLATE_NOOP("zyl::DrawToolbar", "Create Coverage Polygons")},
        {ClassTypeCityFurniture, "draw_tools/zyl_city_furniture_tool.xml",
         QT_TRANSLATE_NOOP("zyl::DrawToolbar", "Insert City Furniture")},
    };
    return files;
}

// Names the recent list of a class type; reading and updating go through the same name, so they
// meet in the same list. City furniture and barriers share one. Other types, including the -1 of
// an unknown class, throw instead of falling into a common list.
QString DrawToolbar::MruKeyOfType(int classType)
{
    switch (classType) {
    case ClassTypeWaterAreas: return QStringLiteral("Mru.WaterStyles");
    case ClassTypeCoverages: return QStringLiteral("Mru.CoverageStyles");
    case ClassTypeVegetation: return QStringLiteral("Mru.VegetationStyles");
    case ClassTypeCityFurniture:
    case ClassTypeBarriers: return QStringLiteral("Mru.CityFurnitureStyles");
    case ClassTypeRoads: return QStringLiteral("Mru.RoadStyles");
    case ClassTypeRailways: return QStringLiteral("Mru.RailwayStyles");
    case ClassTypeBuildings: return QStringLiteral("Mru.BuildingStyles");
    default: throw std::runtime_error("Not supported feature type");
    }
}

DrawToolbar::DrawToolbar(zyl::AtelioView* view)
    : QObject(nullptr)
    , ButtonGroupGizmo(nullptr, view ? view->GetGC() : nullptr, 150.f, 0.f, true, true, -1)
    , m_view(view)
{
    // When the definitions cannot be read the toolbar stays empty, without even the edit button.
    if (LoadToolSettings())
        CreateButtons();
    int x = 150, y = 0;
    if (ZylApplication* app = ZylApplication::Instance())
        if (QSettings* settings = app->UserSettings()) {
            // The defaults repeat the starting position given to the base class, so a first run
            // without stored values opens at (150, 0).
            x = settings->value(QLatin1String(SettingX), 150).toInt();
            y = settings->value(QLatin1String(SettingY), 0).toInt();
        }
    SetPositionAndDock(Vec<3, float>(float(x), float(y), 0.f));
}

// Stores the position, then takes the toolbar's tools off the view's manager. The test for a null
// current tool matters there: DrawToolAt gives null for the edit button, and two nulls would
// compare equal and cause a pop.
DrawToolbar::~DrawToolbar()
{
    if (ZylApplication* app = ZylApplication::Instance())
        if (QSettings* settings = app->UserSettings()) {
            const Vec<3, float> position = Position();
            // Truncates towards zero: 150.9 is stored as 150 and -3.7 as -3.
            settings->setValue(QLatin1String(SettingX), int(std::trunc(position.x)));
            settings->setValue(QLatin1String(SettingY), int(std::trunc(position.y)));
        }
    // The tools leave the view's stack before they go.
    if (ToolManager* tools = ToolsOf(m_view))
        for (int i = 0; i < ButtonCount(); ++i)
            if (tools->CurrentTool() &&
                (tools->CurrentTool() == m_editTool.get() || tools->CurrentTool() == DrawToolAt(i)))
                tools->PopTool();
}

// Reads the definitions into m_definitions and reports whether the buttons can be made. An
// exception halfway leaves the entries read so far, but the false result keeps the constructor
// from using them.
bool DrawToolbar::LoadToolSettings()
{
    m_definitions.clear();
    zyl::ZylDocument* document = m_view ? m_view->Document() : nullptr;
    const std::shared_ptr<ModelCity> model = document ? document->City() : nullptr;
    if (!model) {
        ZYL_LOG_WARN(L"The drawing toolbar has no model to read its tool definitions from.");
        return false;
    }
    const std::wstring folder = model->GetStylesDataFolder().toStdWString();
    try {
        // Stays in scope for the whole loop and so also covers the template files read by
        // TemplateHeight.
        XML::InitializeAndTerminationGuard xml;
        for (const Definition& definition : DefinitionFiles()) {
            // The two parts are joined as they are, with no separator added between folder and
            // file.
            const std::wstring path = folder + A2W_SLOW(definition.file);
            auto settings = std::make_shared<DrawToolSettings>(model, path.c_str());
            // Covers a definition without a height; if the template has none either, the height
            // remains not a number.
            if (!std::isfinite(settings->height()))
                settings->setHeight(TemplateHeight(model, definition.file));
            m_definitions[definition.type] = settings;
        }
    } catch (const std::exception& e) {
        ZYL_LOG_WARN(L"The drawing tool definitions could not be read: " << A2W_SLOW(e.what()));
        return false;
    }
    return true;
}

void DrawToolbar::CreateButtons()
{
    const QString resources = ResourceFolder(GC());
    // The edit tool is given the address of the map itself, not a copy of it.
    m_editTool = std::make_shared<EditTool>(&m_definitions);
    auto* edit = new EditExistingButtonGizmo(
        GC(), zyl::CanvasButtons::LoadIcon(resources + QStringLiteral("/Visual_Assets/Icons/Common/edit_32.png")),
        m_editTool, m_view);
    edit->SetTooltip(DrawToolbarTr("Edit Existing Features").toStdWString());
    // The edit button must be added first: ActivateFirstButton takes index 0 as the resting state,
    // and DrawToolAt leaves that index out.
    AddButton(edit, false);
    for (const Definition& definition : DefinitionFiles()) {
        const auto found = m_definitions.find(definition.type);
        // A skipped definition moves later buttons forward, so a button's index gives its row in
        // the table only when none is missing; then roads are at 1 and city furniture at 7.
        if (found == m_definitions.end())
            continue;
        // The tool works on the same settings object that the edit tool reaches through the map,
        // so a change made by one is seen by the other.
        auto tool = std::make_shared<DrawTool>(found->second);
        // Finishing and cancelling end the same way, back at the first button.
        connect(tool.get(), &Tool::actionFinished, this, &DrawToolbar::OnDrawToolFinished);
        connect(tool.get(), &Tool::actionCanceled, this, &DrawToolbar::OnDrawToolFinished);
        const QString icon = resources + QString::fromWCharArray(found->second->uiButton());
        auto* button = new SubToolButtonGizmo(GC(), zyl::CanvasButtons::LoadIcon(icon), tool, m_view);
        button->SetTooltip(DrawToolbarTr(definition.tooltip).toStdWString());
        AddButton(button, true);
    }
}

// Gives the drawing tool of a create button, or null for the edit button at index 0 and for
// anything that is not a create button. The pointer is not owned by the caller.
DrawTool* DrawToolbar::DrawToolAt(int index) const
{
    auto* button = dynamic_cast<SubToolButtonGizmo*>(Button(index));
    return button && index > 0 && index < ButtonCount() ? button->Tool() : nullptr;
}

// Does nothing on a toolbar left empty by a failed load.
void DrawToolbar::ActivateFirstButton()
{
    if (ButtonCount() > 0)
        ActivateItem(Button(0));
}

void DrawToolbar::DeactivateAllButtons()
{
    DeactivateAll();
}

void DrawToolbar::OnDrawToolFinished(Tool*)
{
    // Switching off comes first: a button pops its tool only while that tool is current, and with
    // the edit tool already on top the drawing tool would stay on the stack.
    DeactivateAllButtons();
    ActivateFirstButton();
}

} // namespace zyl
