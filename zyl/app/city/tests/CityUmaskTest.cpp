// Files that Plenvia writes for the user follow the user's umask: the
// coordinate-system dictionary beside the program and the textures of an
// imported 3D model (both written to a private temporary first).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "CityChainSupport.h"
#include "CityRealDataSupport.h"
#include "ScratchFolder.h"

namespace {

using namespace citychain;

// Sets the process's umask for the scope (children inherit it).
class Umask {
public:
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

mode_t Mode(const fs::path& file)
{
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(CityUmaskTest, TheDictionaryFollowsTheUmask)
{
    plenviatest::ScratchFolder folder("city-umask");
    const std::string projDb = "/usr/share/proj/proj.db";
    if (!fs::exists(projDb))
        GTEST_SKIP() << "no " << projDb;
    const Umask mask(022);
    const Outcome o = RunTool({"python3", PLENVIA_SOURCE_DIR + "/scripts/make-cs-dictionary.py", "--proj-db", projDb,
                               "--output", folder.file("Coordsys.tsv")});
    ASSERT_EQ(0, o.status) << o.err;
    EXPECT_EQ(mode_t(0644), Mode(folder.file("Coordsys.tsv")));
}

TEST(CityUmaskTest, TheTexturesOfAnImported3DModelFollowTheUmask)
{
    plenviatest::ScratchFolder folder("city-umask");
    const fs::path model = folder.fsPath() / "city.sqlite";
    const Umask mask(022);
    ASSERT_EQ(0, City({"create", model.string(), "--crs", "EPSG:32632"}).status);
    // A textured box: the texture a GeoTIFF made by GDAL, written as PNG
    // of a size that is no power of two, so the import converts it.
    ASSERT_TRUE(realdata::WriteGeoTiff(folder.file("tex.tif"), "", 0, 30, 1, 30, 30, 3, nullptr, [](int c, int r) {
        return realdata::Rgb{uint8_t(c * 8), uint8_t(r * 8), 90};
    }));
    ASSERT_FALSE(realdata::GdalPng(folder.file("tex.tif"), folder.file("tex.png")).isNull());
    std::ofstream(folder.file("box.mtl")) << "newmtl skin\nKd 1 1 1\nmap_Kd tex.png\n";
    std::ofstream(folder.file("box.obj"))
        << "mtllib box.mtl\no box\nv 0 0 0\nv 10 0 0\nv 10 0 -8\nv 0 0 -8\nv 0 5 0\nv 10 5 0\nv 10 5 -8\nv 0 5 -8\n"
           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl skin\n"
           "f 1/1 4/2 3/3 2/4\nf 5/1 6/2 7/3 8/4\nf 1/1 2/2 6/3 5/4\nf 2/1 3/2 7/3 6/4\nf 3/1 4/2 8/3 7/4\nf 4/1 1/2 "
           "5/3 8/4\n";
    const Outcome o = City({"import", model.string(), folder.file("box.obj"), "--at", "500200,5500300"});
    ASSERT_EQ(0, o.status) << o.err;
    int images = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder.fsPath() / "city.files", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (it->path().string().find("/git/") != std::string::npos || (ext != ".png" && ext != ".jpg" && ext != ".dds"))
            continue;
        ++images;
        EXPECT_EQ(mode_t(0644), Mode(it->path())) << it->path();
    }
    EXPECT_GT(images, 0);
}

} // namespace
