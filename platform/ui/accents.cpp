/*
 * Reads the accent definitions out of a style sheet and produces that sheet recoloured for a
 * chosen accent. The constructor collects each well-formed @accent line in order and warns about
 * malformed ones. sheetFor maps the first accent's five colours to the chosen accent's and
 * rewrites every colour on the lines that are not accent lines.
 */
#include "accents.h"

#include "skin.h"

#include <QHash>
#include <QRegularExpression>

namespace clicksmith {

namespace {

constexpr int kColoursPerAccent = 5;

// A name, then exactly five six-digit colours. Leading blanks, slashes and stars are allowed so
// the line may sit inside a comment block.
const QRegularExpression& AccentLine() {
    static const QRegularExpression line(
        QStringLiteral(R"(^[\s/*]*@accent\s+(\S+)((?:\s+#[0-9a-fA-F]{6}){5})\s*$)"));
    return line;
}

} // namespace

Accents::Accents(QString sheet) : m_sheet(std::move(sheet)) {
    // Colours are stored lowercased so they match the lowercased lookup in sheetFor.
    for (const QString& line : m_sheet.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("@accent")))
            continue;
        const auto match = AccentLine().match(line);
        if (!match.hasMatch()) {
            qCWarning(lcUi).noquote() << "style sheet: an accent line needs a name and"
                                      << kColoursPerAccent << "colours:" << line.trimmed();
            continue;
        }
        m_accents.append({match.captured(1),
                          match.captured(2).toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts)});
    }
}

bool Accents::contains(const QString& name) const {
    for (const Accent& a : m_accents)
        if (a.name == name)
            return true;
    return false;
}

QString Accents::defaultName() const {
    return m_accents.isEmpty() ? QString() : m_accents.first().name;
}

QString Accents::sheetFor(const QString& name) const {
    const Accent* chosen = nullptr;
    // When names repeat, the last accent with that name is chosen; an unknown name, or the first
    // accent, returns the sheet unchanged.
    for (const Accent& a : m_accents)
        if (a.name == name)
            chosen = &a;
    if (!chosen || chosen == &m_accents.first())
        return m_sheet;
    QHash<QString, QString> swap;
    // If the first accent repeats a colour, the later pair's replacement is the one kept.
    for (int i = 0; i < kColoursPerAccent; ++i)
        swap.insert(m_accents.first().colours[i], chosen->colours[i]);
    // One pass, so that a colour written in is never replaced again; the accent lines stay.
    static const QRegularExpression colour(QStringLiteral("#[0-9a-fA-F]{6}\\b"));
    QStringList lines = m_sheet.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.contains(QLatin1String("@accent")))
            continue;
        QString out;
        qsizetype at = 0;
        for (auto it = colour.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            out += line.mid(at, m.capturedStart() - at);
            // Lookup is lowercased, so #FF6A13 is replaced like #ff6a13; colours that are not in
            // the first accent stay as written.
            out += swap.value(m.captured().toLower(), m.captured());
            at = m.capturedEnd();
        }
        out += line.mid(at);
        line = out;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace clicksmith
