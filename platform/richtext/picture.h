#pragma once

// Pictures and embedded objects of Rich Text: decoding what can be shown, a placeholder for
// what cannot (metafiles, objects without a picture), and the image format that carries them
// in a QTextDocument so that the writer can put them back.

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QTextImageFormat>

class QTextDocument;

namespace platform::richtext {

enum class PictureKind
{
    Unknown,
    Png,
    Jpeg,
    Dib,
    Ddb,
    Wmf,
    Emf
};

// A \pict group as read.
struct PictureSource
{
    PictureKind kind = PictureKind::Unknown;
    QByteArray data;
    int pixelWidth = 0, pixelHeight = 0;         // \picw, \pich
    int goalWidthTwips = 0, goalHeightTwips = 0; // \picwgoal, \pichgoal
    int scaleX = 100, scaleY = 100;              // \picscalex, \picscaley (percent)
    int bitsPixel = 1, widthBytes = 0;           // \wbitmap layout
};

struct Picture
{
    QImage image;        // what is shown
    QSizeF size;         // shown size in document pixels
    QByteArray png;      // the picture as PNG when it can be written as \pngblip
    QByteArray rawGroup; // else the whole group, written back as it came
    bool isObject = false;
};

// Decodes a picture; rawGroup is the group's text from '{' to '}'.
Picture decodePicture(const PictureSource &source, const QByteArray &rawGroup);

// An embedded object kept as its raw group, shown by its result picture or a placeholder.
Picture objectPicture(const Picture &result, const QByteArray &rawGroup);

// A picture made from an image (pasted or inserted), written as \pngblip.
Picture pictureFromImage(const QImage &image);

// Registers the image with the document and returns the format of the character that shows it.
QTextImageFormat imageFormat(QTextDocument *document, const Picture &picture);

// The PNG bytes to write for an image character: kept ones, else the document's resource.
QByteArray pngForImage(const QTextDocument *document, const QTextImageFormat &format);

} // namespace platform::richtext
