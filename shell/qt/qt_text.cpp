/*
 * Converts between the host's byte strings and QString. Text that is not plain ASCII is brought to
 * UTF-8 first, while paths go through QFile's file name encoding, so the two kinds of conversion
 * must not be mixed.
 */
#include "shell/qt/qt_text.h"

#include <QFile>

#include "shell/base/text_bytes.h"

namespace {

// Right only after IsAscii: Latin-1 would turn each byte of a multi-byte UTF-8 character into a
// character of its own.
QString FromAscii(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QString FromHostText(std::string_view bytes) {
    if (IsAscii(bytes)) {
        return FromAscii(bytes);
    }
    const std::string utf8 = TextAsUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString FromHostShownText(std::string_view bytes) {
    if (IsAscii(bytes)) {
        return FromAscii(bytes);  // shown as stored
    }
    const std::string utf8 = ShownWithPlaceholders(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToHostText(const QString& text) {
    return text.toUtf8().toStdString();
}

QString WindowTitleText(std::string_view caption) {
    const QString title = FromHostText(caption);
    return title.isEmpty() ? QStringLiteral(" ") : title;
}

QString MessageText(std::string_view bytes) {
    QString text = FromHostText(bytes);
    // CR LF goes first; in the other order "a\r\nb" would get two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString FromHostPath(std::string_view bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToHostPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
