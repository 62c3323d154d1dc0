/*
 * Converts script numbers to the four bytes of a colour and gives them back as ints or text.
 * Construction takes doubles through ComponentFromNumber, the setters take ints through LowByte,
 * and both wrap instead of clamping.
 */
#include "Color.h"

#include <QtGlobal>

#include <cmath>

namespace vlmr {
namespace js {

Color::Color(const zyl::Color4B& value) : m_value(value) {}

unsigned char Color::ComponentFromNumber(double number)
{
    // 2^63: numbers from here on (and below -2^63) are beyond 64 bits.
    constexpr double Limit = 9223372036854775808.0;
    // Must precede the cast below, which is undefined for a double outside the qint64 range; -2^63
    // itself fits and passes.
    if (!std::isfinite(number) || number >= Limit || number < -Limit)
        return 0;
    // The signed cast drops the fraction, then the unsigned one wraps: -1.9 becomes -1, whose low
    // byte is 255.
    return static_cast<unsigned char>(static_cast<quint64>(static_cast<qint64>(number)) & 0xffu);
}

QScriptValue Color::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    zyl::Color4B c;
    const int count = context->argumentCount();
    // An argument without a numeric value, such as undefined, converts to NaN and so gives 0.
    auto component = [context](int i) { return ComponentFromNumber(context->argument(i).toNumber()); };
    if (count == 3)
        c = zyl::Color4B(component(0), component(1), component(2), 255);
    else if (count >= 4)
        c = zyl::Color4B(component(0), component(1), component(2), component(3));
    return NewScriptObject(engine, new Color(c));
}

namespace {
unsigned char LowByte(int v)
{
    // Conversion to unsigned is modular, so negatives are well defined: -2 gives 254.
    return static_cast<unsigned char>(static_cast<unsigned>(v) & 0xffu);
}
} // namespace

int Color::GetR() const
{
    return m_value.r;
}
void Color::SetR(int r)
{
    m_value.r = LowByte(r);
}
int Color::GetG() const
{
    return m_value.g;
}
void Color::SetG(int g)
{
    m_value.g = LowByte(g);
}
int Color::GetB() const
{
    return m_value.b;
}
void Color::SetB(int b)
{
    m_value.b = LowByte(b);
}
int Color::GetA() const
{
    return m_value.a;
}
void Color::SetA(int a)
{
    m_value.a = LowByte(a);
}

QString Color::ToString()
{
    if (m_value.isNone())
        return QStringLiteral("<Empty Color>");
    return QStringLiteral("{%1, %2, %3, %4}").arg(m_value.r).arg(m_value.g).arg(m_value.b).arg(m_value.a);
}

} // namespace js
} // namespace vlmr
