/*
 * Finds the facets under a pixel by walking a world through an agent pipeline instead of drawing
 * it. Run takes its inputs from the parameter set built in the constructor, lets the camera set up
 * the draw context, unprojects the pixel into a world-space ray and puts a PickAgent behind the
 * configured agents. During the walk PickAgent drops nodes whose projected box misses the region
 * and hands the ray to the meshes of the others, which add their hits to the caller's list. Run
 * then sorts that list and, if asked, shortens it.
 */
#include "SelectionStage.h"

#include <limits>

#include "AAgent.h"
#include "IIntersectionList.h"
#include "IRenderCamera.h"
#include "NodeState.h"
#include "ObjModel.h"
#include "PointRegion.h"
#include "SelectionContext.h"
#include "SimpleMesh.h"
#include "TraversalState.h"

namespace Grafo::Graphics {

using Devices::AParameter;

namespace {

struct SelectionNames {
    const Objects::Name* selection = Objects::Intern(L"Selection Context");
    const Objects::Name* region = Objects::Intern(L"Selection Region");
    const Objects::Name* list = Objects::Intern(L"Intersection List");
    const Objects::Name* world = Objects::Intern(L"World");
    const Objects::Name* camera = Objects::Intern(L"Camera");
    const Objects::Name* agentStrings = Objects::Intern(L"List of Agent Strings");
};

const SelectionNames& SelectionName()
{
    static const SelectionNames* names = new SelectionNames;
    return *names;
}

// Determinant of the upper-left 3x3 part, so translation has no influence. Run needs just its
// sign, which is negative when the matrix mirrors.
float Determinant3(const mat4<float>& m)
{
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// The last agent of a selection walk: tests the nodes near the pixel.
class PickAgent : public AAgent {
public:
    PickAgent(const Devices::SelectionContext& selection, const Devices::PointRegion& region,
              Devices::IIntersectionList& list, const Devices::NodeState& ray)
        : m_selection(selection)
        , m_region(region)
        , m_list(list)
        , m_ray(ray)
    {
    }

    // Answers AGENT_CONTINUE on every path, so a hit does not end the walk and later nodes are
    // tested too.
    int Visit(Devices::ADrawContext& context, TraversalState* state, Objects::IWorldIterator**) override
    {
        if (!state || state->ItemCount() == 0)
            return AGENT_CONTINUE;
        const Objects::SBox3& box = state->WorldBox();
        // An empty box gives nothing to project, so such a node is tested rather than dropped.
        if (!box.IsEmpty() && !NearPixel(box, context.ViewProjection()))
            return AGENT_CONTINUE;
        // SelectTest takes the state by non-const reference; a copy per node keeps m_ray unchanged
        // for the next one.
        Devices::NodeState node = m_ray;
        node.node = state->RenderNode();
        Objects::ADevMatrix world = state->WorldMatrix();
        for (int i = 0; i < state->ItemCount(); ++i) {
            Devices::IRenderItem* item = state->Item(i);
            if (Devices::SimpleMesh* mesh = item ? item->Geometry() : nullptr)
                mesh->SelectTest(context, m_selection, node, &world, item, &m_list);
        }
        return AGENT_CONTINUE;
    }

protected:
    ~PickAgent() override = default;

private:
    // The box's window rectangle against the region; a box reaching behind
    // the eye is kept (its projection is unbounded).
    bool NearPixel(const Objects::SBox3& box, const mat4<float>& viewProjection) const
    {
        const vec2<float>& window = m_region.WindowSize();
        float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
        for (int c = 0; c < 8; ++c) {
            const vec4<float> p((c & 1) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y,
                                (c & 4) ? box.max.z : box.min.z, 1.0f);
            const vec4<float> clip = Objects::ADevMatrix::Transform(p, viewProjection);
            if (!(clip.w > 1e-6f))
                return true;
            // Pixel centres lie on whole numbers: in a window 800 wide, clip x/w of -1 gives -0.5,
            // 0 gives 399.5 and 1 gives 799.5.
            const float x = (clip.x / clip.w + 1.0f) * 0.5f * window.x - 0.5f;
            const float y = (clip.y / clip.w + 1.0f) * 0.5f * window.y - 0.5f;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
        return m_region.Overlaps(x0, y0, x1, y1);
    }

    const Devices::SelectionContext& m_selection;
    const Devices::PointRegion& m_region;
    Devices::IIntersectionList& m_list;
    Devices::NodeState m_ray;
};

} // namespace

SelectionStage::SelectionStage(Devices::AVirtualDevice* device)
    : m_arguments(new Devices::AParameterSet)
    , m_context(new Devices::ADrawContext(device ? device : Devices::AVirtualDevice::Current()))
    , m_pipeline(new APipeline)
{
    // Run dereferences what Find returns for each of these names, so a name it reads has to be
    // added here.
    const SelectionNames& n = SelectionName();
    auto add = [this](const Objects::Name* name, AParameter::EType type) {
        m_arguments->Add(Objects::AutoPtr<AParameter>(new AParameter(name, type)));
    };
    add(n.selection, AParameter::TYPE_COUNTEDOBJECT);
    add(n.region, AParameter::TYPE_COUNTEDOBJECT);
    add(n.list, AParameter::TYPE_COUNTEDOBJECT);
    add(n.world, AParameter::TYPE_WORLD);
    add(n.camera, AParameter::TYPE_CAMERA);
    add(n.agentStrings, AParameter::TYPE_STRINGARRAY);
}

SelectionStage::~SelectionStage() = default;

bool SelectionStage::Initialize(bool on)
{
    m_initialized = on;
    return true;
}

void SelectionStage::Attach(Objects::AObject*, Objects::AObject*, Objects::AObject*, Objects::AObject*) {}

bool SelectionStage::Run(double, void*)
{
    const SelectionNames& n = SelectionName();
    auto* list = dynamic_cast<Devices::IIntersectionList*>(m_arguments->Find(n.list)->AsObject());
    if (!list) {
        Objects::ObjModel::Warning(L"A selection stage ran without an intersection list");
        return false;
    }
    // Cleared before the other arguments are checked, so a run that fails further down leaves no
    // hits of an earlier one.
    list->Clear();
    auto* selection = dynamic_cast<Devices::SelectionContext*>(m_arguments->Find(n.selection)->AsObject());
    auto* region = dynamic_cast<Devices::PointRegion*>(m_arguments->Find(n.region)->AsObject());
    auto* world = dynamic_cast<Objects::IWorld*>(m_arguments->Find(n.world)->AsObject());
    if (!selection || !region || !world) {
        Objects::ObjModel::Warning(L"A selection stage ran without a selection context, region or world");
        return false;
    }
    Devices::ADrawContext& ctx = *m_context;
    // The camera is optional: without one, the view and projection already in m_context are used.
    if (auto* camera = dynamic_cast<Devices::IRenderCamera*>(m_arguments->Find(n.camera)->AsObject()))
        camera->ApplyToDrawContext(ctx);
    float nx = 0, ny = 0;
    mat4<float> inverse;
    if (!region->DeviceCoordinates(nx, ny) || !Objects::ADevMatrix::Invert(ctx.ViewProjection(), inverse)) {
        Objects::ObjModel::Warning(L"A selection stage ran without a window size or with a singular camera");
        return false;
    }
    // The ray from the near plane (depth 0) towards the far plane (depth 1).
    Devices::NodeState ray;
    ray.origin = Objects::ADevMatrix::TransformCoord(vec3<float>(nx, ny, 0.0f), inverse);
    const vec3<float> far = Objects::ADevMatrix::TransformCoord(vec3<float>(nx, ny, 1.0f), inverse);
    // Unit length in world space, so the ray parameter of a hit is a world distance, counted from
    // the near plane and not from the eye.
    ray.direction = Normalize(far - ray.origin);
    ray.region = region;
    // A view that mirrors the picture swaps which faces are clockwise.
    const mat4<float>& p = ctx.Projection();
    // Example: a view determinant of 1 with p(0, 0) = 1.5 and p(1, 1) = -2 gives -3, a mirrored
    // picture; two negative factors cancel out.
    ray.mirrored = Determinant3(ctx.View()) * p(0, 0) * p(1, 1) < 0;

    Objects::AutoPtr<ListOfAgents> agents(new ListOfAgents);
    const std::vector<std::wstring>& strings = m_arguments->Find(n.agentStrings)->AsStrings();
    if (strings.empty())
        agents->AddAgent(Objects::Intern(L"RealizeBoxAgent"));
    for (const std::wstring& s : strings)
        agents->AddAgent(Objects::Intern(s));
    agents->AddAgent(Objects::AutoPtr<AAgent>(new PickAgent(*selection, *region, *list, ray)).get());
    m_pipeline->Agents(agents.get());
    m_pipeline->Run(ctx, nullptr, world);
    // The pipeline lives on after this call, but the PickAgent refers to this run's arguments, so
    // the agent list is detached here.
    m_pipeline->Agents(nullptr);

    // With hint 1 a SimpleMesh test adds at most its own nearest hit, so several can remain:
    // distances 7 and 4 from two meshes become 4, 7 after sorting, and Truncate keeps 4. Sorting
    // has to come first.
    list->SortByDistance();
    if (selection->SelectionHint() == 1)
        list->Truncate(1);
    // Also reached with an empty list: finding nothing is a success.
    return true;
}

const Objects::Name* SelectionStage::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"SelectionStage");
    return name;
}

Objects::AObject* SelectionStage::GetInterface(const Objects::Name* name)
{
    return name == SelectionStage::ClassName() ? this : IStage::GetInterface(name);
}

} // namespace Grafo::Graphics
