// SPDX-License-Identifier: MIT
// libFuzzer target for the RTF reader: no input may crash it, hang it or
// give a model whose runs, paragraphs and notes disagree with its text.

#include "platform/richtext/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void checkModel(const richtext::RichDocument& doc)
{
    const auto size = std::int32_t(doc.text.size());
    std::int32_t at = 0;
    for (const richtext::CharRun& run : doc.runs) {
        check(run.start == at && run.length > 0);
        check(run.format >= 0 && std::size_t(run.format) < doc.formats.size());
        at += run.length;
    }
    check(at == size || (doc.runs.empty() && size == 0));
    at = 0;
    for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
        const richtext::Paragraph& p = doc.paragraphs[i];
        check(p.start == at && p.length >= 0 && p.start + p.length <= size);
        at = p.start + p.length;
        if (i + 1 < doc.paragraphs.size()) {
            check(at < size && doc.text[std::size_t(at)] == u'\n');
            ++at;
        }
    }
    check(doc.paragraphs.empty() || at == size);
    for (const richtext::Footnote& note : doc.footnotes) {
        check(note.markStart >= 0 && note.markStart + note.markLength <= size);
        check(note.noteStart >= 0 && note.noteStart + note.noteLength <= size);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const richtext::RichDocument doc = richtext::readRtf(bytes);
    checkModel(doc);
    check(richtext::readRtfPlainText(bytes) == doc.text);
    // The same bytes behind the RTF magic, so that most inputs reach the parser.
    std::string rtf = "{\\rtf1 ";
    rtf.append(bytes);
    const richtext::RichDocument asRtf = richtext::readRtf(rtf);
    checkModel(asRtf);
    check(richtext::readRtfPlainText(rtf) == asRtf.text);
    return 0;
}
