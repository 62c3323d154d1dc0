#pragma once

#include "pvstylization_export.h"

#include <memory>
#include <string>
#include <vector>

namespace zyl {

class Database;
class StyleRule;

// Reading and writing rule files (README.md gives the format).
class PVSTYLIZATION_EXPORT StyleRuleIO {
public:
    StyleRuleIO() = delete;

    // Appends the rules of every "*.pvrules" file of the folder, in file
    // name order. False, with the list unchanged and the reason logged
    // (WARN), when the folder cannot be listed, a file cannot be read or a
    // line is no rule.
    static bool ReadStyleRules(const std::wstring& folder, std::vector<std::shared_ptr<StyleRule>>& rules);

    // The rules of one file; false as above. error (may be null) gets the
    // reason, with the file and line.
    static bool ReadStyleRuleFile(const std::wstring& path, std::vector<std::shared_ptr<StyleRule>>& rules,
                                  std::wstring* error = nullptr);
    // Parses one line; false for a line that is no rule (a comment or an
    // empty line sets blank and is true).
    static bool ParseLine(const std::wstring& line, std::shared_ptr<StyleRule>& rule, bool& blank,
                          std::wstring* error = nullptr);

    // Writes the rules to a file (replacing it through a temporary file in
    // the same folder); false when it cannot be written.
    static bool WriteStyleRuleFile(const std::wstring& path, const std::vector<std::shared_ptr<StyleRule>>& rules);

    // The file of a model's own rules: "styles/rules/model.pvrules" in its
    // files folder; empty when the model is not open.
    static std::wstring ModelRuleFile(const Database& database);
    // The model's rules (none when it has no rule file); false when the
    // file exists but cannot be read.
    static bool ReadModelRules(const Database& database, std::vector<std::shared_ptr<StyleRule>>& rules);
    // Writes the model's rules into its rule file, whose folder is made the
    // model's own first (Database::OwnFolder); false when it cannot be
    // written.
    static bool WriteModelRules(const Database& database, const std::vector<std::shared_ptr<StyleRule>>& rules);
    // The folder of the model's rule file, below the files folder.
    static constexpr const wchar_t* ModelRuleFolder = L"styles/rules";
};

} // namespace zyl
