#include "shell/qt/qt_columns.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QString>
#include <algorithm>

#include "shell/base/text_bytes.h"

TColumnFont ColumnFont(const QFont& font) {
    if (!QFontInfo(font).fixedPitch()) {
        return {false, 0};
    }
    return {true, QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'))};
}

void DrawTextInColumns(QPainter& painter, QPointF baseline, std::string_view bytes,
                       const TColumnFont& columns) {
    const std::string utf8 = ShownWithPlaceholders(bytes);
    if (!columns.FixedPitch) {
        painter.drawText(baseline,
                         QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
        return;
    }
    // Runs of one-column characters (with their marks) go out whole, as the font sets them;
    // each wide character is centred in its two columns.
    const qreal column = columns.Column;
    for (const TColumnRun& run : ColumnRuns(utf8)) {
        const std::string_view piece =
            std::string_view(utf8).substr(run.Begin, run.End - run.Begin);
        QString text = QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
        const qreal left = static_cast<qreal>(run.Column) * column;
        if (run.Wide) {
            const qreal glyph = QFontMetricsF(painter.font()).horizontalAdvance(text);
            painter.drawText(baseline + QPointF(left + (2 * column - glyph) / 2, 0), text);
            continue;
        }
        // Composed where Unicode can (a fixed-pitch font seldom places combining marks well);
        // that changes no column, and text of plain ASCII is composed already.
        const bool ascii = std::all_of(piece.begin(), piece.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        painter.drawText(baseline + QPointF(left, 0),
                         ascii ? text : text.normalized(QString::NormalizationForm_C));
    }
}

void DrawTextInColumns(QPainter& painter, QPointF baseline, std::string_view bytes) {
    DrawTextInColumns(painter, baseline, bytes, ColumnFont(painter.font()));
}
