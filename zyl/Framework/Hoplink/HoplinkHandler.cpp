#include "Hoplink/HoplinkHandler.h"

namespace zyl {

namespace {
HoplinkHandler::Creator& RegisteredCreator()
{
    static HoplinkHandler::Creator creator;
    return creator;
}
} // namespace

std::unique_ptr<HoplinkHandler> HoplinkHandler::Create()
{
    const Creator& creator = RegisteredCreator();
    if (!creator)
        return nullptr;
    return creator();
}

void HoplinkHandler::SetCreator(Creator creator)
{
    RegisteredCreator() = std::move(creator);
}

HoplinkHandler::~HoplinkHandler() = default;

} // namespace zyl
