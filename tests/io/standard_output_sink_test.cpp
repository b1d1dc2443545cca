#include "io/standard_output_sink.h"
#include "support/descriptors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace vexlar;

namespace {

// Standard output sent to a temporary file for as long as it lives.
class CapturedStandardOutput {
public:
    CapturedStandardOutput() : file_(std::tmpfile()), saved_(descriptors::duplicate(1))
    {
        std::fflush(stdout);
        descriptors::duplicateOnto(descriptors::of(file_), 1);
    }

    ~CapturedStandardOutput()
    {
        restore();
        std::fclose(file_);
    }

    // Puts standard output back as it was.
    void restore()
    {
        if (saved_ >= 0) {
            descriptors::duplicateOnto(saved_, 1);
            descriptors::close(saved_);
            saved_ = -1;
        }
    }

    // All that reached the descriptor so far. Reading to the end leaves the
    // shared file position where the next write goes.
    std::string captured() const
    {
        std::string text;
        char block[4096];
        descriptors::seekToStart(descriptors::of(file_));
        for (int got; (got = descriptors::read(descriptors::of(file_), block, sizeof block)) > 0;)
            text.append(block, static_cast<std::size_t>(got));
        return text;
    }

private:
    std::FILE* file_;
    int saved_;
};

TEST(StandardOutputSink, HoldsTextUntilFlushedThenWritesAllInOrder)
{
    // Small pieces that fill the buffer many times over, and pieces larger
    // than the buffer, which go straight through after what is held.
    std::string expected;
    CapturedStandardOutput capture;
    StandardOutputSink sink;
    writeText(sink, "Prompt: ");
    const std::string before = capture.captured();
    for (int piece = 0; piece < 400; ++piece) {
        const std::string text(static_cast<std::size_t>(piece % 37 + 1), static_cast<char>('a' + piece % 26));
        writeText(sink, text);
        expected += text;
        if (piece % 100 == 0) {
            const std::string large(10000, static_cast<char>('A' + piece / 100));
            writeText(sink, large);
            expected += large;
        }
    }
    sink.flush();
    const std::string after = capture.captured();
    capture.restore();
    EXPECT_EQ("", before);
    EXPECT_EQ("Prompt: " + expected, after);
}

TEST(StandardOutputSink, WritesWhatItStillHoldsWhenDestroyed)
{
    CapturedStandardOutput capture;
    std::string whileHeld;
    {
        StandardOutputSink sink;
        writeText(sink, "Press any key");
        whileHeld = capture.captured();
    }
    const std::string afterwards = capture.captured();
    capture.restore();
    EXPECT_EQ("", whileHeld);
    EXPECT_EQ("Press any key", afterwards);
}

} // namespace
