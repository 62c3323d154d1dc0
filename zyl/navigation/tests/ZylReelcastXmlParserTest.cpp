/*
 * Writes storyboards to Reelcast XML, reads them back and compares, and feeds the parser
 * hand-built documents for its errors, defaults, size limits and reading time. Fill makes the
 * sample storyboard, WriteToBytes and ReadBytes carry it through memory buffers, and Document,
 * Sequence1 and ShotXml nest strings into small documents. Every parser here gets its coordinate
 * transform from MakeTransform, so written and read cameras go through the same offset. Several
 * tests read into a board that already holds a sequence, because a failed read must leave that
 * board as it was.
 */
#include "ZylReelcastXmlParser.h"

#include "../../../navora/Core/tests/StoryboardTestHost.h"
#include "LogCapture.h"
#include "CameraPath.h"
#include "SRSCoordSys.h"
#include "ScratchFolder.h"
#include "ShotSrsTransform.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/resource.h>

using namespace Navora;
using zyl::ZylReelcastXmlParser;

namespace {

// Added to view coordinates on writing and taken off on reading. An eye at x = -800.5 is therefore
// written as 499199.5, and one at y = 77 as 5000077.
const Vector3 kOffset{500000, 5000000, 100};

// The same system stands on both sides, so no reprojection mixes into the numbers and kOffset
// alone separates view coordinates from file coordinates. Expected values can then be worked out
// by hand.
std::shared_ptr<ShotSrsTransform> MakeTransform()
{
    auto utm = zyl::SRSCoordSys::Create(L"UTM84-32N");
    return std::make_shared<ShotSrsTransform>(utm, utm, kOffset);
}

// Derives a whole camera from its eye. The up vector is tilted and not of unit length (its squared
// length is 0.9909), so a reader or writer that normalised it or put a default in its place would
// fail the comparison in the round trip.
CameraParameters Camera(double x, double y, double z)
{
    CameraParameters c;
    c.eye = Vector3(x, y, z);
    c.target = Vector3(x + 3.25, y + 40.125, z - 7.5);
    c.up = Vector3(0.1, 0.2, 0.97);
    c.pivot = c.target;
    return c;
}

// A storyboard holding both kinds of sequence and a recorded walk.
void Fill(Storyboard& board)
{
    // The story goes in before the sequences, which land in whatever story the board holds at that
    // time. Story, sequences and shots are handed over as raw pointers, and nothing here deletes
    // them afterwards.
    auto* story = new Story();
    story->name = L"Tour \u00e9t\u00e9";
    board.SetStory(story);

    auto* shots = new Sequence();
    // Holds the characters that XML must escape in an attribute: less-than, ampersand,
    // greater-than and the double quote. The accented letters in the story name test the UTF-8
    // encoding in the same way.
    shots->name = L"Street <&> \"walk\"";
    // Twelve decimals in x use up the full precision that coordinates are written with.
    auto* zoom = new StoryboardShot(Camera(12.123456789012, -4.5, 2.0));
    zoom->name = L"Zoom";
    zoom->type = StoryboardShot::ZoomIn;
    zoom->duration = 2.5;
    zoom->targetCameraPos = 2;
    // Seven digits, one more than the six that plain numbers are written with: it comes out as
    // 1.23457e+06, which reads back as 1234570. ExpectSameG6 exists for such losses.
    zoom->inOutDistance = 1234567.0;
    zoom->transitionType = 1;
    zoom->transitionDuration = 0.1;
    shots->AddShot(zoom);
    auto* crane = new StoryboardShot(Camera(-800.5, 77, 30));
    crane->name = L"Crane";
    crane->type = StoryboardShot::CraneUp;
    crane->lookAtCoi = true;
    crane->upDownDistance = 12;
    crane->upDownAngle = -3.5;
    crane->leftRightDistance = -4;
    crane->leftRightAngle = 45;
    crane->transitionType = 2;
    shots->AddShot(crane);
    auto* walk = new StoryboardShot(Camera(1, 2, 3));
    walk->name = L"Walk";
    walk->type = StoryboardShot::RecordedWalk;
    walk->duration = 1.4;
    // Gives elapsed times of 0, 0.5 and 1.33. The uneven last step shows that the times themselves
    // are stored, as evenly spaced ones could be recomputed from an index. The last one stays
    // below the shot's duration of 1.4.
    for (int i = 0; i < 3; ++i)
        walk->AddRecordedElement(Camera(1 + i, 2, 3), 0.5 * i + (i == 2 ? 0.33 : 0.0));
    shots->AddShot(walk);
    board.AddSequence(shots);

    auto* path = new Sequence();
    path->name = L"Path";
    path->type = Sequence::CameraPathType;
    // The three keys lie 100 apart in x, so the path has a length and its speed-controlled first
    // key gets a real travel time. The keys differ in speed control, waiting time and view
    // transition, so a value read into the wrong key or left at its default shows up.
    for (int i = 0; i < 3; ++i) {
        auto* key = new StoryboardShot(Camera(100.0 * i, 50, 20));
        key->name = L"Key " + std::to_wstring(i);
        key->speedControl = i == 0 ? 2 : 1;
        key->speed = 7.5;
        key->duration = 4;
        key->waitingTime = i == 1 ? 1.5 : 0;
        key->viewTransition = i;
        path->AddShot(key);
    }
    board.AddSequence(path);
}

// With an index of -1 the whole story is written, otherwise just the sequence at that index.
// EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns one.
QByteArray WriteToBytes(Storyboard& board, int index = -1)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly | QIODevice::Text);
    ZylReelcastXmlParser parser(MakeTransform());
    EXPECT_TRUE(parser.Write(&buffer, &board, index));
    return buffer.data();
}

