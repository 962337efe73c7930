// SPDX-License-Identifier: MIT
#pragma once

// The RTF reader's footnotes: each note's number, its mark in the body and
// its body in the notes. Notes are numbered 1, 2, 3 in the order their
// marks or, for a note without one, their bodies come; a note's own \chftn
// gives its number, and a note without it is led by its number all the
// same. Below the body the notes follow a rule, in their order.

#include "platform/richtext/RichDocument.h"
#include "platform/richtext/RunFormats.h"
#include "platform/richtext/TextSink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace richtext::rtf {

// A note's number as its mark shows it.
std::u16string markText(std::int32_t number);

class Footnotes {
public:
    // A mark written into the body from `start` to `end`, with the number
    // nextNumber() gave it; the note that follows is its own.
    std::int32_t nextNumber() const { return std::int32_t(notes_.size()) + 1; }
    void marked(std::int32_t start, std::int32_t end);

    // A note's group opens with the body at `bodyEnd`.
    void open(std::int32_t bodyEnd);
    // The open note's number.
    std::int32_t number() const { return number_; }
    // Whether anything of the open note has been written, and its first
    // character, at `at` in the notes.
    bool started() const { return started_; }
    void start(std::int32_t at);
    // The note gave its number itself.
    void numbered() { hasNumber_ = true; }
    bool numberMissing() const { return !hasNumber_; }
    // Leads the open note in `notes` with its number, in `format` (none:
    // -1, for a reader that keeps no runs).
    void insertNumber(Sink& notes, std::int32_t format);
    // The note ends with the notes at `notesEnd`.
    void close(std::int32_t notesEnd);

    bool empty() const { return notes_.empty(); }
    // Appends the rule and `notes` to `body`; with `formats`, their runs and
    // paragraphs too.
    void appendBelow(Sink& body, const Sink& notes, RunFormats* formats);
    std::vector<Footnote> take() { return std::move(notes_); }

private:
    std::vector<Footnote> notes_;
    bool markPending_ = false; // a body mark waits for its note
    std::int32_t number_ = 0;
    bool started_ = false;
    bool hasNumber_ = false;
};

} // namespace richtext::rtf
