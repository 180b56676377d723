// The fonts of the dialog templates and the base units measured from them, as the original
// platform derives a dialog's layout from its font. Template faces map explicitly to fonts the
// set-up installs; left to fontconfig, "MS Sans Serif" becomes a wider, taller face.
#pragma once

#include <QFont>
#include <QSize>

#include "shell/host/dialog_units.h"
#include "shell/host/resource_module.h"

// The installed family that stands for a template's face.
QString InstalledFamily(const char* templateFace);
QFont TemplateFont(const char* face, int pointSize);
// baseX from the advance of the 52 letters, baseY the font's height, as rendered on screen.
TBaseUnits MeasureBaseUnits(const QFont& font);
TBaseUnits TemplateBaseUnits(const TDialogTemplate& dialogTemplate);
// The template's size in pixels: the client area of its window.
QSize TemplateClientSize(const TDialogTemplate& dialogTemplate);
// A printer's default font: fixed pitch, so that report columns line up on paper.
QFont PrinterDefaultFont();
