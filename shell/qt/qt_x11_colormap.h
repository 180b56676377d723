// Top-level windows on X11 take the screen's default colormap. Qt gives its windows a
// colormap of their own even for the default visual; tools that read the screen window by
// window and colour by each window's colormap (xwd, ImageMagick's import, and what builds on
// them) then show a box over another window as a black rectangle, though it is drawn.
#pragma once

class QObject;

// Watches every window the application creates from now on; does nothing off X11.
void UseDefaultColormapForWindows(QObject& application);
