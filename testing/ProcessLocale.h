#pragma once

#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>

// Switches the whole process to a named locale for as long as it lives, the
// C library's and the C++ global one, and restores both. ok() is false, and
// nothing changed, when the locale is not installed. Tests of number text
// that must not follow the process locale run under "de_DE.UTF-8", whose
// decimal separator is a comma.
class ProcessLocale {
public:
    explicit ProcessLocale(const char* name = "de_DE.UTF-8") : m_savedC(CurrentC()), m_savedCpp(std::locale())
    {
        try {
            // A named global C++ locale sets the C library's as well.
            std::locale::global(std::locale(name));
            m_ok = true;
        } catch (const std::runtime_error&) {
        }
    }
    ~ProcessLocale()
    {
        std::locale::global(m_savedCpp);
        std::setlocale(LC_ALL, m_savedC.c_str());
    }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;

    bool ok() const { return m_ok; }

private:
    static std::string CurrentC()
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        return current ? current : "C";
    }

    std::string m_savedC;
    std::locale m_savedCpp;
    bool m_ok = false;
};
