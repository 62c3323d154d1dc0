/*
 * Records the callbacks of a diff reader as a list of strings, so that a test can compare a whole
 * run with an expected list. Calls with an argument become a prefix and its value, such as
 * "file:3"; the conflict marks and the class end become a bare word.
 */
#pragma once

#include <string>
#include <vector>

#include "IDiffReadCallback.h"
#include "StringConvert.h"

// Writes every diff callback as one short text, for comparing sequences.
class DiffRecorder : public zyl::IDiffReadCallback {
public:
    // Holds the events in order of arrival and is never cleared here, so a reused recorder goes on
    // appending.
    std::vector<std::string> events;
    void OnClass(const wchar_t* name) override { events.push_back("class:" + zyl::W2A_SLOW(name)); }
    void OnFile(int64_t number) override { events.push_back("file:" + std::to_string(number)); }
    void OnDiffLine(const char* line) override { events.push_back(std::string("line:") + line); }
    void OnConflictMine() override { events.push_back("mine"); }
    void OnConflictBase() override { events.push_back("base"); }
    void OnConflictTheirs() override { events.push_back("theirs"); }
    void OnConflictEnd() override { events.push_back("end"); }
    void OnEndClass() override { events.push_back("endclass"); }
    void OnStyleFile(const wchar_t* name) override { events.push_back("style:" + zyl::W2A_SLOW(name)); }
};
