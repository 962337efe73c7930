// SPDX-License-Identifier: MIT
#pragma once

// Turns the document model into a QTextDocument in one cursor pass, block
// by block, so that the display gives the model's plain text position for
// position: paragraphs become blocks and a line break inside a paragraph
// becomes a line separator, both of which toPlainText() gives back as '\n'.

#include "platform/richtext/RichDocument.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <cstddef>
#include <cstdint>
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

// The paragraph that carries the rule above the notes: the last before
// them, or -1 without notes.
std::size_t lastBodyParagraph(const RichDocument& model);

class Builder;

// The same a few paragraphs at a time, so that a view can paint its first
// screen before the rest is built: appends paragraphs [from, to) of the
// model to a document that holds those before `from` as fillTextDocument
// would have built them.
class PieceBuilder {
public:
    PieceBuilder(const RichDocument& model, QTextDocument& document, std::size_t from, std::size_t to);
    ~PieceBuilder();
    PieceBuilder(const PieceBuilder&) = delete;
    PieceBuilder& operator=(const PieceBuilder&) = delete;

    // Whole paragraphs until at least `characters` more are in, or all.
    void build(std::int32_t characters);
    bool done() const;
    std::size_t builtParagraphs() const; // from 0

private:
    std::unique_ptr<Builder> builder_;
};

} // namespace richtext
