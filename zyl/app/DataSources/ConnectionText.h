#pragma once

#include <QString>

namespace zyl {

// The texts of connection strings that the connection widgets build and the
// dock shows, by the grammar of the data access layer's connection strings
// ("Name=Value" pairs joined by ";", a value between double or single
// quotes holding ";" and blanks freely, its quote character doubled inside).
class ConnectionText {
public:
    // A value as the grammar reads it back: plain when it reads back
    // unchanged, else quoted (a password with ";", "=", a quote, or blanks at
    // either end).
    static QString Value(const QString& value);
    // The string with every password value ("Password", "PWD", any letter
    // case, blanks around the name allowed) replaced by one "*" per
    // character of the value (its content when quoted), at least one; the
    // other parts, the separators and their order stay as they are. A ";"
    // inside a quoted value does not split it, so no part of a quoted
    // password is shown.
    static QString MaskPasswords(const QString& connection);

private:
    ConnectionText() = delete;
};

} // namespace zyl
