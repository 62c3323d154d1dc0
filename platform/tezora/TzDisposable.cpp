#include "TzDisposable.h"

namespace tezora {

TzDisposable::~TzDisposable() = default;

} // namespace tezora
