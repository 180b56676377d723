// Which of Qt's windowing platforms the application runs on, where the backend must know it:
// Wayland gives a client neither window placement nor trustworthy decorations.
#pragma once

// True on any of Qt Wayland's platforms (wayland, wayland-egl, ...).
bool OnWayland();
