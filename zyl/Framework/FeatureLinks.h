#pragma once

#include "pvframework_export.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace zyl {

// The link (a web address or a file) of a feature of the active model: the
// feature's own link, else its data source's, else the one the model
// explorer sets for its class; placeholders "%Column%" are filled with the
// feature's values (scalar columns only; any other placeholder, and an
// unclosed one at the end, gives nothing). Empty when anything is missing.
// GUI thread (the pooled connection is the calling thread's).
PVFRAMEWORK_EXPORT QString GetFeatureLink(const std::pair<short, int64_t>& feature);

// Fills the placeholders of a link template from a lookup of a column's
// text (false: no value); used by GetFeatureLink. Values are
// percent-encoded (all but letters, digits and "-._~").
PVFRAMEWORK_EXPORT QString FillLinkTemplate(const std::wstring& linkTemplate,
                                            const std::function<bool(const std::wstring&, std::wstring&)>& value);

// The address to open: a local file missing where it points becomes the
// same path in the active model's data folder when it exists there and
// stays inside that folder (".." and symbolic links resolved).
PVFRAMEWORK_EXPORT QUrl ResolveLinkUrl(const QUrl& url);

// Whether an address may be opened: http and https with a host, mailto,
// and existing local plain files that are neither executable nor desktop
// launchers.
PVFRAMEWORK_EXPORT bool IsOpenableLinkUrl(const QUrl& url);

// Opens ResolveLinkUrl of the address with the desktop; any other address
// than IsOpenableLinkUrl allows is refused with a WARN line (false).
PVFRAMEWORK_EXPORT bool OpenLinkUrl(const QUrl& url);

// False when the feature has no link; else OpenLinkUrl of the link.
PVFRAMEWORK_EXPORT bool OpenFeatureLink(const std::pair<short, int64_t>& feature);

} // namespace zyl
