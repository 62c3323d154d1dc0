#pragma once

#include <QMetaType>
#include <QtGlobal>

namespace vlmr {
namespace js {

// The script layer's signed 64-bit integer (feature ids, counts, sizes),
// registered as the meta type "Int64". It crosses into scripts as a number,
// which holds 53 significant bits; the conversions warn when a value loses
// precision on the way (ValueConversions.h).
struct Int64 {
    qint64 value = 0;

    Int64() = default;
    Int64(qint64 v) : value(v) {}
    operator qint64() const { return value; }
};

} // namespace js
} // namespace vlmr

Q_DECLARE_METATYPE(vlmr::js::Int64)
