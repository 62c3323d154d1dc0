// plenvia-city: a city model from the command line, end to end: make a model,
// import data into it, generate its tiles, draw and pick them, list its
// versions, and write a demonstration dataset to try it on. "--help" tells
// the commands; the usage text below is the reference.
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <log4cplus/consoleappender.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>

#include <QGuiApplication>
#include <QtGlobal>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "CameraPlacement.h"
#include "CityCommands.h"
#include "CityView.h"
#include "CoreLib.h"
#include "GrafoGraphicsContext.h"
#include "Log.h"
#include "ModelExportConfig.h"
#include "SanitizedBuild.h"
#include "ShutdownRegistry.h"
#include "TimingTool.h"

namespace {

using namespace zyl::city;

const char* const kUsage = "usage: plenvia-city COMMAND ...\n"
                           "\n"
                           "Commands:\n"
                           "  create MODEL --crs EPSG:CODE [--name NAME]\n"
                           "      Makes a new city model: the database file MODEL (e.g. city.sqlite)\n"
                           "      and its files folder MODEL's name + \".files\" (with the versions in git).\n"
                           "  import MODEL SOURCE... [--class CLASS] [--at X,Y[,Z]]\n"
                           "      Imports each source through the import pipeline, one version per\n"
                           "      import: vector files (.gpkg, .shp, .geojson, .sqlite, ...; one import per\n"
                           "      layer, the class chosen by the layer's name unless --class names it,\n"
                           "      attributes mapped by name, \"height\" to roof heights), rasters (.tif:\n"
                           "      one band of heights is terrain, colour bands are imagery), LandXML\n"
                           "      (.xml, .landxml) and 3D models (.obj, .dae, .gltf, .ybx, ...; buildings\n"
                           "      unless --class says otherwise) placed by a \".pos\" file beside them or\n"
                           "      by --at in the model's coordinates.\n"
                           "      Importing a source again updates its features in place. In a model\n"
                           "      whose tiles were made, the tiles where the import changed it are made\n"
                           "      again (a model whose extent it widened needs \"generate\").\n"
                           "  generate MODEL [--threads N]\n"
                           "      Generates the model's tile cache (all of it, replacing the old one).\n"
                           "  snapshot MODEL --out IMAGE.png [--camera CAMERA] [--size WxH]\n"
                           "      Draws the generated tiles off-screen and writes the view as PNG.\n"
                           "  pick MODEL X Y [--camera CAMERA] [--size WxH]\n"
                           "      Prints the class and feature id shown at pixel X Y (from the top\n"
                           "      left) of that view, or \"none\".\n"
                           "  export MODEL OUT.ybx [--extent MINX,MINY,MAXX,MAXY] [--no-materials]\n"
                           "      Writes every feature layer of the model inside the extent (in the\n"
                           "      model's coordinates; the model's whole extent unless given) as a 3D\n"
                           "      model file (binary glTF, Y up) in the UTM zone that fits it best,\n"
                           "      centred on the extent's middle (the offset is printed), with\n"
                           "      materials and textures unless --no-materials. An earlier OUT.ybx is\n"
                           "      replaced only by a complete file.\n"
                           "  versions MODEL\n"
                           "      Lists the model's versions and the history of the current one.\n"
                           "  demo-data FOLDER [--scale N]\n"
                           "      Writes the demonstration dataset: dem.tif (heights with a hill and a\n"
                           "      river), imagery.tif (RGB) and city.gpkg (buildings, roads, water) in\n"
                           "      EPSG:32632; --scale N makes the area N times larger. Always the same.\n"
                           "\n"
                           "CAMERA is \"auto\" (the default: the whole model from the south-west,\n"
                           "35 degrees down) or \"EX,EY,EZ,TX,TY,TZ\": eye and target in the model's\n"
                           "coordinates; an eye straight above its target looks down with north up.\n"
                           "The view is 1024x768 unless --size says otherwise.\n"
                           "\n"
                           "Progress and messages go to standard error; pick and versions print their\n"
                           "answer on standard output. Exit status: 0 done, 1 failed, 2 no X display\n"
                           "(snapshot, pick), 3 no graphics device, 64 bad arguments.\n"
                           "\n"
                           "Example:\n"
                           "  plenvia-city demo-data demo\n"
                           "  plenvia-city create demo/city.sqlite --crs EPSG:32632\n"
                           "  plenvia-city import demo/city.sqlite demo/dem.tif demo/imagery.tif demo/city.gpkg\n"
                           "  plenvia-city generate demo/city.sqlite\n"
                           "  plenvia-city snapshot demo/city.sqlite --out demo/city.png\n";

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "plenvia-city: %s\n\n%s", problem.c_str(), kUsage);
    return BadArguments;
}

