#pragma once

// Seed inputs of a fuzz target, written by the project's own writers: a
// target may define PlenviaFuzzSeeds, which adds example inputs (texts the
// tests use, files the writers make). Every fuzz program, under libFuzzer or
// as a replay program, writes them into the folder that the environment
// variable PLENVIA_FUZZ_SEEDS names and exits instead of running
// (scripts/fuzz-seeds.sh does this for every target).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fuzztext {

class SeedWriter {
public:
    explicit SeedWriter(std::string folder) : m_folder(std::move(folder)) {}

    void Add(const void* data, size_t size)
    {
        const std::string path = m_folder + "/seed-" + std::to_string(++m_count);
        std::ofstream out(path, std::ios::binary);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    void Add(const std::string& bytes) { Add(bytes.data(), bytes.size()); }
    void Add(const std::vector<unsigned char>& bytes) { Add(bytes.data(), bytes.size()); }
    // A file a writer made, added as it is.
    void AddFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in || in.eof())
            Add(bytes);
    }
    // A scratch path for writers that write files.
    std::string Scratch(const std::string& name) const { return m_folder + "/.scratch-" + name; }
    int Count() const { return m_count; }

private:
    std::string m_folder;
    int m_count = 0;
};

} // namespace fuzztext

extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds) __attribute__((weak));
