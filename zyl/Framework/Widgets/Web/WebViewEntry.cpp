// The entry of libpvwebview.so, which the framework finds by its name when
// it makes its first web view (WebView::Make).
#include "Widgets/Web/WebKitView.h"
#include "pvwebview_export.h"

namespace {

zyl::WebView* MakeWebKitView(QWidget* parent)
{
    return new zyl::WebKitView(parent);
}

const zyl::WebView::ModuleEntry kWebViewEntry{zyl::WebView::kModuleVersion, &MakeWebKitView};

} // namespace

extern "C" PVWEBVIEW_EXPORT const zyl::WebView::ModuleEntry* pvwebview_entry()
{
    return &kWebViewEntry;
}
