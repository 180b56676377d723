#include "shell/qt/qt_columns.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QString>

#include "shell/base/text_bytes.h"
#include "shell/qt/qt_text.h"

void DrawTextInColumns(QPainter& painter, QPointF baseline, std::string_view bytes) {
    const QString text = FromHostShownText(bytes);
    if (!QFontInfo(painter.font()).fixedPitch()) {
        painter.drawText(baseline, text);
        return;
    }
    const QFontMetricsF metrics(painter.font());
    const qreal column = metrics.horizontalAdvance(QLatin1Char('M'));
    // Runs of one-column characters (with their marks) go out whole, as the font sets them;
    // each wide character is centred in its two columns.
    QString run;
    std::size_t runStart = 0;
    std::size_t columns = 0;
    // Composed where Unicode can (a fixed-pitch font seldom places combining marks well); that
    // changes no column.
    const auto flush = [&] {
        if (!run.isEmpty()) {
            painter.drawText(baseline + QPointF(static_cast<qreal>(runStart) * column, 0),
                             run.normalized(QString::NormalizationForm_C));
            run.clear();
        }
    };
    const QList<uint> codes = text.toUcs4();
    for (const uint code : codes) {
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        const std::size_t width = DisplayWidth(ToHostText(character));
        if (width == 2) {
            flush();
            const qreal glyph = metrics.horizontalAdvance(character);
            painter.drawText(
                baseline +
                    QPointF(static_cast<qreal>(columns) * column + (2 * column - glyph) / 2, 0),
                character);
        } else {
            if (run.isEmpty()) {
                runStart = columns;
            }
            run += character;
        }
        columns += width;
    }
    flush();
}
