/*
 * Reads storyboards from Reelcast XML and writes them back. On reading, the bytes pass limits on
 * size, nesting and element count, then become a DOM tree, through which the Read methods descend
 * from the root to the single camera. Each level fills an object of its own and hands it to its
 * parent when complete, so the board is touched only after the whole story was read. Writing walks
 * the same structure into memory and replaces the file afterwards. Both directions convert cameras
 * through the shared transform, whose source system must be set before the first camera is read.
 * Errors found in a file leave a text in errorText and travel up as false.
 */
#include "ZylReelcastXmlParser.h"

#include "CameraOperations.h"
#include "CameraParameters.h"
#include "Log.h"
#include "ModelFile.h"
#include "Sequence.h"
#include "ShotSrsTransform.h"
#include "Story.h"
#include "Storyboard.h"
#include "StoryboardShot.h"

#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QIODevice>
#include <QXmlStreamWriter>

#include <charconv>
#include <limits>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "VexaXmlNestingScanner.h"

namespace zyl {

namespace {

const QString kVersion = QStringLiteral("1.1");
// The longest coordinate-system code accepted from a file.
constexpr int kLongestSystemCode = 64;
// Bounds of a file, checked by a pass over its bytes before the document
// tree is built: the tree costs some forty times the file's size, and its
// builder descends recursively into nested elements. The format nests nine
// levels; a recorded camera is fifteen elements and attributes, so a
// million of them hold some 66,000 recorded cameras.
constexpr qint64 kMaxFileBytes = qint64(32) << 20;
// The nine levels are reelcast, storyboard, story, sequence, shot, recordedelements,
// recordedelement, camera and eye. A new level in the format has room up to 32.
constexpr uint32_t kMaxNesting = 32;
// The fifteen of a recorded camera are recordedelement, its elapsedtime, camera, three points and
// three coordinates for each point: 1 + 1 + 1 + 3 + 9.
constexpr uint64_t kMaxNodes = 1000000; // elements and attributes

// Element and attribute names of the file.
namespace Tag {
const QString Reelcast = QStringLiteral("reelcast");
const QString Storyboard = QStringLiteral("storyboard");
const QString Story = QStringLiteral("story");
const QString Sequence = QStringLiteral("sequence");
const QString Shot = QStringLiteral("shot");
const QString Camera = QStringLiteral("camera");
const QString Eye = QStringLiteral("eye");
const QString Center = QStringLiteral("center");
const QString Up = QStringLiteral("up");
const QString LeftRight = QStringLiteral("leftright");
const QString UpDown = QStringLiteral("updown");
const QString Transition = QStringLiteral("transition");
const QString RecordedElements = QStringLiteral("recordedelements");
const QString RecordedElement = QStringLiteral("recordedelement");
} // namespace Tag

namespace Attr {
const QString Version = QStringLiteral("version");
const QString SrsCode = QStringLiteral("srscode");
const QString Name = QStringLiteral("name");
const QString Type = QStringLiteral("type");
const QString Duration = QStringLiteral("duration");
const QString TargetCameraPos = QStringLiteral("targetcamerapos");
const QString InOutDistance = QStringLiteral("inoutdistance");
const QString LookAtCoi = QStringLiteral("lookatcoi");
const QString WaitingTime = QStringLiteral("waitingtime");
// Unlike the other names this one has a capital letter. XML names are case-sensitive, so
// "speedcontrol" would count as a missing attribute and the default would stay.
const QString SpeedControl = QStringLiteral("speedControl");
const QString Speed = QStringLiteral("speed");
const QString ViewTransition = QStringLiteral("viewtransition");
const QString X = QStringLiteral("x");
const QString Y = QStringLiteral("y");
const QString Z = QStringLiteral("z");
const QString Angle = QStringLiteral("angle");
const QString Distance = QStringLiteral("distance");
const QString ElapsedTime = QStringLiteral("elapsedtime");
} // namespace Attr

// Whether XML can carry the text: a name read from a damaged file may hold
// control characters or lone surrogates that the writer cannot write back,
// so the storyboard could never be saved again.
bool IsXmlText(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        // A proper pair such as D83D DE00 is passed over as one character. A lone D83D lies in the
        // gap between D7FF and E000 and fails the range test below. The bound on i + 1 must be
        // tested before at() is called with it.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        const bool ok = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
        if (!ok)
            return false;
    }
    return true;
}

// Whole decimal integer, C locale, nothing around it.
bool ParseInt(const QString& text, int& value)
{
    const QByteArray bytes = text.toUtf8();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    if (first == last)
        return false;
    int v = 0;
    // from_chars skips no blanks and takes no plus sign, so " 5" and "+5" fail. "12a" yields 12
    // but stops before the end and fails on ptr, and "3000000000" does not fit an int and fails on
    // ec. The caller's value is written only after success, so a default set beforehand survives a
    // failure.
    const auto result = std::from_chars(first, last, v);
    if (result.ec != std::errc() || result.ptr != last)
        return false;
    value = v;
    return true;
}

// Whole floating-point text, C locale. Infinities and NaN are no numbers
// here: they would reach the camera moves and the path timing.
bool ParseDouble(const QString& text, double& value)
{
    const QByteArray bytes = text.toUtf8();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    if (first == last)
        return false;
    double v = 0.0;
    // from_chars reads "inf" and "nan" without an error, which is why isfinite is needed as well.
    // "1e400" is refused as out of range, and "1,5" stops at the comma and so fails the test on
    // ptr.
    const auto result = std::from_chars(first, last, v, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Six significant digits, in fixed or exponent notation, whatever the locale: 2.5 becomes "2.5"
// and 1234567 becomes "1.23457e+06". A value with more digits comes back rounded after saving and
// loading. The result is short enough for the buffer with any double, so ec is not tested.
QString FormatG6(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

// For camera coordinates, where six digits would be too coarse: 5512345.678 would shrink to
// 5.51235e+06, while here it keeps twelve decimals.
QString FormatF12(double value)
{
    // Fixed notation of the largest doubles runs to 300 and more digits.
    char buffer[400];
    // The longest case is a sign, 309 digits, a point and 12 decimals, 323 characters in all. A
    // higher precision needs a larger buffer, or large values drop to the six digits of FormatG6.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 12);
    if (result.ec != std::errc())
        return FormatG6(value);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

std::wstring Wide(const QString& text)
{
    return text.toStdWString();
}

QString FromWide(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

} // namespace

// The transform may be null: cameras then pass unchanged in both directions and the written
// srscode is empty. It is shared, so a source system set while reading is also seen by whoever
// passed it in.
ZylReelcastXmlParser::ZylReelcastXmlParser(std::shared_ptr<Navora::ShotSrsTransform> transform_)
    : transform(std::move(transform_))
{
}

ZylReelcastXmlParser::~ZylReelcastXmlParser() = default;

// Describes the latest failure. Success does not clear it, so it is meaningful only after a call
// that returned false.
QString ZylReelcastXmlParser::GetErrorString() const
{
    return errorText;
}

void ZylReelcastXmlParser::SetMissingAttributeError(const QString& element, const QString& attribute)
{
    errorText = QStringLiteral("Reelcast <%1> element is missing the '%2' attribute").arg(element, attribute);
}

void ZylReelcastXmlParser::SetInvalidValueError(const QString& element, const QString& attribute, const QString& value)
{
    // The value comes from the file and is appended after the placeholders have been filled, so a
    // "%1" inside it is not taken for one of them.
    errorText = QStringLiteral("Reelcast <%1> element '%2' attribute has an invalid value").arg(element, attribute);
    if (!value.isEmpty())
        errorText += QStringLiteral(" = '%1'").arg(value);
}

void ZylReelcastXmlParser::SetMissingElementError(const QString& element, const QString& child)
{
    errorText = QStringLiteral("Reelcast <%1> element is missing its <%2> element").arg(element, child);
}

// Filters a code from the file before it reaches the transform. "EPSG:25832" and a plain "25832"
// pass. ":25832" fails for its empty prefix, "EPSG:" for its empty code and "EPSG:-1" because the
// code starts with a sign. The limit of 64 characters includes the prefix.
bool ZylReelcastXmlParser::IsAcceptableSystemCode(const QString& text)
{
    if (text.isEmpty() || text.size() > kLongestSystemCode)
        return false;
    // An optional authority prefix of letters and digits, then a code of
    // letters, digits, '_', '-' and '.', starting with a letter or digit.
    int start = 0;
    // Only the first colon splits the text. A second one lands in the code part, where it is not
    // an allowed character, so "A:B:C" is refused.
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        if (colon == 0 || !text[0].isLetter())
            return false;
        for (int i = 0; i < colon; ++i) {
            const QChar c = text[i];
            if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'))))
                return false;
        }
        start = colon + 1;
    }
    if (start >= text.size())
        return false;
    for (int i = start; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() >= 128)
            return false;
        const bool ok = c.isLetterOrNumber() ||
                        (i > start && (c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')));
        if (!ok)
            return false;
    }
    return true;
}

// The size bound is given to ModelFile and checked once more in ReadBounded, because Read also
// takes devices that never went through ModelFile.
bool ZylReelcastXmlParser::ReadFile(const QString& path, Navora::Storyboard* board)
{
    // Only a regular file, and no more of it than a storyboard can hold: a
    // FIFO of that name waited for a writer, a device filled the memory.
    std::string bytes;
    std::string reason;
    if (ModelFile::Read(QFile::encodeName(path).toStdString(), bytes, kMaxFileBytes, &reason) !=
        ModelFile::Status::Read) {
        errorText =
            QStringLiteral("Can't open the Reelcast file '%1' : '%2'").arg(path, QString::fromStdString(reason));
        return false;
    }
    QByteArray data = QByteArray::fromStdString(bytes);
    bytes = std::string();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return Read(&buffer, board);
}

bool ZylReelcastXmlParser::WriteFile(const QString& path, Navora::Storyboard* board, int sequenceIndex)
{
    // The whole document first; the old file stays until the new one is
    // complete on disk, and a link of that name is replaced, never followed.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Write can fail without setting a text, for instance when the board is null or holds no
    // story. The text is filled in here so that the caller has something to show.
    if (!Write(&buffer, board, sequenceIndex)) {
        if (errorText.isEmpty())
            errorText =
                QStringLiteral("Can't write Reelcast file '%1' : '%2'").arg(path, QStringLiteral("no storyboard"));
        return false;
    }
    std::string reason;
    if (!ModelFile::Write(QFile::encodeName(path).toStdString(), data.constData(), size_t(data.size()), &reason)) {
        // The choice between the two messages hangs on the opening words of ModelFile's reason. If
        // that wording changes, a file that cannot be created is reported as a write error.
        const QString why = QString::fromStdString(reason);
        errorText = why.startsWith(QLatin1String("cannot be created"))
                        ? QStringLiteral("Can't open the file '%1' : '%2'").arg(path, why)
                        : QStringLiteral("Can't write Reelcast file '%1' : '%2'").arg(path, why);
        return false;
    }
    return true;
}

bool ZylReelcastXmlParser::Read(QIODevice* device, Navora::Storyboard* board)
{
    if (!device || !board)
        return false;
    // ReadSequence is not handed the board but asks it for the current camera, so the member must
    // be set before the reading starts.
    storyboard = board;
    // Building the tree can exhaust memory even within the size bound. The exception becomes an
    // ordinary failure here, and on the way up the unique pointers free whatever was read so far.
    try {
        return ReadBounded(device, board);
    } catch (const std::bad_alloc&) {
        errorText = QStringLiteral("The Reelcast file is too large to be read into memory.");
        return false;
    }
}

bool ZylReelcastXmlParser::ReadBounded(QIODevice* device, Navora::Storyboard* board)
{
    // Read in pieces up to one byte beyond the bound, checked as they come.
    QByteArray bytes;
    VexaXmlNestingScanner scanner;
    for (;;) {
        const QByteArray piece = device->read(qint64(1) << 20);
        if (piece.isEmpty())
            break;
        // Tested before the piece is appended, so the collected bytes never exceed the bound. A
        // file of exactly 32 MiB, 33,554,432 bytes, still passes.
        if (bytes.size() + qint64(piece.size()) > kMaxFileBytes) {
            errorText = QStringLiteral("The Reelcast file is larger than %1 MiB.").arg(kMaxFileBytes >> 20);
            return false;
        }
        bytes += piece;
        if (!scanner.Feed(reinterpret_cast<const uint8_t*>(piece.constData()), size_t(piece.size()), kMaxNesting)) {
            errorText = QStringLiteral("The Reelcast file's elements nest deeper than %1 levels.").arg(kMaxNesting);
            return false;
        }
        // One scanner sees all pieces in order and its counts are compared after each of them, so
        // a file with too many elements ends the loop without the rest being read.
        if (scanner.Elements() + scanner.Attributes() > kMaxNodes) {
            errorText = QStringLiteral("The Reelcast file holds more than %1 elements and attributes.").arg(kMaxNodes);
            return false;
        }
    }

    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    // Namespace processing is off, so names are compared as they are written, prefix included. A
    // root named "a:reelcast" would be refused by the next test.
    if (!document.setContent(bytes, false, &message, &line, &column)) {
        errorText = QStringLiteral("Parse error at line %1, column %2 : '%3'")
                        .arg(QString::number(line), QString::number(column), message);
        return false;
    }
    const QDomElement root = document.documentElement();
    if (root.tagName() != Tag::Reelcast) {
        errorText = QStringLiteral("The file is not a Reelcast file.");
        return false;
    }
    // A missing version attribute is accepted, and Write puts none on the root element. A present
    // one is compared as text, so "1.10" is refused although it looks close to "1.1".
    if (root.hasAttribute(Attr::Version) && root.attribute(Attr::Version) != kVersion) {
        errorText = QStringLiteral("The file is not a Reelcast version %1 file.").arg(kVersion);
        return false;
    }
    // The source system has to be in place before ReadRoot, because ReadCamera converts each
    // camera as it reads it. Without a transform the code is ignored and the cameras are taken as
    // they stand.
    if (root.hasAttribute(Attr::SrsCode) && transform) {
        const QString code = root.attribute(Attr::SrsCode);
        if (code.isEmpty()) {
            // Written by a model without a coded system: the cameras are in
            // the model's own system, as without the attribute.
            ZYL_LOG_WARN(L"Reelcast <reelcast> element has an empty 'srscode'; the file's coordinate system is "
                         L"left unchanged");
        } else if (!IsAcceptableSystemCode(code) || !transform->SetSourceSystem(Wide(code))) {
            errorText = QStringLiteral("File import failed, because SRS of the file could not be transformed.");
            return false;
        }
    }
    return ReadRoot(root, board);
}

// Only the first storyboard element is read, and in it only the first story. Further ones are
// passed over without an error.
bool ZylReelcastXmlParser::ReadRoot(const QDomElement& root, Navora::Storyboard* board)
{
    const QDomElement element = root.firstChildElement(Tag::Storyboard);
    if (element.isNull()) {
        SetMissingElementError(Tag::Reelcast, Tag::Storyboard);
        return false;
    }
    return ReadStoryboard(element, board);
}

bool ZylReelcastXmlParser::ReadStoryboard(const QDomElement& element, Navora::Storyboard* board)
{
    const QDomElement storyElement = element.firstChildElement(Tag::Story);
    if (storyElement.isNull()) {
        SetMissingElementError(Tag::Storyboard, Tag::Story);
        return false;
    }
    // Everything goes into a story of its own first; the storyboard sees it
    // only when the whole file was read.
    auto story = std::make_unique<Navora::Story>();
    const QString storyName = storyElement.attribute(Attr::Name);
    if (!IsXmlText(storyName)) {
        SetInvalidValueError(Tag::Story, Attr::Name, storyName);
        return false;
    }
    story->name = Wide(storyName);
    if (!ReadStory(storyElement, story.get()))
        return false;
    if (Navora::Story* current = board->GetStory()) {
        // A storyboard cleared for the file takes the story's name with its
        // sequences; one that holds a story keeps its name.
        if (current->IsEmpty() && current->name.empty())
            current->name = story->name;
        // All at once: the strip is refreshed once, not once a sequence.
        board->AddSequencesOf(*story);
    } else {
        // With no story on the board yet, release hands the new one over whole, name included. The
        // local pointer is null afterwards and must not be used again.
        board->SetStory(story.release());
    }
    return true;
}

// Reads the sequences in file order and stops at the first bad one. The story receives a sequence
// only once all its shots were read, and owns it from then on. A story without sequences is
// accepted.
bool ZylReelcastXmlParser::ReadStory(const QDomElement& element, Navora::Story* story)
{
    for (QDomElement e = element.firstChildElement(Tag::Sequence); !e.isNull();
         e = e.nextSiblingElement(Tag::Sequence)) {
        const QString name = e.attribute(Attr::Name);
        if (name.isEmpty()) {
            SetMissingAttributeError(Tag::Sequence, Attr::Name);
            return false;
        }
        if (!IsXmlText(name)) {
            SetInvalidValueError(Tag::Sequence, Attr::Name, name);
            return false;
        }
        auto sequence = std::make_unique<Navora::Sequence>();
        sequence->name = Wide(name);
        // Unlike a bad shot attribute, a missing, unreadable or unknown type does not refuse the
        // file: type="5" is read as Shots without a message.
        int type = 0;
        if (e.hasAttribute(Attr::Type) && ParseInt(e.attribute(Attr::Type), type) && (type == 0 || type == 1))
            sequence->type = type;
        else
            sequence->type = Navora::Sequence::Shots;
        if (!ReadSequence(e, sequence.get()))
            return false;
        story->AddSequence(sequence.release());
    }
    return true;
}

// The name is required. Other attributes may be missing and then leave the value the shot was
// constructed with, but a present one must parse and lie within its range, or the whole file is
// refused. So viewtransition="2" passes and viewtransition="3" fails.
bool ZylReelcastXmlParser::ReadShotAttributes(const QDomElement& e, Navora::StoryboardShot* shot)
{
    const QString name = e.attribute(Attr::Name);
    if (name.isEmpty()) {
        SetMissingAttributeError(Tag::Shot, Attr::Name);
        return false;
    }
    if (!IsXmlText(name)) {
        SetInvalidValueError(Tag::Shot, Attr::Name, name);
        return false;
    }
    shot->name = Wide(name);

    // Both bounds are inclusive. The field is written only after the text has passed each test, so
    // a refused value does not reach the shot.
    auto readInt = [&](const QString& attribute, int lowest, int highest, std::int32_t& field) {
        if (!e.hasAttribute(attribute))
            return true;
        const QString text = e.attribute(attribute);
        int v = 0;
        if (!ParseInt(text, v) || v < lowest || v > highest) {
            SetInvalidValueError(Tag::Shot, attribute, text);
            return false;
        }
        field = v;
        return true;
    };
    auto readDouble = [&](const QString& attribute, double lowest, double& field) {
        if (!e.hasAttribute(attribute))
            return true;
        const QString text = e.attribute(attribute);
        double v = 0.0;
        if (!ParseDouble(text, v) || v < lowest) {
            SetInvalidValueError(Tag::Shot, attribute, text);
            return false;
        }
        field = v;
        return true;
    };
    // As a lower bound, minus infinity lets each finite number through. Infinities and NaN were
    // already refused by ParseDouble.
    constexpr double kAny = -HUGE_VAL;
    constexpr int kAnyInt = std::numeric_limits<int>::min();
    constexpr int kMaxInt = std::numeric_limits<int>::max();

    if (!readInt(Attr::Type, 0, 11, shot->type))
        return false;
    if (!readDouble(Attr::Duration, kAny, shot->duration))
        return false;
    // The full int range is let through on purpose, so that an unknown number reaches the
    // correction further down. Narrowing it to 0 to 2 here would refuse the file instead.
    if (!readInt(Attr::SpeedControl, kAnyInt, kMaxInt, shot->speedControl))
        return false;
    if (!readDouble(Attr::Speed, kAny, shot->speed))
        return false;
    if (!readDouble(Attr::WaitingTime, 0.0, shot->waitingTime))
        return false;
    if (!readInt(Attr::ViewTransition, 0, 2, shot->viewTransition))
        return false;
    if (!readInt(Attr::TargetCameraPos, 0, 2, shot->targetCameraPos))
        return false;
    if (!readDouble(Attr::InOutDistance, kAny, shot->inOutDistance))
        return false;
    if (e.hasAttribute(Attr::LookAtCoi)) {
        // Each whole number is accepted and only 0 means false, so "2" reads as true while the
        // word "true" is an error. WriteShot writes 1 or 0.
        int v = 0;
        if (!ParseInt(e.attribute(Attr::LookAtCoi), v)) {
            SetInvalidValueError(Tag::Shot, Attr::LookAtCoi, e.attribute(Attr::LookAtCoi));
            return false;
        }
        shot->lookAtCoi = v != 0;
    }

    // The camera path can time only these; other values are read as the
    // defaults rather than refusing a file the program may have written.
    if (shot->speedControl < 0 || shot->speedControl > 2) {
        ZYL_LOG_WARN(L"Reelcast <shot> element '" << shot->name << L"': 'speedControl' " << shot->speedControl
                                                  << L" is not 0, 1 or 2; read as 0");
        shot->speedControl = 0;
    }
    // Runs after the test above, so a speedControl of 7 has already become 0 and keeps its speed.
    // If the file has no speed attribute, the value the shot was constructed with is tested.
    // Example: speedControl 2 with speed 0 ends as speedControl 0 and speed -1.
    if (shot->speedControl == 2 && !(shot->speed > 0.0)) {
        ZYL_LOG_WARN(L"Reelcast <shot> element '" << shot->name << L"': 'speed' " << shot->speed
                                                  << L" cannot be set under 'speedControl' 2; read as the "
                                                     L"defaults (speedControl 0, speed -1)");
        shot->speedControl = 0;
        shot->speed = -1.0;
    }
    return true;
}

bool ZylReelcastXmlParser::ReadSequence(const QDomElement& element, Navora::Sequence* sequence)
{
    // The shots go into the sequence together once all were read: a camera
    // path is rebuilt whenever a key frame is added alone.
    std::vector<std::unique_ptr<Navora::StoryboardShot>> shots;
    for (QDomElement e = element.firstChildElement(Tag::Shot); !e.isNull(); e = e.nextSiblingElement(Tag::Shot)) {
        auto shot = std::make_unique<Navora::StoryboardShot>();
        if (!ReadShotAttributes(e, shot.get()))
            return false;
        // The present camera supplies what the file does not carry, such as the pivot, and
        // coordinates that are left out of a point. Without camera operations the constructed
        // values serve instead.
        Navora::CameraParameters camera;
        if (storyboard && storyboard->GetCameraOperations())
            storyboard->GetCameraOperations()->QueryCameraParameters(camera);
        if (!ReadCamera(e, camera))
            return false;
        shot->camera = camera;
        if (!ReadLeftRight(e, shot->leftRightAngle, shot->leftRightDistance))
            return false;
        if (!ReadUpDown(e, shot->upDownAngle, shot->upDownDistance))
            return false;
        // Starts from the shot's own type, so a transition element without a type attribute leaves
        // it unchanged.
        int transitionType = shot->transitionType;
        if (!ReadTransition(e, transitionType, shot->transitionDuration))
            return false;
        shot->transitionType = transitionType;
        if (!ReadRecordedElements(e, shot.get()))
            return false;
        shots.push_back(std::move(shot));
    }
    // Ownership of all shots passes to the sequence here. A failure in the loop returns earlier,
    // and the vector then deletes the shots read so far.
    sequence->AddShots(std::move(shots));
    return true;
}

// The list is optional, and WriteShot leaves it out for a shot without recordings. A missing
// elapsed time reads as 0, but a camera is required in each element. Unlike in ReadSequence, the
// camera starts from its constructed values and not from the current view.
bool ZylReelcastXmlParser::ReadRecordedElements(const QDomElement& element, Navora::StoryboardShot* shot)
{
    const QDomElement list = element.firstChildElement(Tag::RecordedElements);
    if (list.isNull())
        return true;
    for (QDomElement e = list.firstChildElement(Tag::RecordedElement); !e.isNull();
         e = e.nextSiblingElement(Tag::RecordedElement)) {
        double elapsed = 0.0;
        if (e.hasAttribute(Attr::ElapsedTime) && !ParseDouble(e.attribute(Attr::ElapsedTime), elapsed)) {
            SetInvalidValueError(Tag::RecordedElement, Attr::ElapsedTime, e.attribute(Attr::ElapsedTime));
            return false;
        }
        Navora::CameraParameters camera;
        if (!ReadCamera(e, camera))
            return false;
        shot->AddRecordedElement(camera, elapsed);
    }
    return true;
}

// Serves shots and recorded elements alike, so the message for a missing camera takes the parent's
// tag name. All three points are read before the transform runs, because it converts the camera as
// a whole.
bool ZylReelcastXmlParser::ReadCamera(const QDomElement& element, Navora::CameraParameters& camera)
{
    const QDomElement c = element.firstChildElement(Tag::Camera);
    if (c.isNull()) {
        SetMissingElementError(element.tagName(), Tag::Camera);
        return false;
    }
    if (!ReadPoint(c, Tag::Eye, camera.eye.x, camera.eye.y, camera.eye.z))
        return false;
    if (!ReadPoint(c, Tag::Center, camera.target.x, camera.target.y, camera.target.z))
        return false;
    if (!ReadPoint(c, Tag::Up, camera.up.x, camera.up.y, camera.up.z))
        return false;
    // The file has no pivot, so the one in the camera is not in the file's coordinate system. It
    // is saved before the transform and put back after it, or it would be converted from a system
    // it never was in.
    const Navora::Vector3 pivot = camera.pivot;
    if (transform)
        transform->TransformCamera(camera);
    camera.pivot = pivot;
    return true;
}

// The element is required but each coordinate is optional: an eye with only x="5" sets x and
// leaves y and z as the caller passed them. On failure the coordinates before the bad one are
// already overwritten, so the caller has to drop the camera, as ReadCamera's callers do.
bool ZylReelcastXmlParser::ReadPoint(const QDomElement& camera, const QString& tag, double& x, double& y, double& z)
{
    const QDomElement p = camera.firstChildElement(tag);
    if (p.isNull()) {
        SetMissingElementError(Tag::Camera, tag);
        return false;
    }
    const QString* names[3] = {&Attr::X, &Attr::Y, &Attr::Z};
    double* fields[3] = {&x, &y, &z};
    for (int i = 0; i < 3; ++i) {
        if (!p.hasAttribute(*names[i]))
            continue;
        const QString text = p.attribute(*names[i]);
        if (!ParseDouble(text, *fields[i])) {
            SetInvalidValueError(Tag::Camera, *names[i], text);
            return false;
        }
    }
    return true;
}

// The element itself must be there, while either attribute may be missing and then leaves its
// number alone. The first number may already be changed when the second fails; the shot it belongs
// to is discarded in that case.
bool ZylReelcastXmlParser::ReadNumberPair(const QDomElement& element, const QString& tag, const QString& first,
                                          const QString& second, double& a, double& b)
{
    const QDomElement e = element.firstChildElement(tag);
    if (e.isNull()) {
        SetMissingElementError(element.tagName(), tag);
        return false;
    }
    for (auto [name, field] : {std::make_pair(&first, &a), std::make_pair(&second, &b)}) {
        if (!e.hasAttribute(*name))
            continue;
        const QString text = e.attribute(*name);
        if (!ParseDouble(text, *field)) {
            SetInvalidValueError(tag, *name, text);
            return false;
        }
    }
    return true;
}

bool ZylReelcastXmlParser::ReadLeftRight(const QDomElement& element, double& angle, double& distance)
{
    return ReadNumberPair(element, Tag::LeftRight, Attr::Angle, Attr::Distance, angle, distance);
}

bool ZylReelcastXmlParser::ReadUpDown(const QDomElement& element, double& angle, double& distance)
{
    return ReadNumberPair(element, Tag::UpDown, Attr::Angle, Attr::Distance, angle, distance);
}

// A shot needs a transition element even if it carries no attributes. The type must be 0, 1 or 2,
// while the duration may be any finite number, as no lower bound is tested.
bool ZylReelcastXmlParser::ReadTransition(const QDomElement& element, int& type, double& duration)
{
    const QDomElement e = element.firstChildElement(Tag::Transition);
    if (e.isNull()) {
        SetMissingElementError(element.tagName(), Tag::Transition);
        return false;
    }
    if (e.hasAttribute(Attr::Type)) {
        const QString text = e.attribute(Attr::Type);
        int v = 0;
        if (!ParseInt(text, v) || v < 0 || v > 2) {
            SetInvalidValueError(Tag::Transition, Attr::Type, text);
            return false;
        }
        type = v;
    }
    if (e.hasAttribute(Attr::Duration)) {
        const QString text = e.attribute(Attr::Duration);
        if (!ParseDouble(text, duration)) {
            SetInvalidValueError(Tag::Transition, Attr::Duration, text);
            return false;
        }
    }
    return true;
}

// Needs a board with a story. On failure the device may already hold part of a document, which is
// why WriteFile writes to a buffer and leaves the file alone until this returns true.
bool ZylReelcastXmlParser::Write(QIODevice* device, Navora::Storyboard* board, int sequenceIndex)
{
    if (!device || !board || !board->GetStory())
        return false;
    QXmlStreamWriter writer(device);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument(kVersion);
    writer.writeStartElement(Tag::Reelcast);
    // Written even when there is no transform. ReadBounded treats the empty code like a missing
    // attribute, so such a file loads without conversion.
    writer.writeAttribute(Attr::SrsCode, transform ? FromWide(transform->GetSourceCode()) : QString());
    if (!WriteStoryboard(writer, board, sequenceIndex))
        return false;
    // writeEndDocument also closes the elements still open, here the root. The writer notes a
    // device error instead of reporting it call by call, so one check at the end covers the whole
    // document.
    writer.writeEndDocument();
    return !writer.hasError();
}

bool ZylReelcastXmlParser::WriteStoryboard(QXmlStreamWriter& writer, Navora::Storyboard* board, int sequenceIndex)
{
    writer.writeStartElement(Tag::Storyboard);
    if (!WriteStory(writer, board->GetStory(), sequenceIndex))
        return false;
    writer.writeEndElement();
    return true;
}

// An index of -1 writes all sequences; 1 writes only the second. An index beyond the last matches
// none and gives a story without sequences, which ReadStory accepts. The test for -1 must come
// before the cast to an unsigned type.
bool ZylReelcastXmlParser::WriteStory(QXmlStreamWriter& writer, Navora::Story* story, int sequenceIndex)
{
    writer.writeStartElement(Tag::Story);
    writer.writeAttribute(Attr::Name, FromWide(story->name));
    for (std::size_t i = 0; i < story->GetSequenceCount(); ++i) {
        if (sequenceIndex != -1 && static_cast<std::size_t>(sequenceIndex) != i)
            continue;
        if (!WriteSequence(writer, story->GetSequence(i)))
            return false;
    }
    writer.writeEndElement();
    return true;
}

// A null sequence is left out and counts as success, and null shots in the list are passed over in
// the same way, so neither stops a save.
bool ZylReelcastXmlParser::WriteSequence(QXmlStreamWriter& writer, Navora::Sequence* sequence)
{
    if (!sequence)
        return true;
    writer.writeStartElement(Tag::Sequence);
    writer.writeAttribute(Attr::Name, FromWide(sequence->name));
    writer.writeAttribute(Attr::Type, QString::number(sequence->type));
    for (Navora::StoryboardShot* shot : sequence->shots)
        if (shot && !WriteShot(writer, shot))
            return false;
    writer.writeEndElement();
    return true;
}

// Attributes have to be written directly after their start element, before the first child,
// because the stream writer closes the tag as soon as a child begins. The reader finds children by
// name, so their order among themselves does not matter to it.
bool ZylReelcastXmlParser::WriteShot(QXmlStreamWriter& writer, Navora::StoryboardShot* shot)
{
    writer.writeStartElement(Tag::Shot);
    writer.writeAttribute(Attr::Name, FromWide(shot->name));
    writer.writeAttribute(Attr::Type, QString::number(shot->type));
    writer.writeAttribute(Attr::Duration, FormatG6(shot->duration));
    writer.writeAttribute(Attr::TargetCameraPos, QString::number(shot->targetCameraPos));
    writer.writeAttribute(Attr::InOutDistance, FormatG6(shot->inOutDistance));
    writer.writeAttribute(Attr::LookAtCoi, shot->lookAtCoi ? QStringLiteral("1") : QStringLiteral("0"));
    writer.writeAttribute(Attr::WaitingTime, FormatG6(shot->waitingTime));
    writer.writeAttribute(Attr::SpeedControl, QString::number(shot->speedControl));
    writer.writeAttribute(Attr::Speed, FormatG6(shot->speed));
    writer.writeAttribute(Attr::ViewTransition, QString::number(shot->viewTransition));
    if (!WriteCamera(writer, shot->camera))
        return false;
    // The tag of an empty element also stays open for attributes until the next element is
    // written. leftright, updown and transition are written for each shot, since the reader
    // refuses a shot that lacks one of them.
    writer.writeEmptyElement(Tag::LeftRight);
    writer.writeAttribute(Attr::Angle, FormatG6(shot->leftRightAngle));
    writer.writeAttribute(Attr::Distance, FormatG6(shot->leftRightDistance));
    writer.writeEmptyElement(Tag::UpDown);
    writer.writeAttribute(Attr::Angle, FormatG6(shot->upDownAngle));
    writer.writeAttribute(Attr::Distance, FormatG6(shot->upDownDistance));
    writer.writeEmptyElement(Tag::Transition);
    writer.writeAttribute(Attr::Type, QString::number(shot->transitionType));
    writer.writeAttribute(Attr::Duration, FormatG6(shot->transitionDuration));
    // Left out when there are no recordings; the reader takes a missing list as an empty one.
    // Elapsed times are written with six significant digits, so 1234.5678 comes back as 1234.57.
    if (!shot->recordedElements.empty()) {
        writer.writeStartElement(Tag::RecordedElements);
        for (const Navora::RecordedElement& element : shot->recordedElements) {
            writer.writeStartElement(Tag::RecordedElement);
            writer.writeAttribute(Attr::ElapsedTime, FormatG6(element.elapsedTime));
            if (!WriteCamera(writer, element.camera))
                return false;
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    return true;
}

// Works on a copy, so saving does not move the camera of the shot in memory. With a null transform
// the copy equals the original and the coordinates go out as they are.
bool ZylReelcastXmlParser::WriteCamera(QXmlStreamWriter& writer, const Navora::CameraParameters& camera)
{
    Navora::CameraParameters copy = camera;
    if (transform)
        transform->TransformKeyCamera(copy);
    writer.writeStartElement(Tag::Camera);
    const std::pair<const QString*, Navora::Vector3> points[3] = {
        {&Tag::Eye, copy.eye}, {&Tag::Center, copy.target}, {&Tag::Up, camera.up}};
    for (const auto& point : points) {
        writer.writeEmptyElement(*point.first);
        writer.writeAttribute(Attr::X, FormatF12(point.second.x));
        writer.writeAttribute(Attr::Y, FormatF12(point.second.y));
        writer.writeAttribute(Attr::Z, FormatF12(point.second.z));
    }
    writer.writeEndElement();
    return true;
}

} // namespace zyl
