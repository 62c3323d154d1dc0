#include "LocalLighting.h"

#include <vector>

#include "ADrawContext.h"
#include "AutoPtr.h"
#include "GraphicScheme.h"
#include "Name.h"

namespace Grafo::Graphics {

namespace {

// A context drawing with a local scheme: the pass's scheme it replaced.
// Records live on the drawing thread only and no longer than one walk or
// one transparency list.
struct LocalScheme {
    Devices::ADrawContext* context;
    Objects::AutoPtr<Devices::GraphicScheme> passScheme;
    Devices::GraphicScheme* local;
};

thread_local std::vector<LocalScheme> t_local;

std::vector<LocalScheme>::iterator Find(Devices::ADrawContext& context)
{
    for (auto it = t_local.begin(); it != t_local.end(); ++it)
        if (it->context == &context)
            return it;
    return t_local.end();
}

} // namespace

const Objects::Name* HandedDownStateName()
{
    static const Objects::Name* name = Objects::Intern(L"GroupNode.HandedDownState");
    return name;
}

void SetLocalGraphicScheme(Devices::ADrawContext& context, Devices::GraphicScheme* scheme)
{
    if (!scheme) {
        ClearLocalGraphicScheme(context);
        return;
    }
    auto it = Find(context);
    // Somebody set the pass's scheme since: the record is stale.
    if (it != t_local.end() && context.GlobalGraphicScheme() != it->local) {
        t_local.erase(it);
        it = t_local.end();
    }
    if (it == t_local.end()) {
        t_local.push_back(
            LocalScheme{&context, Objects::AutoPtr<Devices::GraphicScheme>(context.GlobalGraphicScheme()), nullptr});
        it = t_local.end() - 1;
    }
    if (it->local == scheme)
        return;
    it->local = scheme;
    context.GlobalGraphicScheme(scheme);
}

void ClearLocalGraphicScheme(Devices::ADrawContext& context)
{
    if (t_local.empty())
        return;
    auto it = Find(context);
    if (it == t_local.end())
        return;
    if (context.GlobalGraphicScheme() == it->local)
        context.GlobalGraphicScheme(it->passScheme.get());
    t_local.erase(it);
}

} // namespace Grafo::Graphics
