#pragma once

#include "pvframework_export.h"

#include <QString>

#include <functional>

namespace zyl {

// Whether what a model's own files carry to run on this computer may run:
// the scripts of its class tooltips (the model explorer's file) and the
// scripts of web pages those tooltips name. A model comes from anywhere
// (a copy someone sent), so this is the user's decision, asked once per
// model and remembered in the user's settings (SettingsKeys::ModelTrustGroup).
// An answer holds for the model and what it carries: it is keyed by the
// model file's canonical path together with a digest of the model's file
// that holds those scripts (the model explorer's "ModelExplorer.xml"), so a
// model saved over a trusted one's path, or a changed file of scripts from
// elsewhere, is asked about anew. When the program itself writes that file
// (the user's own settings, Rewrite), the answer goes with the new content.
// A model the user makes in the program is the user's own and allowed from
// the start.
//
// The question goes through the application's dialog runner
// (ZylApplication::AskUser): a run where no one can answer gets its default,
// No, which is not remembered, so the user is asked when there is someone
// to ask. GUI thread only.
class PVFRAMEWORK_EXPORT ModelTrust {
public:
    enum class Answer { None, Allowed, Refused };

    // The answer remembered for the model file; None without one (or
    // without an application and its settings).
    static Answer Remembered(const QString& modelFile);
    static void Remember(const QString& modelFile, bool allowed);

    // Whether the model's scripts may run: the remembered answer, else the
    // user's answer now. An empty file name is no model: false.
    static bool Allows(const QString& modelFile);

    // Runs write, the program's own write of the model's file of scripts;
    // when it succeeds, the answer kept for the content before is kept for
    // the content after (and no longer for the one before). write's result.
    static bool Rewrite(const QString& modelFile, const std::function<bool()>& write);
};

} // namespace zyl
