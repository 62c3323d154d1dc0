# Outside libraries, found once for the whole tree. scripts/packages.txt
# installs them on Debian 12.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS thread regex filesystem date_time serialization wserialization system)
pkg_check_modules(LOG4CPLUS REQUIRED IMPORTED_TARGET log4cplus)
find_package(ZLIB REQUIRED)
# Whole zlib streams: the "SFZ0" bodies (zyl/core) and git's loose objects
# (zyl/versioning, which takes their SHA-1 from OpenSSL).
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
# ISA-L's igzip: the zlib streams of the objects a version commit stores
# (zyl/versioning), and the other side of the tile reading benchmark.
pkg_check_modules(LIBISAL REQUIRED IMPORTED_TARGET libisal)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(SQLite3 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
include(GoogleTest)
find_package(GDAL 3.6 REQUIRED)
# OpenMP: the loops of a few sources (plenvia_openmp_sources).
find_package(OpenMP REQUIRED)
# 3D model files (platform/ybx).
find_package(assimp 5.2 REQUIRED CONFIG)
pkg_check_modules(PROJ REQUIRED IMPORTED_TARGET proj)
# Video export (zyl/Framework/Widgets/Video): muxers, encoders, colour conversion.
pkg_check_modules(LIBAV REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
find_package(GEOS QUIET CONFIG)
if(NOT TARGET GEOS::geos_c)
  pkg_check_modules(GEOSC REQUIRED IMPORTED_TARGET geos)
  add_library(GEOS::geos_c ALIAS PkgConfig::GEOSC)
endif()
# The 3D mouse (zyl/Framework/SpaceMouseDevice): libspnav, the client of the
# spacenavd daemon (its header includes Xlib's).
find_library(SPNAV_LIBRARY spnav REQUIRED)
find_path(SPNAV_INCLUDE_DIR spnav.h REQUIRED)
add_library(Spnav::spnav UNKNOWN IMPORTED)
set_target_properties(Spnav::spnav PROPERTIES IMPORTED_LOCATION "${SPNAV_LIBRARY}"
                      INTERFACE_INCLUDE_DIRECTORIES "${SPNAV_INCLUDE_DIR}")