bool ParseInt(const std::string& text, int lo, int hi, int& out)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// The command line after the command: positional arguments and options
// (each option takes one value).
struct Arguments {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;

    const std::string* option(const std::string& name) const
    {
        for (const auto& o : options)
            if (o.first == name)
                return &o.second;
        return nullptr;
    }
};

// Options in flags take no value (stored with an empty one).
bool Split(int argc, char** argv, const std::vector<std::string>& known, Arguments& out, std::string& problem,
           const std::vector<std::string>& flags = {})
{
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            bool isKnown = false, isFlag = false;
            for (const std::string& k : known)
                isKnown = isKnown || k == arg;
            for (const std::string& f : flags)
                isFlag = isFlag || f == arg;
            if (isFlag) {
                if (out.option(arg)) {
                    problem = "the option " + arg + " is given twice";
                    return false;
                }
                out.options.emplace_back(arg, std::string());
                continue;
            }
            if (!isKnown) {
                problem = "unknown option " + arg;
                return false;
            }
            if (i + 1 >= argc) {
                problem = "the option " + arg + " needs a value";
                return false;
            }
            if (out.option(arg)) {
                problem = "the option " + arg + " is given twice";
                return false;
            }
            out.options.emplace_back(arg, argv[++i]);
        } else {
            out.positional.push_back(arg);
        }
    }
    return true;
}

// The pause before a start again after the X server refused Qt.
constexpr auto kConnectPause = std::chrono::milliseconds(150);

// The command line, for starting again (see QtMessages).
char** g_argv = nullptr;
const char* const kRestartVariable = "PLENVIA_CITY_X_RESTARTS";

// Qt's messages on standard error. Qt ends the process after a fatal one;
// the one that matters here is its platform plugin failing to reach the X
// server that answered a moment ago: the program starts again (a few
// times) instead of aborting, then ends with the no-display status.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    const std::string message = text.toStdString();
    if (type != QtFatalMsg) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "qt: %s\n", message.c_str());
        return;
    }
    if (message.find("platform plugin") != std::string::npos) {
        const char* done = std::getenv(kRestartVariable);
        const int restarts = done ? std::atoi(done) : 0;
        if (restarts < 3 && g_argv) {
            std::this_thread::sleep_for(kConnectPause * (restarts + 1));
            setenv(kRestartVariable, std::to_string(restarts + 1).c_str(), 1);
            execv("/proc/self/exe", g_argv);
        }
        std::fprintf(stderr, "plenvia-city: no display: Qt could not reach the X server: %s\n", message.c_str());
        std::fflush(stderr);
        _exit(NoDisplay);
    }
    std::fprintf(stderr, "plenvia-city: %s\n", message.c_str());
    std::fflush(stderr);
    _exit(Failed);
}

// The libraries' warnings and errors, on standard error (standard output
// carries the answers of pick and versions).
void StartLogging()
{
    log4cplus::SharedAppenderPtr console(new log4cplus::ConsoleAppender(true, true));
    console->setLayout(std::unique_ptr<log4cplus::Layout>(new log4cplus::PatternLayout(LOG4CPLUS_TEXT("%p: %m%n"))));
    log4cplus::Logger::getRoot().addAppender(console);
    zyl::Log::getZYLLogger().setLogLevel(log4cplus::WARN_LOG_LEVEL);
}

