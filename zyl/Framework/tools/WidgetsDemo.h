#pragma once

#include <QString>

// Shows the framework's widgets in one window; with a screenshot file the
// window is drawn into it and the call returns (0 written, 1 not).
int RunWidgetsDemo(const QString& screenshot);
