#include "CoreAPI.h"

namespace zyl {
namespace api {

void CoreAPI::Initialize() {}

} // namespace api
} // namespace zyl
