#pragma once

// Writes exchange files (".pvx") for the tests: ExchangeFileWriter.h with
// the writer's failure as a test failure.

#include <gtest/gtest.h>

#include "ExchangeFileWriter.h"

namespace coreapitest {

struct ExchangeFile : ExchangeFileSpec {
    void write() const
    {
        const std::string failure = writeFile();
        ASSERT_TRUE(failure.empty()) << failure;
    }
};

} // namespace coreapitest
