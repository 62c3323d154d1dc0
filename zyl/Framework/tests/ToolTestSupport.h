/*
 * Lets a test watch the tool framework from both ends. The view answers from plain fields and
 * counts update requests, while the tool appends one string per event to a journal that the test
 * owns. Several tools can share one journal, so the order of its entries shows the order of calls
 * across tools. View changes and suspensions are noted before they are passed on to zyl::Tool, so
 * such an entry says that the call arrived, not that it finished.
 */
#pragma once

// A stand-in view and a tool that writes down what the tool base and the
// tool stack do to it, for the tests of the tools and the canvas toolbars.

#include "Tools/IView.h"
#include "Tools/Tool.h"
#include "Tools/ToolManager.h"

#include <string>
#include <vector>

namespace fwtest {

class FakeView : public zyl::IView {
public:
    explicit FakeView(zyl::GrafoGraphicsContext* gc = nullptr) : m_gc(gc) {}

    void SetFocus(bool focus) override { m_focus = focus; }
    bool HasFocus() const override { return m_focus; }
    void SetVisible(bool visible) override { m_visible = visible; }
    bool IsVisible() const override { return m_visible; }
    void Update(int, int, int, int) override { ++updates; }
    void Update() override { ++updates; }
    zyl::ToolManager* GetToolManager() override { return manager; }
    zyl::GrafoGraphicsContext* GetGC() override { return m_gc; }
    void FlyTo(const zyl::Vec<3, float>&, const zyl::Vec<3, float>&) override {}

    // Null until the test assigns it; the view only lends the pointer out and never deletes it.
    zyl::ToolManager* manager = nullptr;
    int updates = 0;

private:
    zyl::GrafoGraphicsContext* m_gc;
    bool m_focus = false;
    bool m_visible = true;
};

// Writes "<name>+view", "<name>-view", "<name>:susp", "<name>:run",
// "<name>:detached" and "<name>:refuse" into a shared journal.
class RecordingTool : public zyl::Tool {
public:
    RecordingTool(const std::string& name, std::vector<std::string>* journal, bool oneShot = false)
        : m_name(name)
        , m_journal(journal)
        , m_oneShot(oneShot)
    {
        setObjectName(QString::fromStdString(name));
        connect(this, &zyl::Tool::viewDetached, this, [this](zyl::Tool*) { note(":detached"); });
    }

    bool attachView(zyl::IView* view) override
    {
        // Only a real view is refused: a null view still goes through to the base, so a refusing
        // tool can be detached.
        if (refuse && view) {
            note(":refuse");
            return false;
        }
        return zyl::Tool::attachView(view);
    }
    void setSuspended(bool suspended) override
    {
        note(suspended ? ":susp" : ":run");
        zyl::Tool::setSuspended(suspended);
    }
    bool isOneShot() override { return m_oneShot; }
    bool OnMouseButtonDown(QMouseEvent*) override { return answer; }
    bool OnKeyUp(QKeyEvent*) override { return answer; }
    bool OnMove3D(float* const) override { return answer; }
    // Noted without a call to the base, unlike setSuspended and setView.
    void OnViewShown() override { note(":shown"); }

    void finish() { Q_EMIT actionFinished(this); }
    void cancel() { Q_EMIT actionCanceled(this); }

    bool refuse = false;
    // One result shared by the mouse, key and 3D handlers; false makes the tool decline all three.
    bool answer = true;

protected:
    void setView(zyl::IView* view) override
    {
        note(view ? "+view" : "-view");
        zyl::Tool::setView(view);
    }

private:
    void note(const char* what)
    {
        // A null journal turns recording off; a given one must outlive the tool.
        if (m_journal)
            m_journal->push_back(m_name + what);
    }

    std::string m_name;
    std::vector<std::string>* m_journal;
    bool m_oneShot;
};

} // namespace fwtest
