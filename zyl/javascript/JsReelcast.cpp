/*
 * Finds, loads, plays and records the sequences of one 3D view's storyboard for scripts. The slots
 * that name a sequence pass through find, which asks story() for the current story at each call; a
 * null from either means the script error is already raised, so callers simply stop. A found
 * sequence goes on to play, record or recordUncompressed, and a null sequence given to the two
 * record functions stands for the whole storyboard. Playing blocks the script but lets the event
 * loop run, so objects of the view may go away during the call.
 */
#include "JsReelcast.h"

#include "ScriptErrors.h"
#include "ScriptWait.h"

#include "LogCollector.h"

#include "GrafoView.h"
#include "Sequence.h"
#include "Story.h"
#include "Storyboard.h"
#include "Widgets/Video/VideoExportModule.h"
#include "ZylNavoraManager.h"

#include <QFileInfo>
#include <QPointer>

namespace vlmr {
namespace js {

const QString Reelcast::NoStoryboardText = QStringLiteral("Failed to initialize Reelcast");
// %1 takes whatever the script asked by, a name or an index: index 7 ends the text with ": 7".
const QString Reelcast::NoSequenceText = QStringLiteral("Failed to find a specified sequence: %1");
const QString Reelcast::NoFileText = QStringLiteral("Failed to find a specified file: %1");

// A null view is accepted and gives a null manager; the calls that need the story then raise
// NoStoryboardText.
Reelcast::Reelcast(zyl::GrafoView* view) : m_view(view), m_manager(view ? view->navoraManager() : nullptr) {}

Reelcast::~Reelcast() = default;

Navora::Story* Reelcast::story()
{
    // m_view is a QPointer and becomes null when the view is deleted, while m_manager is a plain
    // pointer got from that view. So the manager is used here only while the view still stands. A
    // missing view, manager, storyboard or story all end in the same error.
    Navora::Storyboard* board = m_view && m_manager ? m_manager->storyboard() : nullptr;
    Navora::Story* story = board ? board->GetStory() : nullptr;
    if (!story)
        ThrowError(NoStoryboardText);
    return story;
}

Navora::Sequence* Reelcast::find(const QString& name)
{
    Navora::Story* s = story();
    // story() has already raised its error, and a second one here would hide the real cause.
    if (!s)
        return nullptr;
    Navora::Sequence* sequence = s->FindSequence(name.toStdWString());
    if (!sequence)
        ThrowError(NoSequenceText.arg(name));
    return sequence;
}

Navora::Sequence* Reelcast::find(int index)
{
    Navora::Story* s = story();
    if (!s)
        return nullptr;
    // The negative test must come before the cast: -1 as std::size_t would be the largest index
    // there is. A null from GetSequence raises the same error as a negative index.
    Navora::Sequence* sequence = index >= 0 ? s->GetSequence(static_cast<std::size_t>(index)) : nullptr;
    if (!sequence)
        ThrowError(NoSequenceText.arg(index));
    return sequence;
}

QStringList Reelcast::GetSequences()
{
    return GuardScriptCall(currentContext(), QStringList(), [this] {
        QStringList names;
        if (Navora::Story* s = story()) {
            // Null entries are left out, so each name behind one stands a place lower in the list
            // than its sequence does in the story.
            for (Navora::Sequence* sequence : s->sequences)
                if (sequence)
                    names << QString::fromStdWString(sequence->name);
        }
        return names;
    });
}

int Reelcast::GetSequenceCount()
{
    return GuardScriptCall(currentContext(), 0, [this] {
        Navora::Story* s = story();
        // 0 can mean an empty story or no story at all; only the second comes with a script error.
        return s ? static_cast<int>(s->GetSequenceCount()) : 0;
    });
}

bool Reelcast::LoadSequence(QString file, bool clear)
{
    return GuardScriptCall(currentContext(), false, [&] {
        // Tested before anything is loaded, so with clear set a mistyped path does not cost the
        // storyboard its content.
        if (!QFileInfo(file).isFile()) {
            ThrowError(NoFileText.arg(file));
            return false;
        }
        // Besides raising the error, this ensures that m_manager is not null for the read below.
        if (!story())
            return false;
        return RunOrFailCall(engine(), Failing::ByError,
                             QStringLiteral("LoadSequence: the storyboard file %1 cannot be read").arg(file),
                             [&] { return m_manager->readReelcastState(file, clear); });
    });
}

void Reelcast::play(Navora::Sequence* sequence)
{
    Navora::Storyboard* board = m_manager ? m_manager->storyboard() : nullptr;
    if (!board)
        return;
    board->PlaySequence(sequence);
    // The camera moves as the event loop runs: the call returns once the
    // sequence has played (a snapshot right after shows its last view).
    // A sequence still playing after ten minutes is not waited for.
    QPointer<zyl::ZylNavoraManager> manager(m_manager);
    // Each check starts again from the manager, because the event loop can delete it or change its
    // storyboard during the wait. The lambda holds a QPointer, so a deleted manager ends the wait.
    // The limit is 10 * 60 * 1000 = 600000 milliseconds.
    WaitWhile([manager] { return manager && manager->storyboard() && manager->storyboard()->IsPlaying(); },
              10 * 60 * 1000);
}

void Reelcast::PlaySequence(QString name)
{
    GuardScriptCall(currentContext(), [&] {
        if (Navora::Sequence* sequence = find(name))
            play(sequence);
    });
}

void Reelcast::PlaySequence(int index)
{
    GuardScriptCall(currentContext(), [&] {
        if (Navora::Sequence* sequence = find(index))
            play(sequence);
    });
}

// Opens the export dialog of the view, with null for the whole storyboard. Once the view is gone
// the call does nothing and raises no error.
void Reelcast::record(Navora::Sequence* sequence)
{
    if (m_view)
        m_view->doVideoExport(sequence);
}

void Reelcast::recordUncompressed(Navora::Sequence* sequence, const QString& file, double frameRate, int width,
                                  int height)
{
    if (!m_view)
        return;
    // A recording that fails is the script's error, naming the file (the
    // export's own message, in the log, says more).
    const QFileInfo target(file);
    // absolutePath resolves a relative file against the current folder, and the error names the
    // folder that results. The test comes before the export so that a missing folder is reported
    // as such.
    if (!QFileInfo(target.absolutePath()).isDir()) {
        ThrowError(QStringLiteral("Failed to record the video %1: the folder %2 does not exist")
                       .arg(file, target.absolutePath()));
        return;
    }
    // Must be created before the export starts, since its text is read afterwards for the causes
    // that were logged meanwhile.
    zyl::FailureCauses causes(1);
    // The order of arguments differs from this method's own: width and height come before the
    // frame rate, and the file is last. Numbers in the wrong order would still compile, as int and
    // double convert into each other.
    if (!zyl::VideoExportModule::ExportVideoUncompressed(m_view, sequence, width, height, frameRate, file)) {
        const std::wstring why = causes.text();
        // The numbers are turned into texts so that one arg call fills all places at once and a
        // "%2" in the file name stays as it is. For clip.avi the middle part reads "(1280 x 720 at
        // 25 frames per second)".
        ThrowError(QStringLiteral("Failed to record the video %1 (%2 x %3 at %4 frames per second): %5")
                       .arg(file, QString::number(width), QString::number(height), QString::number(frameRate),
                            why.empty() ? QStringLiteral("the export failed") : QString::fromStdWString(why)));
    }
}

void Reelcast::RecordSequence(QString name)
{
    GuardScriptCall(currentContext(), [&] {
        if (Navora::Sequence* sequence = find(name))
            record(sequence);
    });
}

void Reelcast::RecordSequence(int index)
{
    GuardScriptCall(currentContext(), [&] {
        if (Navora::Sequence* sequence = find(index))
            record(sequence);
    });
}

void Reelcast::RecordUncompressedSequence(QString name, QString file, double frameRate, int width, int height)
{
    GuardScriptCall(currentContext(), [&] {
        if (Navora::Sequence* sequence = find(name))
            recordUncompressed(sequence, file, frameRate, width, height);
    });
}

void Reelcast::RecordUncompressedSequence(int index, QString file, double frameRate, int width, int height)
{
    GuardScriptCall(currentContext(), [&] {
        if (Navora::Sequence* sequence = find(index))
            recordUncompressed(sequence, file, frameRate, width, height);
    });
}

void Reelcast::RecordStoryboard()
{
    // Does not pass through story(), so unlike RecordSequence it raises no NoStoryboardText; null
    // asks for the whole storyboard.
    GuardScriptCall(currentContext(), [this] { record(nullptr); });
}

void Reelcast::RecordUncompressedStoryboard(QString file, double frameRate, int width, int height)
{
    GuardScriptCall(currentContext(), [&] { recordUncompressed(nullptr, file, frameRate, width, height); });
}

QString Reelcast::GetSequenceName(int index)
{
    return GuardScriptCall(currentContext(), QString(), [&] {
        Navora::Sequence* sequence = find(index);
        // An index that finds nothing answers an empty text along with the error from find; a
        // sequence without a name gives an empty text alone.
        return sequence ? QString::fromStdWString(sequence->name) : QString();
    });
}

} // namespace js
} // namespace vlmr