// Hands back the parser's result without checking it, so that both good and broken documents can
// go through here. The error text is fetched from the parser before it goes out of scope.
bool ReadBytes(const QByteArray& bytes, Storyboard& board, QString* error = nullptr)
{
    // QBuffer takes a pointer to a non-const array and keeps using it, so the copy has to be
    // declared before the buffer and outlive it.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    ZylReelcastXmlParser parser(MakeTransform());
    const bool ok = parser.Read(&buffer, &board);
    if (error)
        *error = parser.GetErrorString();
    return ok;
}

// Compares values that went through six significant digits. Rounding there is off by at most half
// a unit in the sixth digit, which relative to the value is worst near 1.00000: 5e-6. For 1234567
// the bound is about 6.2 and the actual loss is 3. The small constant keeps the bound above zero
// when the value is 0. The bound comes from the first argument, so the original value belongs
// there.
void ExpectSameG6(double a, double b)
{
    EXPECT_NEAR(a, b, std::abs(a) * 5e-6 + 1e-12);
}

// Coordinates are written with 12 decimals, but the offset costs precision first: near 500000
// neighbouring doubles lie about 6e-11 apart, so 12.123456789012 need not come back bit for bit.
// The tolerance of 1e-9 covers that, yet is far too tight for a coordinate cut to six digits.
void ExpectSamePoint(const Vector3& a, const Vector3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

// Checks cameras and timing values for infinity and NaN, which a parsed number or a division could
// bring in. The board must have a story.
void ExpectFinite(const Storyboard& board)
{
    for (Sequence* s : board.GetStory()->sequences)
        for (StoryboardShot* shot : s->shots) {
            EXPECT_TRUE(IsFinite(shot->camera));
            for (double v :
                 {shot->duration, shot->speed, shot->waitingTime, shot->inOutDistance, shot->transitionDuration})
                EXPECT_TRUE(std::isfinite(v));
        }
}

// A minimal valid document around one sequence body.
QByteArray Document(const QString& sequences, const QString& rootAttributes = QStringLiteral(""))
{
    // The root attributes are joined directly to the element name, so a caller's string has to
    // begin with a space. Without any, the root carries neither a version nor an srscode, and the
    // document still reads.
    return (QStringLiteral("<?xml version=\"1.1\" encoding=\"UTF-8\"?>\n<reelcast") + rootAttributes +
            QStringLiteral("><storyboard><story name=\"S\">") + sequences +
            QStringLiteral("</story></storyboard></reelcast>\n"))
        .toUtf8();
}

// Builds one shot whose camera stands at (1, 2, 3) and looks 10 units along y. Passing children
// replaces the complete default body, camera included, which is how the error cases leave out or
// spoil a single element.
QString ShotXml(const QString& attributes, const QString& children = QString())
{
    const QString camera = QStringLiteral("<camera><eye x=\"1\" y=\"2\" z=\"3\"/><center x=\"1\" y=\"12\" z=\"3\"/><up "
                                          "x=\"0\" y=\"0\" z=\"1\"/></camera>");
    const QString rest = QStringLiteral("<leftright angle=\"0\" distance=\"0\"/><updown angle=\"0\" distance=\"0\"/>"
                                        "<transition type=\"0\" duration=\"1\"/>");
    // Tests for null and not for empty: an omitted argument is a null QString and selects the
    // default body, while an empty literal is not null and would give a shot with no children at
    // all.
    return QStringLiteral("<shot ") + attributes + QStringLiteral(">") +
           (children.isNull() ? camera + rest : children) + QStringLiteral("</shot>");
}

QString Sequence1(const QString& shots, const QString& attributes = QStringLiteral("name=\"Q\""))
{
    return QStringLiteral("<sequence ") + attributes + QStringLiteral(">") + shots + QStringLiteral("</sequence>");
}

} // namespace

