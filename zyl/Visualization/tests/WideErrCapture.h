#pragma once

// Test helper of pvvisualization: takes what goes to the standard wide error
// stream (the library's soft warnings) while alive, and gives the stream its
// buffer back at the end. Not for tests that write from several threads.

#include <iostream>
#include <sstream>
#include <string>

namespace vistest {

class WideErrCapture {
public:
    WideErrCapture() : m_old(std::wcerr.rdbuf(m_buffer.rdbuf())) {}
    ~WideErrCapture() { std::wcerr.rdbuf(m_old); }
    WideErrCapture(const WideErrCapture&) = delete;
    WideErrCapture& operator=(const WideErrCapture&) = delete;

    std::wstring text() const { return m_buffer.str(); }

private:
    std::wstringstream m_buffer;
    std::wstreambuf* m_old;
};

} // namespace vistest
