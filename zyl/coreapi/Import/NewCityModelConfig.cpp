#include "NewCityModelConfig.h"

namespace zyl {
namespace api {

// The unset date-time: every part -1 except the seconds.
NewCityModelConfig::NewCityModelConfig() : m_coordSys(L"LL84"), m_generationTime(-1, -1, -1, -1, -1, 0.0f) {}

} // namespace api
} // namespace zyl