// Exact comparison is used for names, flags and integer codes, the six-digit tolerance for plain
// numbers and the absolute one for coordinates. Pivots are not compared.
TEST(ReelcastFile, RoundTripKeepsEveryRecord)
{
    StoryboardFixture f;
    Fill(*f.board);
    const QByteArray bytes = WriteToBytes(*f.board);

    Storyboard read; // no story: the file's story becomes its story
    ASSERT_TRUE(ReadBytes(bytes, read));
    Story* a = f.board->GetStory();
    Story* b = read.GetStory();
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(a->name, b->name);
    // The counts are asserted, here and for shots and recorded elements, because the loops below
    // index both sides with the first side's count.
    ASSERT_EQ(a->GetSequenceCount(), b->GetSequenceCount());
    for (std::size_t i = 0; i < a->GetSequenceCount(); ++i) {
        Sequence* sa = a->GetSequence(i);
        Sequence* sb = b->GetSequence(i);
        EXPECT_EQ(sa->name, sb->name);
        EXPECT_EQ(sa->type, sb->type);
        ASSERT_EQ(sa->GetShotCount(), sb->GetShotCount());
        for (std::size_t j = 0; j < sa->GetShotCount(); ++j) {
            StoryboardShot* x = sa->GetShot(j);
            StoryboardShot* y = sb->GetShot(j);
            // Names the shot in any failure message of this pass. Narrowing character by character
            // works because the shot names in Fill are plain ASCII.
            SCOPED_TRACE(std::string(x->name.begin(), x->name.end()));
            EXPECT_EQ(x->name, y->name);
            EXPECT_EQ(x->type, y->type);
            EXPECT_EQ(x->targetCameraPos, y->targetCameraPos);
            EXPECT_EQ(x->lookAtCoi, y->lookAtCoi);
            EXPECT_EQ(x->speedControl, y->speedControl);
            EXPECT_EQ(x->viewTransition, y->viewTransition);
            EXPECT_EQ(x->transitionType, y->transitionType);
            ExpectSameG6(x->duration, y->duration);
            ExpectSameG6(x->speed, y->speed);
            ExpectSameG6(x->waitingTime, y->waitingTime);
            ExpectSameG6(x->inOutDistance, y->inOutDistance);
            ExpectSameG6(x->leftRightAngle, y->leftRightAngle);
            ExpectSameG6(x->leftRightDistance, y->leftRightDistance);
            ExpectSameG6(x->upDownAngle, y->upDownAngle);
            ExpectSameG6(x->upDownDistance, y->upDownDistance);
            ExpectSameG6(x->transitionDuration, y->transitionDuration);
            ExpectSamePoint(x->camera.eye, y->camera.eye);
            ExpectSamePoint(x->camera.target, y->camera.target);
            ExpectSamePoint(x->camera.up, y->camera.up);
            ASSERT_EQ(x->recordedElements.size(), y->recordedElements.size());
            for (std::size_t k = 0; k < x->recordedElements.size(); ++k) {
                ExpectSameG6(x->recordedElements[k].elapsedTime, y->recordedElements[k].elapsedTime);
                ExpectSamePoint(x->recordedElements[k].camera.eye, y->recordedElements[k].camera.eye);
            }
        }
    }
    // A camera path needs more than its stored shots: reading must also have built the path object
    // from the key frames. Comparing the two durations then checks the timing derived from it,
    // with a tolerance wide enough for the six-digit inputs.
    ASSERT_TRUE(b->GetSequence(1)->path);
    EXPECT_NEAR(a->GetSequence(1)->GetDuration(), b->GetSequence(1)->GetDuration(), 1e-3);
    ExpectFinite(read);
}

