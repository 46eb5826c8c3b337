/*
 * Checks how numbers travel to and from caption text and how random draws become whole figures.
 * ReadNum and NumText are tested as inverses, and ReadInt as the reader that rounds into sixteen
 * bits. Roll takes its draw from a Random, so its exact results are tested with queued values and
 * its range with a seeded run.
 */
#include <gtest/gtest.h>

#include "runtime/convert.h"
#include "runtime/random.h"

using namespace valdoria::rt;

TEST(Conversions, NumbersRoundTripThroughCaptions) {
    struct Case { const char* text; double value; };
    for (auto c : {Case{"27", 27}, Case{"-7", -7}, Case{"0", 0}, Case{"32767", 32767}, Case{"-32768", -32768},
                   Case{"123456789", 123456789}, Case{"-2147483648", -2147483648.0}}) {
        EXPECT_EQ(ReadNum(c.text), c.value) << c.text;
        EXPECT_EQ(NumText(c.value), c.text) << c.text;
    }
}

TEST(Conversions, NumTextWritesTheShortestForm) {
    EXPECT_EQ(NumText(472.5), "472.5");
    EXPECT_EQ(NumText(-0.0), "0");
    EXPECT_EQ(NumText(1800), "1800");
    EXPECT_EQ(NumText(0.1 + 0.2), "0.30000000000000004");
}

TEST(Conversions, TextThatSpellsNoNumberReadsAsZero) {
    // A number followed by other text is not read in part: 12x gives 0, not 12.
    for (const char* text : {"", "abc", "12x", "--1", "Name:"}) EXPECT_EQ(ReadNum(text), 0) << text;
    EXPECT_EQ(ReadNum(" 15 "), 15);
    EXPECT_EQ(ReadNum("+4"), 4);
}

TEST(Conversions, ReadIntRoundsHalvesToEvenInsideSixteenBits) {
    struct Case { const char* text; int16_t value; };
    // Halves go to the even neighbour, so 1.5 and 2.5 both give 2. Values past the int16_t range
    // stop at its nearer end instead of wrapping: 40000 gives 32767.
    for (auto c : {Case{"0.5", 0}, Case{"1.5", 2}, Case{"2.5", 2}, Case{"-2.5", -2}, Case{"-3.5", -4},
                   Case{"2.4", 2}, Case{"2.6", 3}, Case{"150", 150}, Case{"32767", 32767}, Case{"-32768", -32768},
                   Case{"40000", 32767}, Case{"-40000", -32768}}) {
        EXPECT_EQ(ReadInt(c.text), c.value) << c.text;
    }
}

TEST(Conversions, RollMapsQueuedValuesExactly) {
    Random rng;
    struct Case { float r; int value; };
    // The draw is scaled by 10, cut to a whole number and added to 25: 0.75 gives 7.5, then 7,
    // then 32. Cutting only after a single-precision sum would fail the last case, because 25 +
    // 9.999999 rounds to 35.
    for (auto c : {Case{0.0f, 25}, Case{0.25f, 27}, Case{0.5f, 30}, Case{0.75f, 32}, Case{0.99999994f, 34}}) {
        rng.queue(c.r);
        EXPECT_EQ(Roll(rng, 10, 25), c.value) << c.r;
    }
}

TEST(Conversions, RollStaysInsideItsRange) {
    Random rng(42);
    int low = 100, high = 0;
    for (int i = 0; i < 20000; ++i) {
        int v = Roll(rng, 10, 25);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_EQ(low, 25);
    EXPECT_EQ(high, 34);
}

TEST(RandomGenerator, DrawsLieInTheUnitIntervalAndReseedingChangesTheSequence) {
    Random a(1), b(1);
    for (int i = 0; i < 1000; ++i) {
        float v = a.next();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        ASSERT_EQ(v, b.next());
    }
    b.reseed(12345);
    int same = 0;
    // The two generators matched until b was reseeded; a few chance matches are still allowed.
    for (int i = 0; i < 100; ++i) same += a.next() == b.next();
    EXPECT_LT(same, 5);
}

TEST(RandomGenerator, QueuedValuesComeFirstAndSurviveAReseed) {
    Random rng(3);
    rng.queue(0.25f);
    rng.queue(0.5f);
    rng.reseed(99);
    EXPECT_EQ(rng.next(), 0.25f);
    EXPECT_EQ(rng.next(), 0.5f);
    EXPECT_EQ(rng.queued(), 0u);
}
