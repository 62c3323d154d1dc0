/*
 * Declares the list of supported command types, filled once at construction and only read
 * afterwards.
 */
#pragma once

#include "VexaIDisposable.h"

#include <vector>

// The command type numbers a connection can create.
class VEXA_EXPORT VexaICommandCapabilities : public VexaIDisposable {
public:
    static VexaICommandCapabilities* Create(std::vector<int> commands);
    int const* GetCommands(int& size) const;
    bool SupportsCommand(int type) const;

protected:
    // Takes the vector by value and moves it in, so order and duplicates stay as given.
    explicit VexaICommandCapabilities(std::vector<int> commands) : m_commands(std::move(commands)) {}
    ~VexaICommandCapabilities() override;

private:
    std::vector<int> m_commands;
};
