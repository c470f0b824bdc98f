#pragma once

// A printed PDF read back with poppler's pdftotext -bbox: every word with its box, in
// millimetres from its page's top-left corner, and the size of every page.

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport {

// How far a printed position may lie from where it was meant to go, in millimetres.
inline constexpr double PrintTolerance = 0.3;

struct PdfWord
{
    int page = 0; // 1-based
    QString text;
    QRectF box; // millimetres
};

// How many em of a font of that size the word's box is high (its ascent and descent): a word
// printed in a font of another size shows as a ratio far from about 1.15.
inline double emsHigh(const PdfWord &word, double points)
{
    return word.box.height() / (points * 25.4 / 72);
}

class PdfText
{
public:
    // Reads the file; fails the test (and reads nothing) when pdftotext cannot.
    explicit PdfText(const QString &path);

    const QList<QSizeF> &pages() const { return m_pages; }
    const QList<PdfWord> &words() const { return m_words; }
    QList<PdfWord> wordsOn(int page) const;
    // The texts of the page's words joined by spaces, in the order they were printed.
    QString textOf(int page) const;

    // The n-th (0-based) run of consecutive words on one line of the page (0: any page) that
    // reads `phrase` word for word, as one word with the box around them.
    std::optional<PdfWord> find(const QString &phrase, int page = 0, int nth = 0) const;
    // Every such run, in print order.
    QList<PdfWord> findAll(const QString &phrase, int page = 0) const;

private:
    QList<QSizeF> m_pages;
    QList<PdfWord> m_words;
};

} // namespace testsupport
