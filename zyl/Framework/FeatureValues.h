#pragma once

#include "pvframework_export.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace zyl {

class Database;
class DataSource;

// One feature of the active model as the texts shown of it (its link, its
// tooltip) read it: its class's name and the values of its scalar columns.
// GUI thread (the pooled connection is the calling thread's).
struct PVFRAMEWORK_EXPORT FeatureValues {
    std::shared_ptr<Database> db;
    std::wstring className;
    // The values of the scalar columns as texts, by column name; nulls are
    // left out.
    std::map<std::wstring, std::wstring> values;

    // Reads the feature; false when the active model, the feature's class
    // (or its column `required`, when given) or the feature is not there.
    bool read(const std::pair<short, int64_t>& feature, const wchar_t* required = nullptr);
    // A text of the record of the feature's data source (its DataSourceID
    // value), read by `text`; empty without one.
    std::wstring dataSourceText(std::wstring (DataSource::*text)() const) const;
};

} // namespace zyl
