#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "XmlPrologCheck.h"

namespace {

using Result = XML::XmlPrologCheck::Result;

// The verdict over the whole text fed at once and fed byte by byte.
void ExpectVerdict(const std::string& text, Result expected)
{
    XML::XmlPrologCheck whole;
    EXPECT_EQ(whole.feed(reinterpret_cast<const uint8_t*>(text.data()), text.size()), expected) << text;
    XML::XmlPrologCheck bytes;
    Result last = Result::Undecided;
    for (char c : text)
        last = bytes.feed(reinterpret_cast<const uint8_t*>(&c), 1);
    EXPECT_EQ(last, expected) << text;
}

TEST(XmlPrologCheck, FindsADoctypeOnlyInTheProlog)
{
    const struct {
        std::string text;
        Result result;
    } cases[] = {
        {"<!DOCTYPE a><a/>", Result::Doctype},
        {"  \r\n<!DOCTYPE", Result::Doctype},
        {"<?xml version=\"1.0\"?><!-- <!DOCTYPE --><?p ?><!DOCTYPE a>", Result::Doctype},
        {"\xEF\xBB\xBF<!DOCTYPE a>", Result::Doctype},
        {std::string("\xFE\xFF\0<\0!\0D\0O\0C\0T\0Y\0P\0E", 20), Result::Doctype},
        {"<a><!DOCTYPE a>", Result::Clean},
        {"<!-- --><a>", Result::Clean},
        {"plain text", Result::Clean},
        {"<!DOCTYP", Result::Undecided},
        {"<!-- not closed <!DOCTYPE a>", Result::Undecided},
        {"", Result::Undecided},
    };
    for (const auto& c : cases)
        ExpectVerdict(c.text, c.result);
}

TEST(XmlPrologCheck, GivesUpOnAnEndlessProlog)
{
    std::string text;
    while (text.size() < 70 * 1024)
        text += "<!-- padding padding padding -->\n";
    text += "<!DOCTYPE a>";
    // Arriving in pieces, the check stops keeping the prolog past its limit
    // (the reader still refuses any subset the declaration has).
    XML::XmlPrologCheck check;
    Result last = Result::Undecided;
    for (size_t i = 0; i < text.size(); i += 1000)
        last = check.feed(reinterpret_cast<const uint8_t*>(text.data()) + i, std::min<size_t>(1000, text.size() - i));
    EXPECT_EQ(last, Result::Clean);
}

} // namespace
