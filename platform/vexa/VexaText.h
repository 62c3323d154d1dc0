#pragma once

// Text forms shared by the nodes' ToString and the parser (internal).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct VexaDateTime;
class VexaExpression;
class VexaFilter;

namespace vexatext {

// Words that are never written as bare identifiers.
bool IsKeyword(std::wstring const& word);
// Bare when it is a plain word and no keyword, else in double quotes with
// embedded quotes doubled.
std::wstring IdentifierPart(std::wstring const& part);
// In single quotes, embedded quotes doubled.
std::wstring StringLiteral(std::wstring const& text);
// Shortest form that reads back to the same double; always has a '.' or an
// exponent so that it reads back as a real.
std::wstring Real(double value);
std::wstring Single(float value);
std::wstring Integer(int64_t value);
// A whole text as a finite real, whatever the C library's locale: digits,
// '.', an exponent, an optional sign (also '+'). Too small a magnitude
// reads as zero; false for anything else, also for too large a magnitude.
bool ParseReal(std::string text, double& value);
bool ParseReal(std::wstring const& text, double& value);
// DATE '...', TIME '...' or TIMESTAMP '...'; NULL when no part is set.
std::wstring DateTime(VexaDateTime const& dt);
// Shortest text that reads back to the same double (no forced '.').
std::wstring Ordinate(double value);

// Each character through towlower.
std::wstring Lower(std::wstring text);
// Equal but for case (towlower), as key and property names compare.
bool SameName(std::wstring const& a, wchar_t const* b);

// Name-value texts whose names compare as SameName does.
using NamedTexts = std::vector<std::pair<std::wstring, std::wstring>>;
// The value of the first item so named; null when there is none (or no name).
wchar_t const* FindNamed(NamedTexts const& items, wchar_t const* name);
// Replaces the value of the item so named, or appends the item; a null
// value is the empty text.
void SetNamed(NamedTexts& items, wchar_t const* name, wchar_t const* value);

// The child's text, in parentheses when it binds less tightly than minimum.
std::wstring Operand(VexaExpression* child, int minimum);
std::wstring Operand(VexaFilter* child, int minimum);

} // namespace vexatext
