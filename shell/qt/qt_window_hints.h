// What a window manager is told about a fixed-size window beyond its equal minimum and maximum
// size: no resizing, no maximising and no minimising, so that no title bar offers them. Qt
// tells X11 window managers that a window with a bare title bar may be resized, whatever its
// size limits; this corrects the Motif hints that carry it. Nothing happens on other platforms.
#pragma once

class QWidget;

// For a top-level window whose native window exists; call it before showing the window.
void GiveFixedSizeHints(QWidget& window);
