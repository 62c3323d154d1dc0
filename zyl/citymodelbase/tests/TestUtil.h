#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include "ScratchFolder.h"

// A private temporary folder, removed with its content at the end.
class TempDir : public plenviatest::ScratchFolder {
public:
    TempDir() : ScratchFolder("pvcmb") {}
};
