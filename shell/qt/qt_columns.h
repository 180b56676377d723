// Drawing a line of text in the columns of a fixed-pitch font, as the report lays out its
// lines: a wide East Asian character takes two columns and a combining mark none, whatever the
// width of the glyph a fallback font gives it. Text in a proportional font is drawn as it is.
#pragma once

#include <QPainter>
#include <QPointF>
#include <string_view>

// What a font gives the columns, measured once for many lines: whether it is fixed pitch, and
// the width of one column. `font` as the painter holds it, resolved for its device.
struct TColumnFont {
    bool FixedPitch = false;
    qreal Column = 0;
};
TColumnFont ColumnFont(const QFont& font);

// Draws the host text `bytes` with the painter's font and pen, its baseline starting at
// `baseline`; `columns` is ColumnFont of the painter's font.
void DrawTextInColumns(QPainter& painter, QPointF baseline, std::string_view bytes,
                       const TColumnFont& columns);
void DrawTextInColumns(QPainter& painter, QPointF baseline, std::string_view bytes);
