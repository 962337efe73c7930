// SPDX-License-Identifier: MIT
#include "platform/base/Failure.h"
#include "platform/base/InflateReader.h"
#include "platform/base/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using platform::InflateReader;
using testsupport::bytesOf;
using testsupport::deflateStream;

struct ReadResult {
    std::string content;
    std::vector<std::size_t> reads; // every read's count, the closing 0s included
};

// Reads in pieces of 4096 until two reads in a row give 0.
ReadResult readAll(std::string_view stream)
{
    InflateReader reader(bytesOf(stream));
    ReadResult r;
    std::array<unsigned char, 4096> buffer;
    for (;;) {
        const std::size_t m = reader.read(buffer);
        r.reads.push_back(m);
        r.content.append(reinterpret_cast<const char*>(buffer.data()), m);
        if (m == 0 && r.reads.size() >= 2 && r.reads[r.reads.size() - 2] == 0)
            return r;
    }
}

struct StreamCase {
    const char* label;
    std::string content;
    int level = 9;
    int windowBits = 15;
};

class InflateValid : public testing::TestWithParam<StreamCase> {};

// Every read is full until the last non-empty one; then 0 for good.
TEST_P(InflateValid, ReadsFullPiecesThenTheRestThenZero)
{
    const StreamCase& c = GetParam();
    const ReadResult r = readAll(deflateStream(c.content, c.level, c.windowBits));
    EXPECT_EQ(r.content, c.content);
    const std::size_t size = c.content.size();
    std::vector<std::size_t> expected(size / 4096, 4096);
    if (size % 4096)
        expected.push_back(size % 4096);
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(r.reads, expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, InflateValid, testing::Values(
    StreamCase{"empty", ""},
    StreamCase{"oneByte", "x"},
    StreamCase{"justUnderAPiece", testsupport::sampleText(4095, 1)},
    StreamCase{"exactlyThreePieces", testsupport::sampleText(3 * 4096, 2)},
    StreamCase{"longText", testsupport::sampleText(1'000'000, 3)},
    // Longer than several input pieces of 65536 bytes.
    StreamCase{"incompressible", testsupport::noise(300'000, 4)},
    // Any valid header reads the same: small window, fastest level.
    StreamCase{"smallWindow", testsupport::sampleText(50'000, 5), 1, 9},
    StreamCase{"storedBlocks", testsupport::sampleText(70'000, 6), 0, 15}),
    [](const auto& info) { return std::string(info.param.label); });

struct DamageCase {
    const char* label;
    std::string stream;
    std::size_t readsBeforeFailure; // full 4096-byte reads that succeed
};

std::string withLastByteFlipped(std::string s)
{
    s.back() = static_cast<char>(s.back() ^ 0x01);
    return s;
}

std::string withByteFlipped(std::string s, std::size_t at)
{
    s[at] = static_cast<char>(s[at] ^ 0xff);
    return s;
}

class InflateDamaged : public testing::TestWithParam<DamageCase> {};

TEST_P(InflateDamaged, FailsWithErrorAfterTheGoodPieces)
{
    const DamageCase& c = GetParam();
    InflateReader reader(bytesOf(c.stream));
    std::array<unsigned char, 4096> buffer;
    for (std::size_t i = 0; i < c.readsBeforeFailure; ++i)
        ASSERT_EQ(reader.read(buffer), 4096u) << "read " << i;
    try {
        reader.read(buffer);
        FAIL() << "no failure";
    } catch (const platform::Failure& f) {
        EXPECT_STREQ(f.what(), "error");
    }
}

const std::string text = testsupport::sampleText(3 * 4096 + 100, 7);

INSTANTIATE_TEST_SUITE_P(Streams, InflateDamaged, testing::Values(
    // The checksum is tested only at the end: three good pieces come first.
    DamageCase{"checksum", withLastByteFlipped(deflateStream(text)), 3},
    // zlib checks the trailer in the call that fills the last piece, so
    // that piece is lost with it.
    DamageCase{"checksumOfExactPieces",
               withLastByteFlipped(deflateStream(text.substr(0, 3 * 4096))), 2},
    DamageCase{"header", withByteFlipped(deflateStream(text), 0), 0},
    DamageCase{"headerCheckBits", withByteFlipped(deflateStream(text), 1), 0},
    DamageCase{"presetDictionary", deflateStream(text, 9, 15, "\\rtlch\\fs32"), 0},
    // Block type 3 does not exist.
    DamageCase{"badBlockType", std::string("\x78\xda\x07\x00\x00\x00\x00", 7), 0},
    DamageCase{"rawDeflateWithoutHeader", deflateStream(text, 9, -15), 0}),
    [](const auto& info) { return std::string(info.param.label); });

struct CutCase {
    const char* label;
    std::size_t count;
    bool fromEnd; // count bytes taken off the end, else count bytes kept
    bool allContent;
};

class InflateCutShort : public testing::TestWithParam<CutCase> {};

// Data that stops early is not an error: the content is what it gave.
TEST_P(InflateCutShort, EndsWhereTheDataEnds)
{
    const CutCase& c = GetParam();
    const std::string content = testsupport::sampleText(200'000, 8);
    const std::string stream = deflateStream(content);
    const std::size_t keep = c.fromEnd ? stream.size() - c.count : c.count;
    const ReadResult r = readAll(stream.substr(0, keep));
    if (c.allContent) {
        EXPECT_EQ(r.content, content);
        return;
    }
    EXPECT_LT(r.content.size(), content.size());
    EXPECT_EQ(r.content, content.substr(0, r.content.size()));
    if (keep > stream.size() / 2) {
        EXPECT_GT(r.content.size(), content.size() / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, InflateCutShort, testing::Values(
    CutCase{"nothing", 0, false, false},
    CutCase{"firstByte", 1, false, false},
    CutCase{"header", 2, false, false},
    CutCase{"firstPiece", 5000, false, false},
    CutCase{"lastBlocks", 2000, true, false},
    CutCase{"checksum", 4, true, true},
    CutCase{"lastChecksumByte", 1, true, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(InflateTrailingBytes, EndOfStreamEndsTheContent)
{
    const std::string content = testsupport::sampleText(10'000, 10);
    const std::string stream = deflateStream(content);
    for (const std::string& tail : {std::string("\0", 1), stream}) {
        const ReadResult r = readAll(stream + tail);
        EXPECT_EQ(r.content, content);
    }
}

// zlib's state for a reader does not depend on how long the content is.
TEST(InflateMemory, ZlibStateIsTheSameForShortAndLongContent)
{
    std::size_t peaks[2] = {};
    const std::string contents[2] = {testsupport::sampleText(5000, 11),
                                     testsupport::sampleText(2'000'000, 12)};
    for (int i = 0; i < 2; ++i) {
        const std::string stream = deflateStream(contents[i]);
        InflateReader reader(bytesOf(stream));
        std::array<unsigned char, 4096> buffer;
        while (reader.read(buffer)) {
        }
        peaks[i] = reader.zlibPeakBytes();
    }
    EXPECT_GT(peaks[0], 32'768u); // the window is counted
    EXPECT_EQ(peaks[0], peaks[1]);
}

} // namespace
