#include "Vlmr.h"

namespace vlmr {
namespace js {

Vlmr::Vlmr(QObject* parent) : QObject(parent) {}

Vlmr::~Vlmr() = default;

} // namespace js
} // namespace vlmr
