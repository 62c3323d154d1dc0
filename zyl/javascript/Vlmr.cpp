#include "Vlmr.h"

namespace vlmr {
namespace js {

Vlmr::Vlmr(QObject* parent) : ObjectWrapper(parent) {}

Vlmr::~Vlmr() = default;

} // namespace js
} // namespace vlmr
