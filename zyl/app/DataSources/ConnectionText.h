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
    // The string with every password it holds replaced by one "*" per
    // character of the value (its content when quoted), at least one; the
    // rest stays as it is. Passwords are found as the records find them
    // (ConnectionCredentials): "Password" and "PWD" items in any letter
    // case, inside a quoted value, in braces, in GDAL's comma form, in a
    // URL's user information.
    static QString MaskPasswords(const QString& connection);

private:
    ConnectionText() = delete;
};

} // namespace zyl
