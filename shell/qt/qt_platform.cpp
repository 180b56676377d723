/*
 * Matches by prefix the platform name Qt reports once running.
 */
#include "shell/qt/qt_platform.h"

#include <QGuiApplication>

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}
