#include "CoreLib.h"

namespace zyl {

void StartupCoreLib() {}

} // namespace zyl
