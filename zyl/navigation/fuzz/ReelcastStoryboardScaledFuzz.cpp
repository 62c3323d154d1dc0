// libFuzzer entry for the Reelcast storyboard file at sizes the plain target
// never reaches (it skips inputs over 256 KiB): the input describes a
// document as a head, a body repeated many times and a tail, which reaches
// deep nesting, many elements and files beyond the reader's size bound in a
// few bytes. Such a document is either read into a storyboard or refused
// with a reason leaving it as it was, in bounded memory, never crashing.
// Documents between 2 and 32 MiB are skipped: their refusal is the one of
// larger ones, and though reading time now grows in proportion to the
// document, building its tree costs some 4 to 5 s a MiB under
// AddressSanitizer, so 2 MiB (some 10 s at worst) leave room within a fuzz
// run's 30 s time limit on a busy machine.
//
// Input: three bytes, the body's repetitions (little-endian, up to 2^24 - 1),
// then head, a zero byte, body, a zero byte, tail (missing parts empty).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include <QBuffer>
#include <QByteArray>

#include "FuzzLog.h"
#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "SRSCoordSys.h"
#include "ShotSrsTransform.h"
#include "Story.h"
#include "Storyboard.h"
#include "ZylReelcastXmlParser.h"

namespace {

// Beyond the reader's 32 MiB bound, so that its refusal is reached too.
constexpr size_t kLargestDocument = size_t(40) << 20;
constexpr size_t kLargestRead = size_t(2) << 20;
constexpr size_t kReaderBound = size_t(32) << 20;

std::shared_ptr<Navora::ShotSrsTransform> Transform()
{
    static std::shared_ptr<zyl::SRSCoordSys> utm = zyl::SRSCoordSys::Create(L"UTM84-32N");
    return std::make_shared<Navora::ShotSrsTransform>(utm, utm, Navora::Vector3(500000, 5000000, 100));
}

// The document the input describes; empty when it would be too large.
QByteArray Expand(const uint8_t* data, size_t size)
{
    if (size < 3)
        return QByteArray();
    const size_t times = size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16;
    const char* text = reinterpret_cast<const char*>(data + 3);
    const size_t length = size - 3;
    const char* firstZero = static_cast<const char*>(std::memchr(text, 0, length));
    const size_t headLength = firstZero ? size_t(firstZero - text) : length;
    const char* body = firstZero ? firstZero + 1 : text + length;
    const size_t rest = size_t(text + length - body);
    const char* secondZero = static_cast<const char*>(std::memchr(body, 0, rest));
    const size_t bodyLength = secondZero ? size_t(secondZero - body) : rest;
    const char* tail = secondZero ? secondZero + 1 : body + rest;
    const size_t tailLength = size_t(text + length - tail);
    if (bodyLength != 0 && times > (kLargestDocument - headLength - tailLength) / bodyLength)
        return QByteArray();
    QByteArray document;
    document.reserve(int(headLength + bodyLength * times + tailLength));
    document.append(text, int(headLength));
    for (size_t i = 0; i < times && bodyLength != 0; ++i)
        document.append(body, int(bodyLength));
    document.append(tail, int(tailLength));
    return document;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzztext::SilenceLog();
    QByteArray document = Expand(data, size);
    if (document.isEmpty() || (size_t(document.size()) > kLargestRead && size_t(document.size()) <= kReaderBound))
        return 0;
    Navora::Storyboard board;
    QBuffer buffer(&document);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    zyl::ZylReelcastXmlParser parser(Transform());
    if (!parser.Read(&buffer, &board)) {
        fuzztext::Check(board.GetStory() == nullptr, "a refused file leaves the storyboard as it was");
        fuzztext::Check(!parser.GetErrorString().isEmpty(), "a refused file is refused with a reason");
        return 0;
    }
    fuzztext::Check(board.GetStory() != nullptr, "a storyboard read has its story");
    return 0;
}

// Seeds: deep nesting, many recorded elements, many sequences and a file
// past the size bound, each a few bytes.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    auto add = [&](size_t times, const char* head, const char* body, const char* tail) {
        std::string input = {char(times & 0xFF), char(times >> 8 & 0xFF), char(times >> 16 & 0xFF)};
        input += head;
        input += '\0';
        input += body;
        input += '\0';
        input += tail;
        seeds.Add(input.data(), input.size());
    };
    add(50000, "<reelcast><storyboard>", "<x>", "");
    add(1000,
        "<reelcast><storyboard><story name=\"S\"><sequence name=\"Q\"><shot name=\"W\" type=\"11\"><camera><eye/>"
        "<center/><up/></camera><leftright/><updown/><transition/><recordedelements>",
        "<recordedelement elapsedtime=\"0.5\"><camera><eye x=\"1\"/><center y=\"2\"/><up z=\"1\"/></camera>"
        "</recordedelement>",
        "</recordedelements></shot></sequence></story></storyboard></reelcast>");
    add(2000, "<reelcast><storyboard><story name=\"S\">", "<sequence name=\"Q\"/>", "</story></storyboard></reelcast>");
    add(600000, "<reelcast><storyboard><story name=\"", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789ab",
        "\"/></storyboard></reelcast>");
}
