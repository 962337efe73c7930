// SPDX-License-Identifier: MIT
#include "tools/chapters/SampleChapters.h"

#include "tools/chapters/Prng.h"

#include <string_view>

namespace edition {
namespace {

constexpr char32_t kTab = U'\t';
constexpr char32_t kArabicComma = U'\u060C';

// Rows stand in chapter order. Chapter 1 has no text target, because its text comes whole from the
// introduction source. For the others a change to a row, seed included, changes the generated
// chapter.
const std::array<ChapterPlan, 10> kPlans = {{
    // n  inflated  text   fonts notes lig  heavy  unicode page  latin  rare   seed
    {1, 11288, 0, 13, 0, 0, false, false, false, false, false, 0x6B1A0001},
    {2, 2920425, 80000, 657, 40, 5, true, true, false, false, false, 0x6B1A0002},
    {3, 1886278, 58000, 412, 30, 2, true, true, false, false, false, 0x6B1A0003},
    {4, 384729, 50000, 96, 30, 2, false, false, false, false, true, 0x6B1A0004},
    {5, 1440681, 46000, 233, 25, 0, true, false, false, false, false, 0x6B1A0005},
    {6, 2377642, 74000, 518, 35, 2, true, true, false, false, false, 0x6B1A0006},
    {7, 275509, 34000, 41, 20, 2, false, false, true, false, false, 0x6B1A0007},
    {8, 166231, 22000, 27, 13, 2, false, false, false, false, true, 0x6B1A0008},
    {9, 176774, 24000, 58, 14, 0, false, false, true, true, false, 0x6B1A0009},
    {10, 501457, 85000, 144, 36, 24, false, false, true, false, false, 0x6B1A000A},
}};

// Deals the items of a source in a shuffled order, all before any again.
class Deck {
public:
    // Keeps a reference to the items, which must outlive the deck and not be empty. The first
    // shuffle happens here and already draws from the shared generator.
    Deck(const std::vector<std::u32string>& items, Prng& rng) : items_(items), rng_(rng) { refill(); }

    const std::u32string& draw()
    {
        if (next_ == order_.size())
            refill();
        return items_[order_[next_++]];
    }

private:
    void refill()
    {
        // The item dealt last, or on the first filling an index that no item has.
        const std::size_t last = order_.empty() ? items_.size() : order_.back();
        order_.resize(items_.size());
        for (std::size_t i = 0; i < order_.size(); ++i)
            order_[i] = i;
        rng_.shuffle(order_);
        // Keeps an item from coming twice running across two rounds: after 3 was dealt last, the
        // order 3 1 4 0 2 becomes 2 1 4 0 3. A deck of one item has to repeat it.
        if (order_.size() > 1 && order_.front() == last)
            std::swap(order_.front(), order_.back());
        next_ = 0;
    }

