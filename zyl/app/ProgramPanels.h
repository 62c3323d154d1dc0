#pragma once

namespace zyl {

class PanelRegistry;

// Registers the program's dock panels, in the order of the Window menu:
// data sources, properties, model explorer, proposals, themes, style
// palette, style rules, visual effects, data table, scripting and log. A
// panel already registered under its id (a test's) is left as it is.
// Called once at start-up on the GUI thread.
void RegisterProgramPanels(PanelRegistry& registry);

} // namespace zyl
