#include "ObjectInfo.h"

namespace zyl {

namespace {
// Set up when the library loads, so Undef() never races on first use.
const ObjectInfo g_undef;
} // namespace

const ObjectInfo& ObjectInfo::Undef()
{
    return g_undef;
}

} // namespace zyl
