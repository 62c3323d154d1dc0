#pragma once

// The storyboard player of one 3D view for scripts: the sequences of the
// view's storyboard (its first story), loading a storyboard file, playing a
// sequence, and recording a sequence or the whole storyboard as a video,
// through the view's export dialog or straight into a file. Scripts receive
// one from app.Reelcast (a new object at each read) and cannot construct
// one.

#include "pvjavascript_export.h"

#include "ObjectWrapper.h"

#include <QPointer>
#include <QString>
#include <QStringList>

namespace Navora {
class Sequence;
class Story;
} // namespace Navora

namespace zyl {
class GrafoView;
class ZylNavoraManager;
} // namespace zyl

namespace vlmr {
namespace js {

class PVJAVASCRIPT_EXPORT Reelcast : public ObjectWrapper<Reelcast, QObject> {
    Q_OBJECT
    Q_PROPERTY(QStringList Sequences READ GetSequences)
    Q_PROPERTY(int SequenceCount READ GetSequenceCount)

public:
    static const QString NoStoryboardText;
    static const QString NoSequenceText;
    static const QString NoFileText;

    explicit Reelcast(zyl::GrafoView* view);
    ~Reelcast() override;

    // The names of the story's sequences in story order; empty (with the
    // script error) without a storyboard.
    virtual QStringList GetSequences();
    virtual int GetSequenceCount();

public slots:
    // Reads a storyboard file into the view's storyboard, emptied first when
    // clear is true; false when the file does not load.
    virtual bool LoadSequence(QString file, bool clear);
    virtual void PlaySequence(QString name);
    virtual void PlaySequence(int index);
    // The view's video export dialog for the sequence.
    virtual void RecordSequence(QString name);
    virtual void RecordSequence(int index);
    // The video straight into a file, without the export dialog.
    virtual void RecordUncompressedSequence(QString name, QString file, double frameRate, int width, int height);
    virtual void RecordUncompressedSequence(int index, QString file, double frameRate, int width, int height);
    virtual void RecordStoryboard();
    virtual void RecordUncompressedStoryboard(QString file, double frameRate, int width, int height);
    virtual QString GetSequenceName(int index);

private:
    // The story, or null with the script error raised.
    Navora::Story* story();
    // The sequence, or null with the script error raised.
    Navora::Sequence* find(const QString& name);
    Navora::Sequence* find(int index);
    void record(Navora::Sequence* sequence);
    void recordUncompressed(Navora::Sequence* sequence, const QString& file, double frameRate, int width, int height);
    // Plays the sequence and waits until it has played.
    void play(Navora::Sequence* sequence);

    QPointer<zyl::GrafoView> m_view;
    zyl::ZylNavoraManager* m_manager = nullptr;
};

} // namespace js
} // namespace vlmr
