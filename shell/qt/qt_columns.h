// Drawing a line of text in the columns of a fixed-pitch font, as the report lays out its
// lines: a wide East Asian character takes two columns and a combining mark none, whatever the
// width of the glyph a fallback font gives it. Text in a proportional font is drawn as it is.
#pragma once

#include <QPainter>
#include <QPointF>
#include <string_view>

// Draws the host text `bytes` with the painter's font and pen, its baseline starting at
// `baseline`.
void DrawTextInColumns(QPainter& painter, QPointF baseline, std::string_view bytes);
