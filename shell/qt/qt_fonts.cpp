/*
 * Turns a template's face and point size into an installed font, measures that font for base
 * units, and uses those units to size the dialog's client area in pixels. Each step feeds the
 * next, so a changed face mapping also changes dialog sizes.
 */
#include "shell/qt/qt_fonts.h"

#include <QFontMetrics>
#include <cstring>

namespace {

struct TFaceMapping {
    const char* TemplateFace;
    const char* Installed;
};

// fonts-liberation's faces have the metrics of the faces the templates were laid out with.
constexpr TFaceMapping FaceMappings[] = {
    {"MS Sans Serif", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
};

}  // namespace

QString InstalledFamily(const char* templateFace) {
    if (templateFace == nullptr || *templateFace == '\0') {
        return QStringLiteral("Liberation Sans");
    }
    // The match is exact, case included; a face not in the table is passed on under its own name.
    for (const TFaceMapping& mapping : FaceMappings) {
        if (std::strcmp(mapping.TemplateFace, templateFace) == 0) {
            return QString::fromLatin1(mapping.Installed);
        }
    }
    return QString::fromUtf8(templateFace);
}

QFont TemplateFont(const char* face, int pointSize) {
    QFont font(InstalledFamily(face));
    // A point size of zero or less becomes 8.
    font.setPointSize(pointSize > 0 ? pointSize : 8);
    // Tested on the mapped family, so "Courier New" and a template that names "Liberation Mono"
    // itself both get the fixed pitch.
    if (font.family() == QLatin1String("Liberation Mono")) {
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    return font;
}

TBaseUnits MeasureBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int advance = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {BaseUnitXFromAdvance(advance), metrics.height()};
}

TBaseUnits TemplateBaseUnits(const TDialogTemplate& dialogTemplate) {
    return MeasureBaseUnits(TemplateFont(dialogTemplate.FontFace, dialogTemplate.PointSize));
}

QSize TemplateClientSize(const TDialogTemplate& dialogTemplate) {
    // Cx and Cy are in dialog units, so they depend on the font measured here.
    const TRect pixels = DialogUnitsToPixels({0, 0, dialogTemplate.Cx, dialogTemplate.Cy},
                                             TemplateBaseUnits(dialogTemplate));
    return {pixels.Width(), pixels.Height()};
}

QFont PrinterDefaultFont() {
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPointSize(10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}
