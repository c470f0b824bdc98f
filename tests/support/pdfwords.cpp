/*
 * Runs pdftotext -bbox and streams its XHTML output through QXmlStreamReader, converting point
 * coordinates to millimetres. Pages and words are stored in document order. The lookups all scan
 * the word list: wordsOn filters by page, textOf joins the texts, findAll slides a window over
 * consecutive words, and find picks one of its matches.
 */
#include "tests/support/pdfwords.h"

#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// 25.4 mm per inch over 72 points per inch, about 0.3528 mm a point, so 72 points come to 25.4 mm.
constexpr double MillimetresPerPoint = 25.4 / 72;
// Words of one line share their top within this much.
constexpr double SameLine = 0.5;

double millimetres(const QXmlStreamAttributes &attributes, const char *name)
{
    // A missing or non-numeric attribute reads as 0.
    return attributes.value(QLatin1String(name)).toDouble() * MillimetresPerPoint;
}

} // namespace

PdfText::PdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // Also fails on a 60 s timeout, a crash or a nonzero exit; m_pages and m_words then stay
    // empty.
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitStatus() != QProcess::NormalExit ||
        pdftotext.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext -bbox " << path.toStdString()
                      << " failed: " << pdftotext.errorString().toStdString() << " "
                      << pdftotext.readAllStandardError().toStdString();
        return;
    }
    QXmlStreamReader xml(pdftotext.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            m_pages.append(QSizeF(millimetres(a, "width"), millimetres(a, "height")));
        } else if (xml.name() == QLatin1String("word")) {
            const QPointF topLeft(millimetres(a, "xMin"), millimetres(a, "yMin"));
            const QPointF bottomRight(millimetres(a, "xMax"), millimetres(a, "yMax"));
            // The page number is the count of pages seen so far, so each word gets the 1-based
            // number of the last page element before it.
            m_words.append(
                {int(m_pages.size()), xml.readElementText(), QRectF(topLeft, bottomRight)});
        }
    }
    if (xml.hasError())
        ADD_FAILURE() << "pdftotext's output does not read: " << xml.errorString().toStdString();
}

QList<PdfWord> PdfText::wordsOn(int page) const
{
    QList<PdfWord> on;
    for (const PdfWord &word : m_words)
        if (word.page == page)
            on.append(word);
    return on;
}

QString PdfText::textOf(int page) const
{
    QStringList texts;
    for (const PdfWord &word : wordsOn(page))
        texts.append(word.text);
    return texts.join(QLatin1Char(' '));
}

QList<PdfWord> PdfText::findAll(const QString &phrase, int page) const
{
    const QStringList wanted = phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<PdfWord> found;
    if (wanted.isEmpty())
        return found;
    // A window starts at every word, so overlapping runs all count: "a a" occurs twice in "a a a".
    for (qsizetype start = 0; start + wanted.size() <= m_words.size(); ++start) {
        const PdfWord &first = m_words[start];
        // The page filter tests only the first word; the loop below requires the rest to share its
        // page.
        if (page != 0 && first.page != page)
            continue;
        bool matches = true;
        QRectF box = first.box;
        for (qsizetype i = 0; i < wanted.size() && matches; ++i) {
            const PdfWord &word = m_words[start + i];
            // A word is on the same line when its top lies within 0.5 mm of the first word's top,
            // e.g. 10.0 with 10.4 but not 10.0 with 10.6.
            matches = word.text == wanted[i] && word.page == first.page &&
                      qAbs(word.box.top() - first.box.top()) < SameLine;
            box = box.united(word.box);
        }
        if (matches)
            found.append({first.page, phrase, box});
    }
    return found;
}

std::optional<PdfWord> PdfText::find(const QString &phrase, int page, int nth) const
{
    const QList<PdfWord> found = findAll(phrase, page);
    // An nth at or beyond the number of matches gives nullopt.
    if (nth < found.size())
        return found[nth];
    return std::nullopt;
}

} // namespace testsupport
