/*
 * Draws the scene with ID codes as colours into offscreen targets the size of the picked
 * rectangle, reads them back and reduces the pixels to a sorted list of distinct pairs.
 * getIDBufferRegion first checks whether the last rendering still fits and calls updateIDBuffer if
 * it does not; createIDTexture takes the same path for a whole view but always renders. The agent
 * that selects the effects reaches the render script by name, through the object factory, and is
 * registered there just for the run of the script. Images, pairs, camera matrices and rectangle of
 * the last rendering together form the cache.
 */
#include "IDBufferSelection.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "AAgent.h"
#include "ADrawContext.h"
#include "ARenderCamera.h"
#include "ASamplerState.h"
#include "ASimpleTexture.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "ClassFactory.h"
#include "EffectInstance.h"
#include "FragmentGraph.h"
#include "GrafoImageUtil.h"
#include "GrafoUtil.h"
#include "HighlightingAgent.h"
#include "IImageHandler.h"
#include "IWorld.h"
#include "Image.h"
#include "ObjModel.h"
#include "ScriptFragment.h"
#include "ScriptInterpreter.h"
#include "SelectionShaders.h"
#include "SharedMatrix.h"
#include "SoftCheck.h"
#include "Sys.h"

namespace zyl {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::Intern;

namespace {

// Must be spelled the same as in the renderer's agent list in NewIDBufferGraph, since the script
// finds the agent by this name.
const wchar_t* const kAgentName = L"ZYL_IDBufferSelectionAgent";

// Builds the script that renders one ID buffer. The input names declared here are the ones
// updateIDBuffer looks up, so a rename has to be made in both places.
AutoPtr<GD::FragmentGraph> NewIDBufferGraph()
{
    AutoPtr<GG::ScriptFragment> f(new GG::ScriptFragment(
        Intern(L"ZYR_IDBufferFragment"), 20, 13,
        L"renders a texture that contains at a pixel P a color-coded ID of the object visible at P"));
    f->InParameter(Intern(L"world"), 27);
    f->InParameter(Intern(L"camera"), 25);
    f->InParameter(Intern(L"idBufferTarget"), 31);
    f->InParameter(Intern(L"groupIDBufferTarget"), 31);
    f->InParameter(Intern(L"idBufferDepth"), 31);
    f->OutParameter(Intern(L"output"), 31);
    // The selection agent is listed ahead of DrawAgent because the override effect has to be set
    // before the node is drawn.
    f->AddCommand(L"SetRenderer", L"ScriptPipeRenderer",
                  L"RealizeBoxAgent,FrustumAgent,ZYL_IDBufferSelectionAgent,SwapAgent,DrawAgent");
    f->AddCommand(L"SetTarget", L"0", L"@idBufferTarget");
    // A selection built without a group target passes an empty object here, and the script then
    // binds target 0 alone.
    f->AddCommand(L"If", L"@groupIDBufferTarget");
    f->AddCommand(L"SetTarget", L"1", L"@groupIDBufferTarget");
    f->AddCommand(L"EndIf");
    f->AddCommand(L"SetDepthStencil", L"@idBufferDepth");
    f->AddCommand(L"SetCamera", L"@camera");
    // Clearing the colours to zero is what makes an untouched pixel read back as the background
    // pair (0, 0); depth starts at the far end, 1.0.
    f->AddCommand(L"Clear", L"0.0,0.0,0.0,0.0", L"1.0", L"");
    f->AddCommand(L"SetViewport", L"0.0,0.0,0.0,0.0");
    f->AddCommand(L"SetState", L"RenderState", L"FillZNoBlendNoCull");
    // The rasterizer state above does not switch blending off, and the
    // frame may have left it on (the ambient occlusion pass ends with
    // multiplying blend): blended codes would name other objects.
    f->AddCommand(L"SetState", L"BlendState", L"BlendOff");
    f->AddCommand(L"SetState", L"DepthStencilState", L"ZLessEqual");
    f->AddCommand(L"Render", L"@world");
    f->AddCommand(L"SetParameter", L"@output", L"@idBufferTarget");
    AutoPtr<GD::FragmentGraph> graph(new GD::FragmentGraph);
    graph->AddGraph(f.get());
    return graph;
}

// Copies level 0 of a target into the image (rows top first).
void ReadBack(GD::ATarget* target, IImage& image)
{
    // A null target, or one that cannot be mapped, leaves the image as it was. A successful Map is
    // paired with the Unmap at the end.
    GD::MappedRaster mapped;
    if (!target || !target->Map(mapped))
        return;
    // Four bytes per pixel, so target and image must both have a 32-bit format.
    const uint64_t rowSize = image.width() * 4;
    // Mapped rows may be padded: 100 pixels take 400 bytes, but the pitch could be 512. One block
    // copy is right only if both sides are tightly packed; otherwise the rows are copied singly so
    // that padding stays out of the image.
    if (mapped.rowPitch == image.rowPitch() && mapped.rowPitch == rowSize)
        std::memcpy(image.lineData(0, 0), mapped.data, size_t(rowSize * image.height()));
    else
        for (uint64_t y = 0; y < image.height(); ++y)
            std::memcpy(image.lineData(y, 0), static_cast<const unsigned char*>(mapped.data) + y * mapped.rowPitch,
                        size_t(rowSize));
    target->Unmap();
}

// Sorts 64-bit keys by 16-bit digits, least significant first; a digit that
// is the same in every key (the high half of small group values) costs only
// its count. A region of a few hundred thousand pixels sorts several times
// faster than with a comparison sort.
void RadixSort(std::vector<uint64_t>& keys)
{
    std::vector<uint64_t> scratch(keys.size());
    std::vector<uint32_t> counts(65536);
    for (int shift = 0; shift < 64; shift += 16) {
        std::fill(counts.begin(), counts.end(), 0u);
        for (const uint64_t k : keys)
            ++counts[(k >> shift) & 0xFFFF];
        // Testing the first key's digit is enough: if its count equals the number of keys, all of
        // them share it. The empty check guards keys[0].
        if (!keys.empty() && counts[(keys[0] >> shift) & 0xFFFF] == keys.size())
            continue; // one digit value: the order stays
        // Turns the counts into the start position of each digit value: counts 3, 0, 2 become 0,
        // 3, 3.
        uint32_t sum = 0;
        for (uint32_t& c : counts) {
            const uint32_t n = c;
            c = sum;
            sum += n;
        }
        // Going forwards and advancing the position after each write keeps keys with equal digits
        // in their former order. Without that, a later pass would undo the order set by the lower
        // digits.
        for (const uint64_t k : keys)
            scratch[counts[(k >> shift) & 0xFFFF]++] = k;
        // After the swap the latest order is in keys again, so a following pass that is skipped
        // loses nothing.
        keys.swap(scratch);
    }
}

} // namespace

// A null device is accepted: getIDBufferRegion then adds nothing and createIDTexture returns an
// empty image.
IDBufferSelection::IDBufferSelection(GD::AVirtualDevice* device, const SelectionShaders& shaders, bool groupTarget)
    : m_device(device)
    , m_dx9(device && GrafoUtil::IsUsingDX9(*device))
    , m_shaders(std::make_unique<SelectionShaders>(shaders))
    , m_withGroupTarget(groupTarget)
{
}

IDBufferSelection::~IDBufferSelection() = default;

void IDBufferSelection::registerGroupIDAgent(GG::AAgent* agent)
{
    if (agent == m_groupAgent.get())
        return;
    m_groupAgent = agent;
}

// Empty until the first rendering. A rendering of a different rectangle size replaces the target,
// so the pointer should not be kept across picks.
GD::ATarget* IDBufferSelection::getIDBuffer() const
{
    return m_idTarget.get();
}

// Scales and shifts clip space so that the rectangle fills the whole target. With W = 100 and
// pixels 0 to 49, left is -1 and right is 0, which gives scale 2 and tx 1: x = -1 stays at -1 and
// x = 0 moves to 1.
Grafo::mat4<float> IDBufferSelection::PickProjection(const Grafo::mat4<float>& projection, int x0, int y0, int x1,
                                                     int y1, int W, int H)
{
    Grafo::mat4<float> p = projection;
    const float w = float(W), h = float(H);
    // x1 is inclusive, so its right edge lies at x1 + 1. A single pixel therefore still has a
    // width, and the divisions below never see zero as long as x1 >= x0 and y1 >= y0.
    const float right = float(x1 + 1) / w * 2.f - 1.f;
    const float left = float(x0) / w * 2.f - 1.f;
    // Window y runs down and clip y runs up, hence the subtraction from h. With H = 100 and rows 0
    // to 49, top is 1 and bottom is 0.
    const float top = (h - float(y0)) / h * 2.f - 1.f;
    const float bottom = (h - float(y1) - 1.f) / h * 2.f - 1.f;
    const float tx = -(right + left) / (right - left);
    const float ty = -(top + bottom) / (top - bottom);
    p(0, 0) *= 2.f / (right - left);
    p(1, 1) *= 2.f / (top - bottom);
    // A parallel projection has a constant w, so the shift goes into the translation row. In a
    // perspective one w comes from z, and the shift has to sit in the z row to survive the
    // division by w. The entries are set, not added to, so the projection passed in has to be
    // centred.
    if (p(3, 3) != 0.f) {
        p(3, 0) = tx;
        p(3, 1) = ty;
    } else {
        p(2, 0) = tx;
        p(2, 1) = ty;
    }
    return p;
}

bool IDBufferSelection::idBufferNeedsUpdate(int x0, int y0, int x1, int y1, GD::ARenderCamera* camera) const
{
    if (!m_idTarget || !m_valid || !m_idImage)
        return true;
    if (m_region[0] != x0 || m_region[1] != y0 || m_region[2] != x1 || m_region[3] != y1)
        return true;
    // setSceneChangeCount merely stores the number; this comparison is what turns a changed count
    // into a new rendering.
    if (m_renderedChangeCount != m_changeCount)
        return true;
    // Exact comparison: any camera movement renders again.
    return !(camera->ViewMatrix() == m_view) || !(camera->ProjectionMatrix() == m_projection);
}

void IDBufferSelection::getIDBufferRegion(const Vec<2, int>& p0, const Vec<2, int>& p1, GD::ARenderCamera* camera,
                                          GD::ATarget* viewTarget, GD::ATarget*, Grafo::Objects::IWorld* world,
                                          std::set<IDColor>& result)
{
    // Reversed corners are rejected, not swapped. The result set is only added to and keeps what
    // the caller already had in it.
    if (p1.x < p0.x || p1.y < p0.y || !camera || !viewTarget || !m_device)
        return;
    const int W = int(viewTarget->Width()), H = int(viewTarget->Height());
    if (W <= 0 || H <= 0)
        return;
    // In a view 800 pixels wide, x from -5 to 900 becomes 0 to 799. A rectangle entirely outside
    // shrinks to the nearest edge pixels.
    auto clampX = [W](int x) { return std::max(0, std::min(x, W - 1)); };
    auto clampY = [H](int y) { return std::max(0, std::min(y, H - 1)); };
    const int x0 = std::min(clampX(p0.x), clampX(p1.x)), x1 = std::max(clampX(p0.x), clampX(p1.x));
    const int y0 = std::min(clampY(p0.y), clampY(p1.y)), y1 = std::max(clampY(p0.y), clampY(p1.y));
    if (idBufferNeedsUpdate(x0, y0, x1, y1, camera))
        updateIDBuffer(W, H, x0, y0, x1, y1, camera, world, GrafoImageUtil::GetImageFormat(viewTarget->Format()));
    // Pairs need both images, so a selection built without a group target inserts nothing.
    if (!m_idImage || !m_groupImage)
        return;
    // The distinct pairs of the buffer are worked out once per rendering;
    // a re-pick hands them over in order (each insertion at the end).
    for (const uint64_t key : m_distinct)
        result.insert(result.end(), IDColor(uint32_t(key >> 32), uint32_t(key)));
}

IImagePtr IDBufferSelection::createIDTexture(int width, int height, GD::ARenderCamera* camera,
                                             Grafo::Objects::IWorld* world)
{
    if (width <= 0 || height <= 0 || !camera || !m_device)
        return IImagePtr();
    // The full rectangle gives scale 1 and shift 0 in PickProjection, so the camera's view is
    // rendered unnarrowed.
    updateIDBuffer(width, height, 0, 0, width - 1, height - 1, camera, world, m_dx9 ? IImage::BGRA : IImage::RGBA);
    // updateIDBuffer writes into m_idImage again when size and format match, so the member has to
    // let go of the image or the next rendering would overwrite the caller's copy.
    IImagePtr image = m_idImage;
    m_idImage.reset();
    m_valid = false; // the cached image is gone
    return image;
}

void IDBufferSelection::updateIDBuffer(int W, int H, int x0, int y0, int x1, int y1, GD::ARenderCamera* camera,
                                       Grafo::Objects::IWorld* world, IImage::Format format)
{
    AutoPtr<GD::FragmentGraph> graph = NewIDBufferGraph();
    AutoPtr<GD::ADrawContext> context(new GD::ADrawContext(m_device.get()));
    GG::ScriptInterpreter interpreter(context.get());

    const uint32_t w = uint32_t(x1 - x0 + 1), h = uint32_t(y1 - y0 + 1);
    // The three targets are always made together, because colour and depth targets bound at once
    // need the same size.
    if (!m_idTarget || m_idTarget->Width() != w || m_idTarget->Height() != h) {
        m_idTarget = m_device->CreateOffscreenTarget(w, h, GrafoImageUtil::GetGrafoFormat(format));
        m_groupTarget = m_withGroupTarget
                            ? m_device->CreateOffscreenTarget(w, h, m_dx9 ? GD::FORMAT_BGRA8 : GD::FORMAT_RGBA8)
                            : AutoPtr<GD::ATarget>();
        m_depthTarget = m_device->CreateDepthStencilTarget(w, h);
    }
    // Together with the rectangle and the change count, these are the values idBufferNeedsUpdate
    // compares. The projection is stored as the camera gives it, not narrowed, since it is
    // compared with the camera's own matrix.
    m_view = camera->ViewMatrix();
    m_projection = camera->ProjectionMatrix();
    m_region[0] = x0;
    m_region[1] = y0;
    m_region[2] = x1;
    m_region[3] = y1;
    m_renderedChangeCount = m_changeCount;

    AutoPtr<Grafo::Objects::SharedMatrix> view(new Grafo::Objects::SharedMatrix(m_view));
    // The narrowed projection goes into a camera of its own, which leaves the caller's camera
    // unchanged.
    AutoPtr<Grafo::Objects::SharedMatrix> projection(
        new Grafo::Objects::SharedMatrix(PickProjection(m_projection, x0, y0, x1, y1, W, H)));
    AutoPtr<GD::ARenderCamera> pickCamera(new GD::ARenderCamera(view, projection));

    GD::AParameterSet* inputs = graph->Inputs();
    inputs->Find(L"world")->SetObject(world);
    inputs->Find(L"camera")->SetObject(pickCamera.get());
    inputs->Find(L"idBufferTarget")->SetObject(m_idTarget.get());
    inputs->Find(L"groupIDBufferTarget")->SetObject(m_groupTarget.get());
    inputs->Find(L"idBufferDepth")->SetObject(m_depthTarget.get());

    const Grafo::Objects::Name* agentName = Intern(kAgentName);
    AutoPtr<Grafo::Objects::AObject> agent;
    // A clone is handed out, so the registered agent itself never enters the factory.
    if (m_groupAgent) {
        agent = m_groupAgent->Clone();
    } else {
        // The effects of a selection without an agent of its own, made for
        // its first rendering (a selection that has an agent never needs
        // them, and compiling them is a good part of a view's start).
        if (!m_defaultEffect) {
            const Grafo::vec4<float> none(0, 0, 0, 0);
            m_defaultEffect = m_shaders->newIDBufferEffectInstance(SelectionShaders::PerVertexIDs, none);
            m_defaultEffectInstanced = m_shaders->newIDBufferEffectInstance(SelectionShaders::Instancing, none);
        }
        agent = new HighlightingAgent(m_defaultEffect.get(), m_defaultEffectInstanced.get());
    }
    // Has to happen before Interpret, which creates the renderer that asks for this name. The
    // object is removed again after the run, so the factory does not hold on to the agent and its
    // effects between renderings.
    Grafo::Objects::ObjModel::Factory().ReplaceObject(agentName, agent);
    const auto started = std::chrono::steady_clock::now();
    m_device->BeginScene();
    // The outcome is kept rather than acted on at once, so that the sampler clean-up, EndScene and
    // the removal of the agent also run after a failed script.
    const bool ok = graph->Interpret(interpreter);
    GrafoUtil::CleanUpSamplerStates(m_device.get());
    m_device->EndScene();
    Grafo::Objects::ObjModel::Factory().RemoveObject(agentName);
    ++m_renderCount;
    if (!ok)
        ZYL_SOFT_WARNING(L"false", L"ID buffer not rendered: " << interpreter.LastError());

    const auto drawn = std::chrono::steady_clock::now();
    if (!m_idImage || m_idImage->width() != w || m_idImage->height() != h || m_idImage->format() != format)
        m_idImage = std::make_shared<Image>(w, h, format, 1);
    ReadBack(m_idTarget.get(), *m_idImage);
    if (m_withGroupTarget) {
        if (!m_groupImage || m_groupImage->width() != w || m_groupImage->height() != h)
            m_groupImage = std::make_shared<Image>(w, h, IImage::RGBA, 1);
        ReadBack(m_groupTarget.get(), *m_groupImage);
    }
    const auto read = std::chrono::steady_clock::now();
    m_distinct.clear();
    if (m_groupImage && m_idImage) {
        // Neighbouring pixels mostly show the same object: a pair equal to
        // the one before is not kept twice.
        bool haveLast = false;
        uint64_t last = 0;
        for (uint64_t y = 0; y < h; ++y) {
            const unsigned char* groupRow = m_groupImage->lineData(y, 0);
            const unsigned char* idRow = m_idImage->lineData(y, 0);
            for (uint64_t x = 0; x < w; ++x) {
                uint32_t group, local; // little-endian, as the targets were written
                std::memcpy(&group, groupRow + x * 4, 4);
                std::memcpy(&local, idRow + x * 4, 4);
                // Group 3 with local value 7 becomes 0x0000000300000007.
                const uint64_t key = uint64_t(group) << 32 | local;
                // The last key carries over from one row to the next, so an evenly covered area
                // adds a single entry.
                if (haveLast && key == last)
                    continue;
                m_distinct.push_back(key);
                last = key;
                haveLast = true;
            }
        }
        // Dropping repeats above works only on runs: pixels A A B A leave A B A. Sorting brings
        // equal keys together, which std::unique needs, and A B remains.
        RadixSort(m_distinct);
        m_distinct.erase(std::unique(m_distinct.begin(), m_distinct.end()), m_distinct.end());
    }
    m_pairSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - read).count();
    m_renderSeconds = std::chrono::duration<double>(drawn - started).count();
    m_readBackSeconds = std::chrono::duration<double>(read - drawn).count();
    // From here on a pick may reuse the images, until invalidateIDBuffer or createIDTexture clears
    // the flag.
    m_valid = true;
}

void IDBufferSelection::saveIDBuffer(const std::wstring& idPath, const std::wstring& groupPath) const
{
    // Also the case after createIDTexture, which gives the image away.
    if (!m_idImage) {
        ZYL_SOFT_WARNING(L"false", L"no ID buffer created. Call one of the getXX() methods first.");
        return;
    }
    auto save = [this](const IImagePtr& image, const std::wstring& path) {
        // The image goes through a texture because the image handler saves the pixel data a
        // texture returns. The device can be dereferenced: an image exists only after a rendering,
        // and both callers of updateIDBuffer require a device.
        AutoPtr<GD::ASimpleTexture> texture = GrafoImageUtil::GetGrafoTexture(image, *m_device);
        GD::ImageData pixels;
        std::wstring error;
        if (!texture || !texture->GetPixels(pixels) || !GD::Sys::ImageHandler().SaveImage(pixels, path, error))
            ZYL_SOFT_WARNING(L"false", L"failed to save the ID buffer to " << path << L" " << error);
    };
    save(m_idImage, idPath);
    // An empty group path skips the second file, as does a selection without a group target.
    if (m_groupImage && !groupPath.empty())
        save(m_groupImage, groupPath);
}

} // namespace zyl
