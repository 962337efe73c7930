#pragma once

// Turns the document model into a QTextDocument in one cursor pass, block
// by block, so that the display gives the model's plain text position for
// position: paragraphs become blocks and a line break inside a paragraph
// becomes a line separator, both of which toPlainText() gives back as '\n'.

#include "platform/richtext/RichDocument.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <memory>
#include <vector>

class QTextDocument;
class QObject;

namespace richtext {

// Screen units of a QTextDocument: pixels at 96 dpi, 15 twips each.
constexpr double twipsToPixels(int twips) { return twips / 15.0; }

QTextCharFormat charFormatFor(const CharFormat& format);
QTextBlockFormat blockFormatFor(const ParagraphFormat& format);

// Appends the model to an empty document. Done before the document has a
// layout, so nothing is laid out while it fills.
void fillTextDocument(const RichDocument& model, QTextDocument& document);

// A new document (owned by parent, if given) holding the model.
QTextDocument* buildTextDocument(const RichDocument& model, QObject* parent = nullptr);

} // namespace richtext