int ViewCommand(int argc, char** argv, const Arguments& args, bool pick)
{
    CityView::Options options;
    const size_t wanted = pick ? 3 : 1;
    if (args.positional.size() != wanted)
        return Usage(pick ? "pick needs MODEL X Y" : "snapshot needs MODEL");
    options.model = args.positional[0];
    std::string problem;
    if (const std::string* camera = args.option("--camera"))
        if (!CameraPlacement::Parse(*camera, options.camera, problem))
            return Usage(problem);
    if (const std::string* size = args.option("--size"))
        if (!ParseImageSize(*size, options.width, options.height, problem))
            return Usage(problem);
    int x = 0, y = 0;
    if (pick && (!ParseInt(args.positional[1], 0, 8191, x) || !ParseInt(args.positional[2], 0, 8191, y)))
        return Usage("a pixel is two whole numbers from 0");
    const std::string* out = args.option("--out");
    if (!pick && !out)
        return Usage("snapshot needs --out IMAGE.png");
    const std::string display =
        zyl::XDisplayProblem("no display: drawing needs an X server (or xvfb-run), and DISPLAY is not set");
    if (!display.empty()) {
        std::fprintf(stderr, "plenvia-city: %s\n", display.c_str());
        return NoDisplay;
    }
    if (!CityCommands::StartCore())
        return Failed;
    // X11 whatever the desktop prefers; the graphics share needs Qt's GUI.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    qInstallMessageHandler(QtMessages);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    std::setlocale(LC_NUMERIC, "C");
    zyl::TimingTool::Initialize();
    (void)argc;
    return pick ? CityView::Pick(options, x, y) : CityView::Snapshot(options, *out);
}

int Run(int argc, char** argv)
{
    const std::string command = argv[1];
    Arguments args;
    std::string problem;
    std::vector<std::string> known;
    if (command == "create")
        known = {"--crs", "--name"};
    else if (command == "import")
        known = {"--class", "--at"};
    else if (command == "generate")
        known = {"--threads"};
    else if (command == "snapshot")
        known = {"--camera", "--size", "--out"};
    else if (command == "pick")
        known = {"--camera", "--size"};
    else if (command == "demo-data")
        known = {"--scale"};
    else if (command == "export")
        known = {"--extent"};
    else if (command != "versions")
        return Usage("unknown command \"" + command + "\"");
    const std::vector<std::string> flags =
        command == "export" ? std::vector<std::string>{"--no-materials"} : std::vector<std::string>();
    if (!Split(argc, argv, known, args, problem, flags))
        return Usage(problem);

    if (command == "demo-data") {
        int scale = 1;
        if (const std::string* s = args.option("--scale"))
            if (!ParseInt(*s, 1, 1000, scale))
                return Usage("--scale takes a whole number from 1 to 1000");
        if (args.positional.size() != 1)
            return Usage("demo-data needs FOLDER");
        return CityCommands::WriteDemoData(args.positional[0], scale);
    }
    if (command == "snapshot" || command == "pick")
        return ViewCommand(argc, argv, args, command == "pick");

    if (args.positional.empty())
        return Usage(command + " needs MODEL");
    const std::string model = args.positional[0];
    // The model's commands start the core once their arguments hold (it
    // starts reading the coordinate systems at once).
    const auto core = [] { return CityCommands::StartCore(); };
    if (command == "create") {
        const std::string* crs = args.option("--crs");
        if (!crs || args.positional.size() != 1)
            return Usage("create needs MODEL --crs EPSG:CODE");
        const std::string* name = args.option("--name");
        if (!core())
            return Failed;
        return CityCommands::Create(model, *crs, name ? *name : std::string());
    }
    if (command == "import") {
        if (args.positional.size() < 2)
            return Usage("import needs MODEL and at least one SOURCE");
        CityCommands::ImportOptions options;
        if (const std::string* cls = args.option("--class"))
            options.className = *cls;
        if (const std::string* at = args.option("--at")) {
            double v[3] = {0, 0, 0};
            if (!ParseNumbers(*at, 3, true, v))
                return Usage("--at takes X,Y or X,Y,Z");
            options.haveAt = true;
            options.at = zyl::Vec<3, double>(v[0], v[1], v[2]);
        }
        if (!core())
            return Failed;
        return CityCommands::Import(model, {args.positional.begin() + 1, args.positional.end()}, options);
    }
    if (command == "export") {
        if (args.positional.size() != 2)
            return Usage("export needs MODEL and OUT.ybx");
        CityCommands::ExportOptions options;
        if (const std::string* extent = args.option("--extent")) {
            if (!ParseNumbers(*extent, 4, false, options.extent))
                return Usage("--extent takes MINX,MINY,MAXX,MAXY");
            if (!(options.extent[2] > options.extent[0]) || !(options.extent[3] > options.extent[1]))
                return Usage("--extent needs MINX < MAXX and MINY < MAXY");
            options.haveExtent = true;
        }
        options.materials = args.option("--no-materials") == nullptr;
        if (!core())
            return Failed;
        return CityCommands::Export(model, args.positional[1], options);
    }
    if (args.positional.size() != 1)
        return Usage(command + " takes only MODEL");
    if (command == "generate") {
        int threads = 0;
        if (const std::string* t = args.option("--threads"))
            if (!ParseInt(*t, 1, 256, threads))
                return Usage("--threads takes a whole number from 1 to 256");
        if (!core())
            return Failed;
        return CityCommands::Generate(model, threads);
    }
    if (!core())
        return Failed;
    return CityCommands::Versions(model);
}

