#pragma once
// Where the tree and the build's programs lie, for tests and benchmarks that
// read files of the sources (the schema template, shaders, test data) or
// start a program of the build.
//
// The values live in a small source file that CMake writes for each test
// program (plenvia_test_paths in cmake/PlenviaTargets.cmake), not in the
// compile flags of the test sources: the folders differ from checkout to
// checkout, and kept out of the flags the sources compile to the same objects
// everywhere, so the compiler cache serves a second checkout.
#include <string>

namespace plenvia_test {
// The top of the source tree.
std::string SourceDir();
// The tests/ folder beside the code of the library under test.
std::string TestData();
// A program of the build, by its name (build/bin/<name>).
std::string Program(const char* name);
} // namespace plenvia_test

#define PLENVIA_SOURCE_DIR (plenvia_test::SourceDir())
#define PLENVIA_TEST_DATA (plenvia_test::TestData())
#define PLENVIA_PROGRAM (plenvia_test::Program("plenvia"))
#define PLENVIA_CITY_PROGRAM (plenvia_test::Program("plenvia-city"))
#define YBX2SFF_PROGRAM (plenvia_test::Program("ybx2sff"))
#define TERRAINLOD_PROGRAM (plenvia_test::Program("terrainlod"))
#define GIZMODEMO_PROGRAM (plenvia_test::Program("gizmodemo"))
#define TILEVIEW_PROGRAM (plenvia_test::Program("tileview"))