    const std::vector<std::u32string>& items_;
    Prng& rng_;
    std::vector<std::size_t> order_;
    std::size_t next_ = 0;
};

bool hasLatinLetter(std::u32string_view word)
{
    for (char32_t c : word)
        if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'))
            return true;
    return false;
}

// Adds text in one look, putting words in Latin letters in the Latin font
// and, where asked, Arabic commas in the Unicode font.
void addText(Paragraph& p, std::u32string_view text, Look look, bool unicodeCommas, Prng& rng)
{
    auto push = [&](std::u32string_view piece, const Look& l) {
        if (piece.empty())
            return;
        // Joins a piece to the span before it when the look is the same, so a sentence in one look
        // stays one span. A note in between starts a new one.
        if (!p.spans.empty() && p.spans.back().kind == Span::Kind::Text && p.spans.back().look == l)
            p.spans.back().text += piece;
        else
            p.spans.push_back({Span::Kind::Text, std::u32string(piece), l});
    };
    Look latin = look;
    latin.font = FontRole::Latin;
    Look unicode = look;
    unicode.font = FontRole::Unicode;

    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        // Only plain spaces part words. A tab stays inside its word, so a list mark such as "1"
        // and its tab goes through as one piece.
        while (end < text.size() && text[end] != U' ')
            ++end;
        const std::u32string_view word = text.substr(i, end - i);
        if (hasLatinLetter(word)) {
            // Latin letters in the Latin font, Arabic punctuation beside them not.
            std::size_t k = 0;
            while (k < word.size()) {
                // Splits the word into stretches of ASCII and other characters: "PDF،" gives "PDF"
                // in the Latin font and the comma in the given look. Digits beside Latin letters
                // go with them; a word of digits alone does not get here.
                const bool ascii = word[k] < 0x80;
                std::size_t m = k;
                while (m < word.size() && (word[m] < 0x80) == ascii)
                    ++m;
                push(word.substr(k, m - k), ascii ? latin : look);
                k = m;
            }
        } else if (unicodeCommas && !word.empty() && word.back() == kArabicComma && rng.chance(12)) {
            // Reached by words ending in the comma, and the chance is drawn for those alone. Where
            // unicodeCommas is false, addText takes nothing from the generator.
            push(word.substr(0, word.size() - 1), look);
            push(word.substr(word.size() - 1), unicode);
        } else {
            push(word, look);
        }
        // The space keeps the given look even between two Latin words. With double spaces the word
        // is empty and push skips it, but both spaces are kept.
        if (end < text.size())
            push(U" ", look);
        i = end + 1;
    }
}

// The number of a list item and the tab after it.
void addListMark(Paragraph& p, int number, const Look& look, Prng& rng)
{
    std::u32string mark;
    for (char ch : std::to_string(number))
        mark.push_back(static_cast<char32_t>(ch));
    mark.push_back(kTab);
    addText(p, mark, look, false, rng);
}

// Inline marks of the introduction: *bold and blue*, ~widened~.
void addMarkedText(Paragraph& p, std::u32string_view text, Look look, Prng& rng)
{
    Look current = look;
    std::u32string piece;
    auto flush = [&] {
        // The piece is written in the look that held before the mark, so flush must run before
        // current changes.
        addText(p, piece, current, false, rng);
        piece.clear();
    };
    for (char32_t c : text) {
        if (c == U'*') {
            flush();
            const bool on = !current.bold;
            current.bold = on;
            // A closing star returns to the caller's colour. A star left open lasts to the end of
            // the line, since current starts afresh with each call.
            current.colour = on ? 2 : look.colour;
        } else if (c == U'~') {
            flush();
            current.expandTwips = current.expandTwips ? 0 : 6;
        } else {
            piece.push_back(c);
        }
    }
    // Writes what follows the last mark, or the whole line if it has none.
    flush();
}

Paragraph heading(std::u32string_view text, Prng& rng)
{
    Paragraph p;
    p.kind = Paragraph::Kind::Heading;
    Look look;
    look.halfPoints = 34;
    look.bold = true;
    look.colour = 9;
    addText(p, text, look, false, rng);
    return p;
}

Paragraph subHeading(std::u32string_view text, Prng& rng)
{
    Paragraph p;
    p.kind = Paragraph::Kind::SubHeading;
    Look look;
    // Size is drawn before colour. Swapping the two draws would change the generated chapters.
    look.halfPoints = rng.chance(75) ? 28 : 32;
    look.bold = true;
    look.colour = rng.chance(80) ? 9 : 2;
    addText(p, text, look, false, rng);
    return p;
}

Chapter introduction(const ChapterPlan& plan, const Sources& sources)
{
    Prng rng(plan.seed);
    Chapter c;
    c.number = plan.number;
    int item = 0;
    for (const std::u32string& line : sources.introduction) {
        const std::u32string_view text(line);
        if (text.starts_with(U"@@ ")) {
            c.paragraphs.push_back(subHeading(text.substr(3), rng));
            // Numbering starts again at a sub-heading and nowhere else: two items with a plain
            // paragraph between them are numbered 1 and 2.
            item = 0;
        } else if (text.starts_with(U"@ ")) {
            c.paragraphs.push_back(heading(text.substr(2), rng));
        } else if (text.starts_with(U"- ")) {
            Paragraph p;
            addListMark(p, ++item, Look{}, rng);
            addMarkedText(p, text.substr(2), Look{}, rng);
            c.paragraphs.push_back(std::move(p));
        } else if (text.starts_with(U"> ")) {
            Paragraph p;
            p.kind = Paragraph::Kind::Small;
            Look look;
            look.halfPoints = 24;
            addMarkedText(p, text.substr(2), look, rng);
            c.paragraphs.push_back(std::move(p));
        } else {
            Paragraph p;
            addMarkedText(p, text, Look{}, rng);
            c.paragraphs.push_back(std::move(p));
        }
    }
    return c;
}

// Places evenly over the chapter's text: the k-th of `count` falls due once
// the text has reached (k + 1/2) / count of the target.
class Schedule {
public:
    Schedule(int count, std::size_t target, double startFraction = 0.0)
        : count_(count), target_(target), start_(startFraction) {}