// Whether the user tunes glibc's allocator through the environment.
bool AllocatorTuned()
{
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, "glibc.malloc."))
        return true;
    for (const char* name : {"MALLOC_TOP_PAD_", "MALLOC_TRIM_THRESHOLD_", "MALLOC_MMAP_THRESHOLD_"}) {
        if (std::getenv(name))
            return true;
    }
    return false;
}

// The heaps of create, import, generate and versions grow 16 MB at a time
// rather than by what one allocation lacks: growing a thread's heap takes
// the address space's lock for writing (an mprotect call), which held every
// other thread's page faults back while they grew (4,000 growths in a
// generation at scale 16), and the threads that read the coordinate-system
// dictionary and open PROJ's database as the command starts grew theirs a
// few hundred times (2.5 ms of the 45 ms of CPU of a "versions"). Pages not
// touched take no memory. The views and the export keep glibc's defaults:
// with a pad every block of 128 KB or more is a mapping of its own, and
// they read tiles and textures in such blocks.
//
// An import's threads besides take and give back buffers of a few hundred
// KB all the while (the rows of a batch, a feature file's text and its
// stream). With glibc's defaults each such buffer is a mapping of its own,
// and a heap gives back its top once 128 KB of it are free, to grow again
// at the next buffer: an import of 100,000 features made 2,400 mprotect
// calls and 18,500 page faults, and spent 8 % more CPU than with the heaps
// kept (240 calls, 16,900 faults). For an import the buffers below 32 MB
// come from the heaps, which give back no less than 128 MB.
//
// Not where the user tunes the allocator.
void TuneAllocator(const std::string& command)
{
    const bool import = command == "import";
    if (AllocatorTuned() || !(import || command == "generate" || command == "create" || command == "versions"))
        return;
    mallopt(M_TOP_PAD, 16 << 20);
    if (!import)
        return;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

// Ends the process once everything it writes is closed (the model, the tile
// cache, the log): what is left is memory, the libraries' static objects and
// tables among it, which the system takes back at once, where destroying it
// piece by piece would keep the caller waiting.
[[noreturn]] void EndProcess(int status)
{
    std::fflush(nullptr);
    // Sanitizer builds end the normal way, so that their leak checks run.
    if (zyl::kSanitizedBuild)
        std::exit(status);
    _exit(status);
}

} // namespace

int main(int argc, char** argv)
{
    g_argv = argv;
    if (argc < 2)
        return Usage("no command");
    const std::string first = argv[1];
    if (first == "--help" || first == "-h" || first == "help") {
        std::fputs(kUsage, stdout);
        return Success;
    }
    TuneAllocator(first);
    StartLogging();
    zyl::StartupCoreLib();
    zyl::ModelExportConfig::InstallYbxExporter();
    int status = Failed;
    // Nothing may escape: every failure becomes a message and a status.
    try {
        status = Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plenvia-city: %s\n", e.what());
        status = Failed;
    } catch (...) {
        std::fprintf(stderr, "plenvia-city: an unexpected failure\n");
        status = Failed;
    }
    CityCommands::StopCore();
    zyl::ShutdownRegistry::CallActions();
    zyl::Log::shutdown();
    EndProcess(status);
}