TEST(ReelcastFile, WrittenDocumentShape)
{
    StoryboardFixture f;
    Fill(*f.board);
    const QString text = QString::fromUtf8(WriteToBytes(*f.board));
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("<?xml version=\"1.1\" encoding=\"UTF-8\"?>\n<reelcast srscode=\"UTM84-32N\">\n")))
        << text.left(120).toStdString();
    // The version belongs to the XML declaration alone. There it is followed by the encoding, so
    // this text, with the closing bracket directly behind the number, could match only if the root
    // element ended with a version attribute.
    EXPECT_FALSE(text.contains(QStringLiteral("version=\"1.1\">")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n    <storyboard>\n        <story ")));
    EXPECT_TRUE(text.contains(QStringLiteral("duration=\"0.1\"")));
    // Numbers other than coordinates take the shortest six-digit form: 0.1 stays 0.1 and 1234567
    // turns to exponent notation.
    EXPECT_TRUE(text.contains(QStringLiteral("inoutdistance=\"1.23457e+06\"")));
    // View coordinates plus the offset, 12 decimals.
    EXPECT_TRUE(text.contains(
        QStringLiteral("<eye x=\"499199.500000000000\" y=\"5000077.000000000000\" z=\"130.000000000000\"/>")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("lookatcoi=\"1\"")));
    // Of the six shots just the recorded walk has recorded elements; the other five must leave the
    // container element out, not write it empty.
    EXPECT_EQ(1, text.count(QStringLiteral("<recordedelements>")));

    // One sequence alone, and an index past the last.
    const QString second = QString::fromUtf8(WriteToBytes(*f.board, 1));
    EXPECT_EQ(1, second.count(QStringLiteral("<sequence ")));
    EXPECT_TRUE(second.contains(QStringLiteral("name=\"Path\"")));
    // An index past the end is no error. With two sequences on the board, index 5 still writes
    // successfully and yields a story element with no sequence in it.
    const QString none = QString::fromUtf8(WriteToBytes(*f.board, 5));
    EXPECT_EQ(0, none.count(QStringLiteral("<sequence ")));
    EXPECT_TRUE(none.contains(QStringLiteral("<story ")));
}

TEST(ReelcastFile, ErrorMessages)
{
    const QString good = ShotXml(QStringLiteral("name=\"A\""));
    struct Case {
        const char* what;
        QByteArray document;
        QString message;
    };
    // Each document is spoiled in one place and paired with the exact message. In the first, the
    // three tags are 10, 12 and 11 characters long, so the mismatch is reported at column 33, the
    // final bracket of the closing tag. An empty value gives a message without the "= '...'" part,
    // and an empty name counts as missing. Elements such as eye and leftright may lack their
    // attributes, which lets the later cases reach the element they are about.
    const Case cases[] = {
        {"parse error", QByteArray("<reelcast><storyboard></reelcast>"),
         QStringLiteral("Parse error at line 1, column 33 : 'tag mismatch'")},
        {"root", QByteArray("<?xml version=\"1.1\"?><other/>"), QStringLiteral("The file is not a Reelcast file.")},
        {"version", Document(QString(), QStringLiteral(" version=\"1.0\"")),
         QStringLiteral("The file is not a Reelcast version 1.1 file.")},
        {"srs", Document(QString(), QStringLiteral(" srscode=\"NOT-A-SYSTEM\"")),
         QStringLiteral("File import failed, because SRS of the file could not be transformed.")},
        {"proj text", Document(QString(), QStringLiteral(" srscode=\"+proj=longlat +datum=WGS84\"")),
         QStringLiteral("File import failed, because SRS of the file could not be transformed.")},
        {"wkt", Document(QString(), QStringLiteral(" srscode=\"GEOGCS[&quot;WGS 84&quot;]\"")),
         QStringLiteral("File import failed, because SRS of the file could not be transformed.")},
        {"sequence name", Document(Sequence1(good, QStringLiteral("type=\"0\""))),
         QStringLiteral("Reelcast <sequence> element is missing the 'name' attribute")},
        {"shot name", Document(Sequence1(ShotXml(QStringLiteral("name=\"\"")))),
         QStringLiteral("Reelcast <shot> element is missing the 'name' attribute")},
        {"shot type", Document(Sequence1(ShotXml(QStringLiteral("name=\"A\" type=\"12\"")))),
         QStringLiteral("Reelcast <shot> element 'type' attribute has an invalid value = '12'")},
        {"empty duration", Document(Sequence1(ShotXml(QStringLiteral("name=\"A\" duration=\"\"")))),
         QStringLiteral("Reelcast <shot> element 'duration' attribute has an invalid value")},
        {"not a number", Document(Sequence1(ShotXml(QStringLiteral("name=\"A\" speed=\"nan\"")))),
         QStringLiteral("Reelcast <shot> element 'speed' attribute has an invalid value = 'nan'")},
        {"waiting", Document(Sequence1(ShotXml(QStringLiteral("name=\"A\" waitingtime=\"-0.5\"")))),
         QStringLiteral("Reelcast <shot> element 'waitingtime' attribute has an invalid value = '-0.5'")},
        {"updown",
         Document(Sequence1(
             ShotXml(QStringLiteral("name=\"A\""), QStringLiteral("<camera><eye/><center/><up/></camera><leftright/>"
                                                                  "<updown angle=\"x\"/><transition/>")))),
         QStringLiteral("Reelcast <updown> element 'angle' attribute has an invalid value = 'x'")},
        {"center",
         Document(Sequence1(
             ShotXml(QStringLiteral("name=\"A\""), QStringLiteral("<camera><eye/><center y=\"1,5\"/><up/></camera>")))),
         QStringLiteral("Reelcast <camera> element 'y' attribute has an invalid value = '1,5'")},
        {"transition",
         Document(Sequence1(
             ShotXml(QStringLiteral("name=\"A\""), QStringLiteral("<camera><eye/><center/><up/></camera><leftright/>"
                                                                  "<updown/><transition type=\"3\"/>")))),
         QStringLiteral("Reelcast <transition> element 'type' attribute has an invalid value = '3'")},
        {"elapsed",
         Document(Sequence1(ShotXml(QStringLiteral("name=\"A\""),
                                    QStringLiteral("<camera><eye/><center/><up/></camera><leftright/><updown/>"
                                                   "<transition/><recordedelements><recordedelement "
                                                   "elapsedtime=\"soon\"/></recordedelements>")))),
         QStringLiteral("Reelcast <recordedelement> element 'elapsedtime' attribute has an invalid value = 'soon'")},
        {"missing camera", Document(Sequence1(ShotXml(QStringLiteral("name=\"A\""), QStringLiteral("<leftright/>")))),
         QStringLiteral("Reelcast <shot> element is missing its <camera> element")},
        {"missing leftright",
         Document(
             Sequence1(ShotXml(QStringLiteral("name=\"A\""), QStringLiteral("<camera><eye/><center/><up/></camera>")))),
         QStringLiteral("Reelcast <shot> element is missing its <leftright> element")},
        {"missing up",
         Document(Sequence1(ShotXml(QStringLiteral("name=\"A\""), QStringLiteral("<camera><eye/><center/></camera>")))),
         QStringLiteral("Reelcast <camera> element is missing its <up> element")},
        {"missing transition",
         Document(Sequence1(ShotXml(QStringLiteral("name=\"A\""),
                                    QStringLiteral("<camera><eye/><center/><up/></camera><leftright/><updown/>")))),
         QStringLiteral("Reelcast <shot> element is missing its <transition> element")},
        {"missing story", QByteArray("<reelcast><storyboard><x/></storyboard></reelcast>"),
         QStringLiteral("Reelcast <storyboard> element is missing its <story> element")},
        {"missing storyboard", QByteArray("<reelcast/>"),
         QStringLiteral("Reelcast <reelcast> element is missing its <storyboard> element")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh board for each case, holding one sequence, so that the count of 1 afterwards
        // proves both that nothing was added and that nothing was removed.
        StoryboardFixture f;
        f.AddSequence(L"Existing", 1);
        QString error;
        EXPECT_FALSE(ReadBytes(c.document, *f.board, &error));
        // Converted to std::string so that gtest prints a mismatch as readable text.
        EXPECT_EQ(c.message.toStdString(), error.toStdString());
        // Nothing was added.
        EXPECT_EQ(1u, f.board->GetStory()->GetSequenceCount());
    }
}

// Files that would exhaust the stack or memory while the document tree is
// built are refused before it is, with what was too large; each made here
// in memory.
TEST(ReelcastFile, RefusesFilesBeyondItsBoundsBeforeBuildingTheDocument)
{
    // The 50,000 elements are never closed, so a full parse would end in a tag mismatch. Getting
    // the depth message instead shows that the limit is applied ahead of the parser.
    QByteArray deep = "<?xml version=\"1.1\"?><reelcast><storyboard>";
    for (int i = 0; i < 50000; ++i)
        deep += "<x>";
    QByteArray manyElements = "<reelcast><storyboard><story name=\"S\">";
    // At 4 bytes per element this is about 4.4 MB, well under the 32 MiB limit, so only the count
    // of elements can be what refuses it.
    for (int i = 0; i < 1100000; ++i)
        manyElements += "<a/>";
    manyElements += "</story></storyboard></reelcast>";
    QByteArray manyAttributes = "<reelcast><storyboard><story name=\"S\"><a ";
    // Elements and attributes share one limit, and here a single element carries the whole load.
    // The repeated name is not well-formed XML either, so the expected message again depends on
    // counting before parsing.
    for (int i = 0; i < 1100000; ++i)
        manyAttributes += "a=''";
    manyAttributes += "/></story></storyboard></reelcast>";
    // Past 32 MiB in one long attribute.
    QByteArray large = "<reelcast><storyboard><story name=\"";
    // 33 << 20 is 34,603,008 bytes against a limit of 33,554,432. With four elements and one
    // attribute, neither the depth nor the count limit comes into play.
    large += QByteArray(33 << 20, 'n');
    large += "\"/></storyboard></reelcast>";
    // The table refers to the arrays above without copying them, so they must stay unchanged and
    // in scope until the loop is done.
    const struct {
        const char* what;
        const QByteArray& document;
        QString message;
    } cases[] = {
        {"50,000 levels", deep, QStringLiteral("The Reelcast file's elements nest deeper than 32 levels.")},
        {"1.1 million elements", manyElements,
         QStringLiteral("The Reelcast file holds more than 1000000 elements and attributes.")},
        {"1.1 million attributes", manyAttributes,
         QStringLiteral("The Reelcast file holds more than 1000000 elements and attributes.")},
        {"33 MiB", large, QStringLiteral("The Reelcast file is larger than 32 MiB.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoryboardFixture f;
        f.AddSequence(L"Existing", 1);
        QString error;
        EXPECT_FALSE(ReadBytes(c.document, *f.board, &error));
        EXPECT_EQ(c.message.toStdString(), error.toStdString());
        EXPECT_EQ(1u, f.board->GetStory()->GetSequenceCount());
    }
}

TEST(ReelcastFile, FailureInTheThirdSequenceAddsNothing)
{
    const QString good = ShotXml(QStringLiteral("name=\"A\""));
    StoryboardFixture f;
    // Two valid sequences come ahead of the bad one. A reader that added sequences as it went
    // along would leave those two behind, so the whole file has to be read before the story is
    // touched.
    const QByteArray doc =
        Document(Sequence1(good, QStringLiteral("name=\"1\"")) + Sequence1(good, QStringLiteral("name=\"2\"")) +
                 Sequence1(ShotXml(QStringLiteral("name=\"A\" type=\"x\"")), QStringLiteral("name=\"3\"")));
    EXPECT_FALSE(ReadBytes(doc, *f.board));
    EXPECT_TRUE(f.board->GetStory()->IsEmpty());
}

TEST(ReelcastFile, LenientValuesAndDefaults)
{
    StoryboardFixture f;
    f.AddSequence(L"Existing", 1);
    // The files carry no such angle. A shot takes it from the current view, and 33 is picked to
    // stand apart from the 0 that a default camera has and that the recorded element below keeps.
    f.host.view.leftAngle = 33.0;
    const QString keyBody =
        QStringLiteral("<camera><eye x=\"0\" y=\"0\" z=\"0\"/><center x=\"0\" y=\"10\" z=\"0\"/><up/></camera>"
                       "<leftright/><updown/><transition/>");
    const QString keyBody2 =
        QStringLiteral("<camera><eye x=\"50\" y=\"0\" z=\"0\"/><center x=\"50\" y=\"10\" z=\"0\"/><up/></camera>"
                       "<leftright/><updown/><transition/>");
    // Shot A lacks type and duration and is written back at the end with type 9 and duration 3.
    // The sequence types "2" and "one" both read as 0. B starts with an unknown element, which is
    // skipped, and its recorded element has no elapsed time. K0 claims type 3 inside a camera path
    // and still becomes a key frame. EPSG:32632 is the public code for UTM zone 32N on WGS 84,
    // used here in place of the transform's own name for it.
    const QByteArray doc = Document(
        Sequence1(ShotXml(QStringLiteral("name=\"A\" lookatcoi=\"5\" speedControl=\"7\"")) +
                      ShotXml(QStringLiteral("name=\"B\""),
                              QStringLiteral("<ignored/><camera><eye/><center/><up/></camera><leftright/><updown/>"
                                             "<transition/><recordedelements><recordedelement><camera><eye x=\"4\"/>"
                                             "<center/><up/></camera></recordedelement></recordedelements>")),
                  QStringLiteral("name=\"T\" type=\"2\"")) +
            Sequence1(ShotXml(QStringLiteral("name=\"K0\" type=\"3\" speedControl=\"0\""), keyBody) +
                          ShotXml(QStringLiteral("name=\"K1\" speedControl=\"2\" speed=\"-1\""), keyBody2) +
                          ShotXml(QStringLiteral("name=\"K2\" speedControl=\"2\" speed=\"0\""), keyBody),
                      QStringLiteral("name=\"P\" type=\"1\"")) +
            QStringLiteral("<sequence name=\"X\" type=\"one\"/>"),
        QStringLiteral(" srscode=\"EPSG:32632\""));
    // Has to exist before the read, since the warnings counted below are logged while it runs.
    zyltest::LogCapture log;
    ASSERT_TRUE(ReadBytes(doc, *f.board));
    // One WARN per value read as its default, naming the element.
    int speedControlWarnings = 0;
    int speedWarnings = 0;
    for (const zyltest::CapturedEvent& e : log.events()) {
        if (e.level != zyl::LogLevel::Warn || e.message.find("Reelcast <shot> element") == std::string::npos)
            continue;
        if (e.message.find("'speedControl' 7") != std::string::npos)
            ++speedControlWarnings;
        // The closing quote and the space keep 'speedControl' from matching. The two hits are K1
        // with a speed of -1 and K2 with 0; A's speed control of 7 is counted separately above.
        if (e.message.find("'speed' ") != std::string::npos)
            ++speedWarnings;
    }
    EXPECT_EQ(1, speedControlWarnings);
    EXPECT_EQ(2, speedWarnings);
    Story* story = f.board->GetStory();
    // The existing sequence keeps index 0, and T, P and X follow it in file order as 1, 2 and 3.
    ASSERT_EQ(4u, story->GetSequenceCount());
    EXPECT_EQ(L"", story->name); // the file's story name is dropped when appending
    Sequence* t = story->GetSequence(1);
    EXPECT_EQ(0, t->type);
    // Any non-zero number, here 5, counts as true.
    EXPECT_TRUE(t->GetShot(0)->lookAtCoi);
    EXPECT_EQ(0, t->GetShot(0)->speedControl);        // 7 cannot be timed
    EXPECT_EQ(33.0, t->GetShot(0)->camera.leftAngle); // from the view
    ASSERT_EQ(1u, t->GetShot(1)->recordedElements.size());
    EXPECT_EQ(0.0, t->GetShot(1)->recordedElements[0].elapsedTime);
    EXPECT_EQ(0.0, t->GetShot(1)->recordedElements[0].camera.leftAngle); // default record
    Sequence* p = story->GetSequence(2);
    EXPECT_EQ(1, p->type);
    for (StoryboardShot* key : p->shots) {
        EXPECT_EQ(StoryboardShot::KeyFrame, key->type);
        EXPECT_EQ(0, key->speedControl); // K1 and K2 fall back: no speed to set
    }
    EXPECT_EQ(0, story->GetSequence(3)->type);
    ExpectFinite(*f.board);
    // This duration is derived from keys that asked for speeds of -1 and 0, so a value that
    // slipped past the fallback could surface here as infinite or NaN even though the stored
    // fields look fine.
    EXPECT_TRUE(std::isfinite(p->GetDuration()));

    // A lookatcoi of 5 is written back as 1.
    EXPECT_TRUE(
        QString::fromUtf8(WriteToBytes(*f.board))
            .contains(QStringLiteral(
                "name=\"A\" type=\"9\" duration=\"3\" targetcamerapos=\"0\" inoutdistance=\"0\" lookatcoi=\"1\"")));
}

TEST(ReelcastFile, OnlyTheFirstStoryboardAndStoryAreRead)
{
    const QString good = ShotXml(QStringLiteral("name=\"A\""));
    // The second storyboard holds a story without a name or sequences. It is passed over just like
    // the second story, so neither adds anything or raises an error.
    const QByteArray doc =
        (QStringLiteral("<reelcast><storyboard><story name=\"one\">") + Sequence1(good, QStringLiteral("name=\"1\"")) +
         QStringLiteral("</story><story name=\"two\">") + Sequence1(good, QStringLiteral("name=\"2\"")) +
         QStringLiteral("</story></storyboard><storyboard><story/></storyboard></reelcast>"))
            .toUtf8();
    Storyboard board;
    ASSERT_TRUE(ReadBytes(doc, board));
    EXPECT_EQ(L"one", board.GetStory()->name);
    ASSERT_EQ(1u, board.GetStory()->GetSequenceCount());
    EXPECT_EQ(L"1", board.GetStory()->GetFirstSequence()->name);
}

TEST(ReelcastFile, SystemCodes)
{
    struct Case {
        const char* code;
        bool ok;
    };
    // A plain word or number passes, hyphen included, and so does one with a prefix and a colon,
    // provided that both sides of the colon have text: "EPSG:" and ":4326" fail. Projection
    // strings, well-known text, spaces and path-like codes are refused by their form.
    // ErrorMessages shows the same refusal during a read, as a failed import.
    const Case cases[] = {{"EPSG:4326", true}, {"4326", true},           {"UTM84-32N", true},      {"LL84", true},
                          {"", false},         {"+proj=longlat", false}, {"GEOGCS[\"x\"]", false}, {"EPSG:", false},
                          {":4326", false},    {"a b", false},           {"../x", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.ok, ZylReelcastXmlParser::IsAcceptableSystemCode(QString::fromUtf8(c.code))) << c.code;
}

TEST(ReelcastFile, FilesOnDiskAndAFailedSaveKeepsTheOldFile)
{
    plenviatest::ScratchFolder folder;
    const QString path = QString::fromStdString(folder.file("Reelcast.xml"));
    StoryboardFixture f;
    Fill(*f.board);
    ZylReelcastXmlParser writer(MakeTransform());
    ASSERT_TRUE(writer.WriteFile(path, f.board.get(), -1));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Kept to compare byte for byte after the failed save. Its size also sets the file size limit
    // below.
    const QByteArray old = file.readAll();
    file.close();

    Storyboard read;
    ZylReelcastXmlParser reader(MakeTransform());
    ASSERT_TRUE(reader.ReadFile(path, &read));
    EXPECT_EQ(2u, read.GetStory()->GetSequenceCount());
    // A separate parser for each attempt, so the error string examined can come only from that
    // attempt.
    ZylReelcastXmlParser missing(MakeTransform());
    EXPECT_FALSE(missing.ReadFile(path + QStringLiteral(".none"), &read));
    EXPECT_TRUE(missing.GetErrorString().startsWith(QStringLiteral("Can't open the Reelcast file '")));

    // A write error part way (the file size limit stands in for a full
    // disk): the save fails and the old file stays whole.
    for (int i = 0; i < 200; ++i)
        f.AddSequence(L"More " + std::to_wstring(i), 3);
    // Going past the file size limit raises SIGXFSZ, whose default action ends the process. With
    // the signal ignored, the write call returns an error instead, which is what a full disk would
    // do.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    rlimit small = saved;
    // Only the soft limit is lowered, because a process without privileges can raise that back up
    // to the hard limit. The 100 spare bytes let the larger document start and then fail part way,
    // after data has been written.
    small.rlim_cur = static_cast<rlim_t>(old.size() + 100);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    ZylReelcastXmlParser failing(MakeTransform());
    // The result is stored and checked only after the limit is lifted. The limit applies to any
    // file this process writes, including a redirected test log, and it would carry over into
    // later tests.
    const bool saved_ok = failing.WriteFile(path, f.board.get(), -1);
    setrlimit(RLIMIT_FSIZE, &saved);
    // Restored after the limit, so that no write can meet the low limit while the default action
    // is back in force.
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved_ok);
    EXPECT_TRUE(failing.GetErrorString().startsWith(QStringLiteral("Can't write Reelcast file '")))
        << failing.GetErrorString().toStdString();
    // Opened afresh by its path, so this reads whatever file now has that name, even if a save had
    // put a new one in its place.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(old, file.readAll());
    file.close();

    // A folder that cannot be written.
    ZylReelcastXmlParser nowhere(MakeTransform());
    // Nothing can be created under this path, so the save fails on opening and gives a different
    // message from the write error above.
    EXPECT_FALSE(nowhere.WriteFile(QStringLiteral("/proc/no/such/Reelcast.xml"), f.board.get(), -1));
    EXPECT_TRUE(nowhere.GetErrorString().startsWith(QStringLiteral("Can't open the file '")));
}

// Covers the same promise as the file size limit does, but with a file system that really runs out
// of space. From the mount to the unmount no ASSERT is used, since its early return would leave
// the file system mounted.
TEST(ReelcastFile, ASaveOnAFullFileSystemKeepsTheOldFile)
{
    plenviatest::ScratchFolder folder;
    const std::string mountPoint = folder.file("small");
    std::filesystem::create_directories(mountPoint);
    const std::string mount = "mount -t tmpfs -o size=16k tmpfs '" + mountPoint + "' 2>/dev/null";
    // Mounting takes privileges that a normal test run may lack. The test is then skipped, not
    // failed.
    if (std::system(mount.c_str()) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString path = QString::fromStdString(mountPoint + "/Reelcast.xml");
    StoryboardFixture f;
    Fill(*f.board);
    ZylReelcastXmlParser writer(MakeTransform());
    const bool first = writer.WriteFile(path, f.board.get(), -1);
    QFile file(path);
    QByteArray old;
    // If the first save did not work, old stays empty and the assertion after the unmount ends the
    // test, so two empty arrays are never taken for a kept file.
    if (first && file.open(QIODevice::ReadOnly)) {
        old = file.readAll();
        file.close();
    }
    // The sample storyboard fits into the 16 KiB, but with a hundred sequences more the document
    // does not, so the second save runs out of room.
    for (int i = 0; i < 100; ++i)
        f.AddSequence(L"More " + std::to_wstring(i), 3);
    ZylReelcastXmlParser failing(MakeTransform());
    const bool second = failing.WriteFile(path, f.board.get(), -1);
    QByteArray after;
    if (file.open(QIODevice::ReadOnly)) {
        after = file.readAll();
        // An open file would keep the file system busy and make the unmount fail.
        file.close();
    }
    const std::string umount = "umount '" + mountPoint + "'";
    std::system(umount.c_str());
    ASSERT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(old, after);
}

// Reading time grows in proportion to the number of sequences and of a
// camera path's key frames (it grew with their square: every sequence
// refreshed the whole strip, every key frame rebuilt the whole path). Timed
// at n and 4n, alternated in rounds, best of each: linear is 4 to 5 times,
// quadratic 16 and more; the bound of 10 times leaves room for a busy
// machine. Three rounds at least; more, up to seven, while the bound is not
// met, unless 4n took 15 times as long as n (a quadratic reader would take
// minutes more).
TEST(ReelcastFile, ReadingTimeGrowsLinearlyInSequencesAndKeyFrames)
{
    // The smallest sequence the reader accepts: no shots, so the time measured goes into handling
    // sequences and not into their contents.
    const QString emptySequence = QStringLiteral("<sequence name=\"Q\"/>");
    // A shot of this kind has 8 elements and 18 attributes. The largest document, with 4000 of
    // them, comes to about 104,000, far below the reader's limit of 1,000,000.
    const QString keyFrame = ShotXml(QStringLiteral("name=\"K\" speedControl=\"1\" duration=\"2\""));
    auto sequences = [&](int n) {
        QString body;
        for (int i = 0; i < n; ++i)
            body += emptySequence;
        return Document(body);
    };
    auto keyFrames = [&](int n) {
        QString body;
        for (int i = 0; i < n; ++i)
            body += keyFrame;
        return Document(Sequence1(body, QStringLiteral("name=\"P\" type=\"1\"")));
    };
    const struct {
        const char* what;
        int n;
        // std::function gives both lambdas one type, so that they fit into the same table.
        std::function<QByteArray(int)> make;
        size_t sequencesRead; // at 4n
        size_t shotsRead;     // in the last sequence, at 4n
    } cases[] = {
        {"sequences", 8000, sequences, 32000, 0},
        {"key frames", 1000, keyFrames, 1, 4000},
    };
    // Seconds to read the document into a storyboard that already has a
    // story (the program's case), checking what was read.
    auto timeRead = [](const QByteArray& document, size_t sequencesRead, size_t shotsRead) {
        // The fixture is set up before the clock starts and the document was built by the caller,
        // so the span covers creating the parser and its transform and reading the text.
        StoryboardFixture f;
        const size_t before = f.board->GetStory()->GetSequenceCount();
        const auto start = std::chrono::steady_clock::now();
        const bool read = ReadBytes(document, *f.board);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(read);
        // Zero sequences means that the counts are not checked, as for the warm-up and the small
        // document. The large one is checked, so a reader that got fast by dropping data would
        // fail.
        if (sequencesRead) {
            EXPECT_EQ(before + sequencesRead, f.board->GetStory()->GetSequenceCount());
            EXPECT_EQ(shotsRead, f.board->GetStory()->sequences.back()->GetShotCount());
        }
        return seconds;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray small = c.make(c.n);
        const QByteArray large = c.make(4 * c.n);
        timeRead(small, 0, 0); // warms up what a first read sets up once
        double bestSmall = 1e9;
        double bestLarge = 1e9;
        // A few milliseconds of slack for timer and scheduling noise.
        auto withinBound = [&] { return bestLarge < 10.0 * bestSmall + 0.005; };
        // With bests of 0.010 s and 0.045 s the bound is 0.105 s and the loop ends after three
        // rounds. At 0.130 s it goes on, up to seven, in case the machine was busy. At 0.160 s the
        // ratio is above 15, and it stops after three and fails.
        for (int round = 0; round < 3 || (round < 7 && !withinBound() && !(bestLarge > 15.0 * bestSmall)); ++round) {
            // Small and large are read in turn, so a spell of load on the machine tends to hit
            // both. Taking the minimum drops the rounds that were disturbed.
            bestSmall = std::min(bestSmall, timeRead(small, 0, 0));
            bestLarge = std::min(bestLarge, timeRead(large, c.sequencesRead, c.shotsRead));
        }
        std::printf("%s: %d in %.4f s, %d in %.4f s (%.1f times)\n", c.what, c.n, bestSmall, 4 * c.n, bestLarge,
                    bestLarge / bestSmall);
        EXPECT_TRUE(withinBound());
    }
}