    // Changes nothing itself: a place stays due until take() is called, so callers must pair the
    // two.
    bool due(std::size_t reached) const
    {
        // Also keeps a count of 0 from reaching the division below.
        if (done_ >= count_)
            return false;
        // With 40 notes over 80000 characters the first falls due at 1000, the next at 3000 and
        // the last at 79000. A start of 0.3 moves a single place from the middle to 0.65 of the
        // text.
        const double share = start_ + (1.0 - start_) * (done_ + 0.5) / count_;
        return static_cast<double>(reached) >= share * static_cast<double>(target_);
    }
    void take() { ++done_; }
    bool finished() const { return done_ >= count_; }

private:
    int count_;
    std::size_t target_;
    double start_;
    int done_ = 0;
};

// Writes one chapter of commentary: paragraphs of neighbouring sentences
// from the bank under sub-headings, now and then a short numbered list, and
// the notes, ligature sentences, rare word and Latin line of the plan placed
// evenly over the text. Every choice comes from the one generator in a fixed
// order, so that a plan always gives the same chapter.
class Commentary {
public:
    Commentary(const ChapterPlan& plan, const Sources& sources)
        : plan_(plan)
        , sources_(sources)
        , rng_(plan.seed)
        , sentences_(sources.sentences, rng_)
        , notes_(sources.notes, rng_)
        , headings_(sources.headings, rng_)
        , ligatures_(sources.ligatureSentences, rng_)
        , noteDue_(plan.footnotes, plan.textTarget)
        , ligatureDue_(plan.ligatures, plan.textTarget, 0.05)
        , rareDue_(plan.rareWord ? 1 : 0, plan.textTarget, 0.3)
        , latinDue_(plan.latinLine ? 1 : 0, plan.textTarget, 0.4)
        , rareNext_(static_cast<std::size_t>(plan.number) % sources.rareSentences.size())
    {
        chapter_.number = plan.number;
        chapter_.pageAtEnd = plan.pageAtEnd;
        // The chapter's heading counts towards the text target like other paragraphs. Numbers
        // start at 1, the headings at index 0.
        add(heading(sources.chapterHeadings[static_cast<std::size_t>(plan.number - 1)], rng_));
        headingEvery_ = rng_.between(6, 14);
    }

    // Moves the chapter out and leaves the object spent, so it can be called on a temporary or a
    // moved object alone.
    Chapter write() &&
    {
        // Goes past the target if something planned is still to be placed. The due points lie
        // below the full target, so by then the remaining items are due and go in with the next
        // paragraphs.
        while (reached_ < plan_.textTarget || !finishedAll()) {
            // Comes before the heading test, so the Latin line can stand just ahead of a
            // sub-heading. It does not count towards the paragraphs between headings.
            if (latinDue_.due(reached_)) {
                add(latinLine());
                latinDue_.take();
            } else if (sinceHeading_ >= headingEvery_) {
                startSection();
            } else {
                addBodyParagraph();
            }
        }
        return std::move(chapter_);
    }

private:
    bool finishedAll() const
    {
        return noteDue_.finished() && ligatureDue_.finished() && rareDue_.finished() && latinDue_.finished();
    }

    // For paragraphs that are complete. Body paragraphs do not pass through here, because their
    // sentences are counted as they are added and would count twice.
    void add(Paragraph p)
    {
        reached_ += visibleLength(p);
        chapter_.paragraphs.push_back(std::move(p));
    }

    Paragraph latinLine() const
    {
        Paragraph p;
        p.kind = Paragraph::Kind::Latin;
        Look look;
        look.font = FontRole::Latin;
        look.halfPoints = 24;
        p.spans.push_back({Span::Kind::Text, sources_.latinLine, look});
        return p;
    }

    // A sub-heading, after which a short numbered list may follow.
    void startSection()
    {
        add(subHeading(headings_.draw(), rng_));
        sinceHeading_ = 0;
        headingEvery_ = rng_.between(6, 14);
        // Three sections in ten open with a list of two to four items, which the next calls of
        // addBodyParagraph use up.
        listLeft_ = rng_.chance(30) ? rng_.between(2, 4) : 0;
        item_ = 0;
    }

    void addBodyParagraph()
    {
        Paragraph p;
        // Within a list the chance is not drawn, so an item is never set small.
        const bool small = listLeft_ == 0 && rng_.chance(4);
        p.kind = small ? Paragraph::Kind::Small : Paragraph::Kind::Body;
        p.kashida = !rng_.chance(12);
        Look base;
        if (small)
            base.halfPoints = 24;
        if (listLeft_ > 0) {
            addListMark(p, ++item_, base, rng_);
            --listLeft_;
        }

        // listLeft_ has already been lowered, so at the last item it is 0 and item_ alone shows
        // that this is still a list. Items get one or two sentences, other paragraphs two to six.
        const int count = listLeft_ > 0 || item_ > 0 ? rng_.between(1, 2) : rng_.between(2, 6);
        // Means no bank line yet. If the paragraph opens with a ligature or rare sentence, this
        // value makes the following one come from the deck.
        std::size_t next = sources_.sentences.size();
        for (int s = 0; s < count; ++s) {
            addSentence(p, nextSentence(s == 0, next), s == 0, small, base);
            addNoteIfDue(p);
        }
        // Stands for the paragraph itself; its sentences and notes were counted as they went in.
        reached_ += 1;
        chapter_.paragraphs.push_back(std::move(p));
        ++sinceHeading_;
        // The list is over, so the next paragraph gets the usual number of sentences.
        if (listLeft_ == 0)
            item_ = 0;
    }

