#pragma once

// The view tests draw on an X display; without one (no xvfb-run) they skip.

#include <QGuiApplication>
#include <QLatin1String>

#include <gtest/gtest.h>

inline bool HasDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

#define REQUIRE_DISPLAY()                                              \
    do {                                                               \
        if (!HasDisplay())                                             \
            GTEST_SKIP() << "needs an X display (run under xvfb-run)"; \
    } while (0)
