/*
 * Makes web views from a library loaded at run time. Make gets the entry function from
 * FrameworkModule, checks the entry it returns, keeps that entry for the rest of the run and has
 * its make function build each view.
 */
#include "Widgets/Web/WebView.h"

#include "Log.h"
#include "Utils/FrameworkModule.h"

#include <QCoreApplication>
#include <QDir>

namespace zyl {

WebView::WebView(QWidget* parent) : QWidget(parent) {}

WebView::~WebView() = default;

WebView* WebView::Make(QWidget* parent, QString* error)
{
    // Loaded once; a failed load is tried again by the next view.
    static const ModuleEntry* entry = nullptr;
    if (!entry) {
        QString reason;
        const QString what = QCoreApplication::translate("zyl::WebView", "the web view");
        using EntryFunction = const ModuleEntry* (*)();
        const auto function = reinterpret_cast<EntryFunction>(
            FrameworkModule::Load(FrameworkModule::FrameworkFolder(), kModuleFile, kEntryName, what, &reason));
        const ModuleEntry* found = function ? function() : nullptr;
        // The version is compared before make is read, since a library with another version may
        // lay out ModuleEntry differently. When Load itself fails, function is null, this block is
        // skipped and the reason Load gave stands.
        if (function && (!found || found->version != kModuleVersion || !found->make)) {
            found = nullptr;
            reason =
                QCoreApplication::translate("zyl::FrameworkModule", "the library %1 is not %2 of this program.")
                    .arg(QDir(FrameworkModule::FrameworkFolder()).filePath(QString::fromLatin1(kModuleFile)), what);
        }
        if (!found) {
            ZYL_LOG_ERROR(L"Web view: " << reason.toStdWString());
            if (error)
                *error = reason;
            return nullptr;
        }
        entry = found;
    }
    return entry->make(parent);
}

} // namespace zyl
