// libFuzzer entry for the Reelcast storyboard file: any bytes either read
// into a storyboard or are refused leaving it as it was (a read is all or
// nothing); a storyboard read writes a file that reads again.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <QBuffer>
#include <QByteArray>

#include "FuzzLog.h"
#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "SRSCoordSys.h"
#include "ShotSrsTransform.h"
#include "Sequence.h"
#include "Story.h"
#include "Storyboard.h"
#include "StoryboardShot.h"
#include "ZylReelcastXmlParser.h"

namespace {

// The coordinate system is created on the first call and shared by later ones, while each call
// makes its own transform around it.
std::shared_ptr<Navora::ShotSrsTransform> Transform()
{
    static std::shared_ptr<zyl::SRSCoordSys> utm = zyl::SRSCoordSys::Create(L"UTM84-32N");
    return std::make_shared<Navora::ShotSrsTransform>(utm, utm, Navora::Vector3(500000, 5000000, 100));
}

// The bytes come by value because QBuffer works on the array it is pointed at; this copy lives
// until the read is over.
bool Read(QByteArray bytes, Navora::Storyboard& board)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    zyl::ZylReelcastXmlParser parser(Transform());
    return parser.Read(&buffer, &board);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzztext::SilenceLog();
    // The limit is 262144 bytes, which also keeps the size within int for the QByteArray below.
    if (size > (1u << 18))
        return 0;
    Navora::Storyboard board;
    if (!Read(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)), board)) {
        // The board was made fresh for this input, so a null story is its untouched state.
        fuzztext::Check(board.GetStory() == nullptr, "a refused file leaves the storyboard as it was");
        return 0;
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly | QIODevice::Text);
    zyl::ZylReelcastXmlParser writer(Transform());
    fuzztext::Check(writer.Write(&out, &board, -1), "a storyboard read writes");
    // The second read gets its own empty board. Only its success is checked; the values of the two
    // boards are not compared.
    Navora::Storyboard again;
    fuzztext::Check(Read(out.data(), again), "a written storyboard reads again");
    return 0;
}

// Seeds: a storyboard with both kinds of sequence, shots of several types
// and a recorded walk, from the writer, whole and one sequence alone.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    // The target is a fixed offset from the eye, so the two never coincide: camera(1, 2, 3) looks
    // at (4.25, 42.125, -4.5).
    auto camera = [](double x, double y, double z) {
        Navora::CameraParameters c;
        c.eye = Navora::Vector3(x, y, z);
        c.target = Navora::Vector3(x + 3.25, y + 40.125, z - 7.5);
        c.up = Navora::Vector3(0.1, 0.2, 0.97);
        c.pivot = c.target;
        return c;
    };
    Navora::Storyboard board;
    auto* story = new Navora::Story();
    story->name = L"Tour \u00e9t\u00e9";
    board.SetStory(story);
    auto* shots = new Navora::Sequence();
    // These characters are markup in XML, so the name reads back only if the writer escapes them.
    shots->name = L"Street <&> \"walk\"";
    auto* zoom = new Navora::StoryboardShot(camera(12.123456789012, -4.5, 2.0));
    zoom->name = L"Zoom";
    zoom->type = Navora::StoryboardShot::ZoomIn;
    zoom->duration = 2.5;
    zoom->transitionType = 1;
    zoom->transitionDuration = 0.1;
    shots->AddShot(zoom);
    auto* crane = new Navora::StoryboardShot(camera(-800.5, 77, 30));
    crane->name = L"Crane";
    crane->type = Navora::StoryboardShot::CraneUp;
    crane->lookAtCoi = true;
    crane->upDownDistance = 12;
    crane->leftRightAngle = 45;
    shots->AddShot(crane);
    auto* walk = new Navora::StoryboardShot(camera(1, 2, 3));
    walk->name = L"Walk";
    walk->type = Navora::StoryboardShot::RecordedWalk;
    // Three elements at 0, 0.5 and 1 second, with the eye's x going 1, 2, 3.
    for (int i = 0; i < 3; ++i)
        walk->AddRecordedElement(camera(1 + i, 2, 3), 0.5 * i);
    shots->AddShot(walk);
    board.AddSequence(shots);
    auto* path = new Navora::Sequence();
    path->name = L"Path";
    path->type = Navora::Sequence::CameraPathType;
    // Three keys at x 0, 100 and 200. The first has a different speedControl from the others and
    // only the middle one has a waiting time, so the seed holds both cases of each field.
    for (int i = 0; i < 3; ++i) {
        auto* key = new Navora::StoryboardShot(camera(100.0 * i, 50, 20));
        key->name = L"Key " + std::to_wstring(i);
        key->speedControl = i == 0 ? 2 : 1;
        key->speed = 7.5;
        key->waitingTime = i == 1 ? 1.5 : 0;
        path->AddShot(key);
    }
    board.AddSequence(path);
    // Index -1 writes the whole storyboard and 0 the first sequence, the one with the recorded
    // walk. A failed write adds no seed.
    for (int index : {-1, 0}) {
        QBuffer out;
        out.open(QIODevice::WriteOnly | QIODevice::Text);
        zyl::ZylReelcastXmlParser writer(Transform());
        if (writer.Write(&out, &board, index))
            seeds.Add(out.data().constData(), static_cast<size_t>(out.data().size()));
    }
}
