#include "Drawing.h"

#include <mutex>

#include "ADrawContext.h"
#include "AVertexBuffer.h"
#include "ContextLock.h"
#include "GLFunctions.h"
#include "RenderItem.h"
#include "SimpleMesh.h"

namespace Grafo::Devices {

namespace {

// One quad per depth value used; the common depths 0 and 1 stay cached.
Objects::AutoPtr<SimpleMesh> QuadAt(float depth)
{
    const float v[] = {
        -1, 1,  depth, 0, 0, // top-left
        1,  1,  depth, 1, 0, // top-right
        -1, -1, depth, 0, 1, // bottom-left
        1,  -1, depth, 1, 1, // bottom-right
    };
    Objects::AutoPtr<VertexFormat> format(new VertexFormat(VF_POSITION | VF_TEXCOORD(0)));
    return Objects::AutoPtr<SimpleMesh>(
        new SimpleMesh(PRIMITIVE_TRIANGLESTRIP, AVertexBuffer::Create(format, 4, v), nullptr, Objects::SBox3()));
}

Objects::AutoPtr<SimpleMesh> Quad(float depth)
{
    static Objects::AutoPtr<SimpleMesh>* nearQuad = new Objects::AutoPtr<SimpleMesh>(QuadAt(0.0f));
    static Objects::AutoPtr<SimpleMesh>* farQuad = new Objects::AutoPtr<SimpleMesh>(QuadAt(1.0f));
    if (depth == 0.0f)
        return *nearQuad;
    if (depth == 1.0f)
        return *farQuad;
    return QuadAt(depth);
}

} // namespace

namespace {

// A screen quad lies in clip space: the view a draw context still holds
// from a pass before (a mirroring scene camera, say) does not turn its
// front face.
class ScreenSpace {
public:
    explicit ScreenSpace(ADrawContext* context) : m_context(context), m_mirrored(context && context->MirroredView())
    {
        if (m_context)
            m_context->SetMirroredView(false);
    }
    ~ScreenSpace()
    {
        if (m_context)
            m_context->SetMirroredView(m_mirrored);
    }
    ScreenSpace(const ScreenSpace&) = delete;
    ScreenSpace& operator=(const ScreenSpace&) = delete;

private:
    ADrawContext* m_context;
    bool m_mirrored;
};

} // namespace

void Drawing::ScreenQuad(ADrawContext* context, float depth)
{
    ContextLock lock;
    ScreenSpace screen(context);
    Quad(depth)->Draw(context);
}

void Drawing::ScreenQuad(ADrawContext* context, bool, EffectInstance* instance, float depth, bool)
{
    if (!context)
        return;
    ContextLock lock;
    ScreenSpace screen(context);
    RenderItem::DrawWith(*context, instance, Quad(depth).get());
}

} // namespace Grafo::Devices
