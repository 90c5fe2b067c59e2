// RaceCard.ini read and written by hand, as text alone: a value is a
// string or nothing, never an object rebuilt from a stream. The file is the
// ini form older cards wrote through QSettings, which they still read:
// "[Section]" lines, "key=value" lines, values escaped ("\\", "\"", "\n",
// "\x00e9"), quoted where they hold ";", "," or "=" or begin or end with a
// space. Every line this card does not know is kept as it stands.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace card {

class IniText {
public:
    explicit IniText(const QByteArray &bytes = {});

    // The text of section/key; nullopt when it is missing or no plain text
    // (a list, or a value QSettings would rebuild from "@Variant(...)" and
    // the like).
    std::optional<QString> value(const QString &section, const QString &key) const;
    // Sets section/key, in place where it stands, else at the end of its section.
    void setValue(const QString &section, const QString &key, const QString &text);

    QByteArray bytes() const;

private:
    struct Line {
        QByteArray text;
        QString section; // the section it stands in; for a header, its own
        QString key;     // empty for a header, a comment or a blank line
        bool header = false;
    };
    QList<Line> lines_;
};

// A value unescaped as QSettings reads it; nullopt for a list or for no text.
std::optional<QString> iniUnescapedText(const QByteArray &raw);
// A value escaped as QSettings writes it, non-ASCII letters as "\x" escapes.
QByteArray iniEscapedText(const QString &text);

} // namespace card