    // The sentence a paragraph goes on with: one the plan has due, else the
    // bank's next line after the one before.
    const std::u32string& nextSentence(bool first, std::size_t& next)
    {
        // Planned sentences go first and leave next as it is, so the paragraph afterwards resumes
        // the bank where it stopped. When both kinds are due, the rare one waits for the next
        // sentence.
        if (ligatureDue_.due(reached_)) {
            ligatureDue_.take();
            return ligatures_.draw();
        }
        if (rareDue_.due(reached_)) {
            rareDue_.take();
            return sources_.rareSentences[rareNext_];
        }
        if (first || next >= sources_.sentences.size()) {
            // A paragraph keeps to neighbouring lines of the bank, which
            // stand together by subject.
            const std::u32string& sentence = sentences_.draw();
            // Finds the line's index from its address, which works because the deck returns a
            // reference into this same vector. A deck that held copies would break it.
            next = static_cast<std::size_t>(&sentence - sources_.sentences.data()) + 1;
            return sentence;
        }
        return sources_.sentences[next++];
    }

    void addSentence(Paragraph& p, std::u32string_view sentence, bool first, bool small, const Look& base)
    {
        Look look = base;
        if (rng_.chance(6))
            look.font = FontRole::Lotus;
        if (rng_.chance(5))
            look.expandTwips = rng_.chance(50) ? -4 : 5;

        // Only the growth is added to reached_, as the paragraph may already hold earlier
        // sentences.
        const std::size_t before = visibleLength(p);
        // The joining space takes the paragraph's look, so a sentence's font or spacing does not
        // spread to the gap before it.
        if (!first)
            addText(p, U" ", base, false, rng_);
        if (first && !small && rng_.chance(18))
            addWithLeadIn(p, sentence, look);
        else
            addText(p, sentence, look, plan_.unicodeFont, rng_);
        reached_ += visibleLength(p) - before;
    }

    // A lead-in of a few words in bold blue.
    void addWithLeadIn(Paragraph& p, std::u32string_view text, const Look& look)
    {
        // Ends on the second or third space: for two words, "a bb ccc dd" is cut at 4, giving "a
        // bb" and " ccc dd". The loop stops at npos, since npos + 1 would start the search again
        // from 0.
        std::size_t cut = 0;
        for (int w = rng_.between(2, 3); w > 0 && cut != std::u32string_view::npos; --w)
            cut = text.find(U' ', cut + 1);
        // A sentence with too few words for a lead-in, or none left after it, stays in one look.
        if (cut == std::u32string_view::npos || cut + 1 >= text.size()) {
            addText(p, text, look, plan_.unicodeFont, rng_);
            return;
        }
        Look lead = look;
        lead.bold = true;
        lead.colour = 2;
        addText(p, text.substr(0, cut), lead, plan_.unicodeFont, rng_);
        addText(p, text.substr(cut), look, plan_.unicodeFont, rng_);
    }

    void addNoteIfDue(Paragraph& p)
    {
        // Asked after each sentence and placing one note at most, so notes that fall due together
        // spread over the sentences that follow.
        if (!noteDue_.due(reached_))
            return;
        Look noteLook;
        noteLook.halfPoints = 24;
        p.spans.push_back({Span::Kind::Note, notes_.draw(), noteLook});
        // Note text counts towards the chapter's target, so longer notes leave less body text.
        reached_ += 3 + p.spans.back().text.size();
        noteDue_.take();
    }

    const ChapterPlan& plan_;
    const Sources& sources_;
    // Must be declared before the decks: members are built in this order, and each deck shuffles
    // with the generator as it is built. Reordering the decks would change the chapters.
    Prng rng_;
    Deck sentences_;
    Deck notes_;
    Deck headings_;
    Deck ligatures_;
    Schedule noteDue_;
    Schedule ligatureDue_;
    Schedule rareDue_;
    Schedule latinDue_;
    // Fixed by the chapter number and not advanced, as a plan has one rare sentence at most.
    std::size_t rareNext_;

    Chapter chapter_;
    std::size_t reached_ = 0;
    int sinceHeading_ = 0;
    int headingEvery_ = 0;
    int listLeft_ = 0;
    // The number of the latest list item, 0 outside a list.
    int item_ = 0;
};

} // namespace

const std::array<ChapterPlan, 10>& samplePlans()
{
    return kPlans;
}

Chapter makeSampleChapter(const ChapterPlan& plan, const Sources& sources)
{
    // Chapter 1 is laid out from its source lines, the others are composed. Both start a generator
    // from the plan's seed, so the same plan and sources give the same chapter.
    return plan.number == 1 ? introduction(plan, sources) : Commentary(plan, sources).write();
}

} // namespace edition
