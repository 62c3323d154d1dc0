/*
 * Lets scripts query and drive an open document without keeping any of its state. Each scripted
 * operation runs inside GuardScriptCall and fetches the document anew through require(), which
 * reports a missing one as a script error. The operation then falls back to an empty string,
 * false, null or no action.
 */
#include "JsDocument.h"

#include "Application.h"
#include "ScriptErrors.h"

#include "Utils/SelectionSet.h"
#include "ZylDocument.h"

namespace vlmr {
namespace js {

Document::Document(zyl::ZylDocument* document) : m_document(document) {}

Document::~Document() = default;

zyl::ZylDocument* Document::GetDocument() const
{
    // The cast back is valid because the constructor accepts nothing but a ZylDocument; null
    // passes through unchanged.
    return static_cast<zyl::ZylDocument*>(m_document.data());
}

zyl::ZylDocument* Document::require() const
{
    zyl::ZylDocument* doc = GetDocument();
    // ThrowError raises the error in the script, but control still returns here, so callers must
    // test the result for null before using it.
    if (!doc)
        ThrowError(Application::NoDocumentText);
    return doc;
}

QString Document::GetUri() const
{
    return GuardScriptCall(currentContext(), QString(), [this] {
        zyl::ZylDocument* doc = require();
        return doc ? doc->Uri() : QString();
    });
}

QString Document::GetName() const
{
    return GuardScriptCall(currentContext(), QString(), [this] {
        zyl::ZylDocument* doc = require();
        return doc ? doc->Name() : QString();
    });
}

QString Document::GetDescription() const
{
    return GuardScriptCall(currentContext(), QString(), [this] {
        zyl::ZylDocument* doc = require();
        return doc ? doc->Description() : QString();
    });
}

bool Document::IsModified() const
{
    return GuardScriptCall(currentContext(), false, [this] {
        zyl::ZylDocument* doc = require();
        // False can mean an unmodified document, a missing one or a failed call; only the script
        // error tells them apart.
        return doc && doc->IsModified();
    });
}

SelectionSet* Document::GetActiveSelectionSet() const
{
    // The return type is spelled out because the lambda returns both nullptr and a SelectionSet
    // pointer, from which no single type can be deduced.
    return GuardScriptCall(currentContext(), static_cast<SelectionSet*>(nullptr), [this]() -> SelectionSet* {
        zyl::ZylDocument* doc = require();
        if (!doc)
            return nullptr;
        std::shared_ptr<zyl::SelectionSet> set = doc->GetSelectionSet();
        // The new wrapper shares the document's own set rather than copying it, so changes made
        // through it reach the active selection. A document without a set gives null and raises no
        // error.
        return set ? new SelectionSet(std::shared_ptr<zyl::api::SelectionSet>(set)) : nullptr;
    });
}

bool Document::SaveModified()
{
    return GuardScriptCall(currentContext(), false, [this] {
        zyl::ZylDocument* doc = require();
        return doc && doc->SaveModified();
    });
}

bool Document::AllowClose()
{
    return GuardScriptCall(currentContext(), false, [this] {
        zyl::ZylDocument* doc = require();
        // A missing document also gives false, so a refusal to close isn't the only cause of that
        // answer.
        return doc && doc->AllowClose();
    });
}

void Document::WillBeClosed()
{
    GuardScriptCall(currentContext(), [this] {
        if (zyl::ZylDocument* doc = require())
            doc->WillBeClosed();
    });
}

bool Document::DeleteSelection()
{
    return GuardScriptCall(currentContext(), false, [this] {
        zyl::ZylDocument* doc = require();
        return doc && doc->DeleteSelection();
    });
}

void Document::SendToSelection(QString remoteAppName)
{
    GuardScriptCall(currentContext(), [&] {
        // Capturing the name by reference is enough, as the guard runs the lambda before this
        // method returns.
        if (zyl::ZylDocument* doc = require())
            doc->SendToSelection(remoteAppName);
    });
}

} // namespace js
} // namespace vlmr
