#pragma once

// A storyboard wired to the host's shot editor over the clock-driven camera
// host, and an answerer of the editor's question boxes.

#include "../../../navora/Core/tests/StoryboardTestHost.h"
#include "GuiTestApp.h"

#include "ShotPropertiesDialog.h"
#include "ZylShotEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace shoteditortest {

struct EditorFixture {
    EditorFixture()
    {
        navhosttest::EnsureGuiApp();
        editor = std::make_unique<Navora::ZylShotEditor>(nullptr);
        board = std::make_unique<Navora::Storyboard>();
        board->SetCameraOperations(&host);
        board->SetRenderer(&renderer);
        board->SetShotEditor(editor.get());
        editor->SetStoryboard(board.get());
        editor->SetRenderer(&renderer);
        board->SetViewSize(1200, 800);
        board->Initialize();
    }
    ~EditorFixture()
    {
        board->Shutdown();
        board.reset();
        editor.reset();
    }

    // A sequence of shots (type 0) or a camera path (type 1) in the story;
    // key frames time themselves by "time to next key frame".
    Navora::Sequence* AddSequence(int shots, int type = Navora::Sequence::Shots)
    {
        auto* s = new Navora::Sequence();
        s->name = L"Sequence";
        s->type = type;
        for (int i = 0; i < shots; ++i) {
            Navora::CameraParameters c = host.view;
            c.eye.x += 10.0 * i;
            c.target.x += 10.0 * i;
            auto* shot = new Navora::StoryboardShot(c);
            shot->name = L"Shot #" + std::to_wstring(i + 1);
            if (type == Navora::Sequence::CameraPathType) {
                shot->type = Navora::StoryboardShot::KeyFrame;
                shot->speedControl = 1;
                shot->duration = 2.0;
            }
            s->AddShot(shot);
        }
        board->AddSequence(s);
        return s;
    }

    Navora::ShotPropertiesDialog* Dialog() const { return editor->GetDialog(); }

    ShotTestHost host;
    RecordingRenderer renderer;
    std::unique_ptr<Navora::ZylShotEditor> editor;
    std::unique_ptr<Navora::Storyboard> board;
};

// While it lives, answers every question box that opens with the given
// button and notes the box's title, text and default button.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer) : answer(answer)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, this, [this]() { Poll(); });
        timer.start();
    }

    QMessageBox::StandardButton answer;
    int asked = 0;
    QString title;
    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;

private:
    void Poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        ++asked;
        title = box->windowTitle();
        text = box->text();
        defaultButton = box->standardButton(box->defaultButton());
        box->button(answer)->click();
    }

    QTimer timer;
};

} // namespace shoteditortest
