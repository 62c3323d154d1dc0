#pragma once

#include <cstdint>

namespace zyl {

// Receives a git diff of the exploded model tree, parsed line by line: the
// class folders and feature files it touches, their changed lines, the
// markers of files left in conflict, and the style files it touches.
class IDiffReadCallback {
public:
    virtual ~IDiffReadCallback() = default;
    virtual void OnClass(const wchar_t* name) = 0;
    // The number at the start of the feature file's name (64-bit; -1 when
    // none).
    virtual void OnFile(int64_t number) = 0;
    // A changed line as git printed it, sign column included.
    virtual void OnDiffLine(const char* line) = 0;
    virtual void OnConflictMine() {}
    virtual void OnConflictBase() {}
    virtual void OnConflictTheirs() {}
    virtual void OnConflictEnd() {}
    virtual void OnEndClass() = 0;
    // The path below "styles/" of a changed style file.
    virtual void OnStyleFile(const wchar_t* name) = 0;
};

} // namespace zyl
