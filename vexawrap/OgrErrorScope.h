#pragma once

#include <string>

namespace vexa {

// Collects GDAL's error and warning messages of the calling thread while it
// lives, instead of letting GDAL print them (GDAL keeps its handler stack per
// thread). Warnings are passed on as wrapper error lines, since they carry
// things such as values that a field could not hold.
class OgrErrorScope {
public:
    OgrErrorScope();
    ~OgrErrorScope();
    OgrErrorScope(OgrErrorScope const&) = delete;
    OgrErrorScope& operator=(OgrErrorScope const&) = delete;

    // The last failure message, empty when none came.
    std::wstring const& Failure() const { return m_failure; }
    // message, followed by ": " and the last failure message when there is one.
    std::wstring Describe(std::wstring const& message) const;

private:
    static void Handle(int errorClass, int errorNumber, char const* message);

    std::wstring m_failure;
};

} // namespace vexa
