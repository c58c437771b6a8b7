/*
 * Checks the fixed name fields and the name rules. ReadName and WriteName move text between a
 * QString and a NameField of UTF-16 units. NamesEqual and NameEquals compare names ignoring case,
 * and MakeUniqueName finds a free name through a predicate the caller gives. The cases pin the
 * size rules: a read returns all 50 units when no terminator is present, a write stores at most 49
 * units plus a zero and never splits a surrogate pair, and a unique name is cut to leave room for
 * its suffix.
 */
#include "config/names.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>

using namespace clicksmith;

namespace {

// Builds a string of n copies of one UTF-16 unit.
QString Repeat(char16_t c, int n) {
    return QString(n, QChar(c));
}

const QString kSmiley = QString::fromUtf16(u"\U0001F600"); // a surrogate pair

TEST(Names, ReadNameStopsAtTheFirstZeroOrTheFieldEnd) {
    NameField field{};
    std::fill(std::begin(field), std::end(field), u'x'); // a file left no terminator
    // With no zero in the field, the read stops at the field end and returns all 50 units.
    EXPECT_EQ(ReadName(field).size(), 50);
    field[3] = 0;
    EXPECT_EQ(ReadName(field), QStringLiteral("xxx"));
}

TEST(Names, ReadNameKeepsEveryUnitAsStored) {
    // A leading U+FEFF and a lone surrogate are data, not a byte-order mark or an error.
    NameField field{};
    const char16_t stored[] = {0xFEFF, u'a', 0xD800, u'b'};
    std::copy(std::begin(stored), std::end(stored), field);
    const QString name = ReadName(field);
    ASSERT_EQ(name.size(), 4);
    EXPECT_EQ(name.at(0).unicode(), 0xFEFF);
    EXPECT_EQ(name.at(2).unicode(), 0xD800);

    // Writing the name back must reproduce the field unit for unit, including the zeros after the
    // name.
    NameField copy{};
    WriteName(copy, name);
    EXPECT_TRUE(std::equal(std::begin(field), std::end(field), std::begin(copy)));
}

struct FitCase {
    QString text;
    QString stored;
};

class WriteNameCases : public testing::TestWithParam<FitCase> {};

TEST_P(WriteNameCases, StoresAtMost49UnitsAndNeverHalfAPair) {
    NameField field;
    // Prefilling with '?' shows that WriteName clears every unit after the name, not only the
    // terminator.
    std::fill(std::begin(field), std::end(field), u'?');
    WriteName(field, GetParam().text);
    EXPECT_EQ(ReadName(field), GetParam().stored);
    EXPECT_EQ(field[49], 0);
    EXPECT_TRUE(std::all_of(field + GetParam().stored.size(), std::end(field),
                            [](char16_t u) { return u == 0; }));
}

// The smiley is two units. 47 + 2 = 49 fits exactly, but 48 + 2 = 50 is over 49, so only the 48
// letters are kept.
INSTANTIATE_TEST_SUITE_P(
    Lengths, WriteNameCases,
    testing::Values(FitCase{QString(), QString()}, FitCase{"Profile1", "Profile1"},
                    FitCase{Repeat(u'a', 49), Repeat(u'a', 49)},
                    FitCase{Repeat(u'a', 80), Repeat(u'a', 49)},
                    // The pair fits when it ends at unit 49 ...
                    FitCase{Repeat(u'a', 47) + kSmiley + "z", Repeat(u'a', 47) + kSmiley},
                    // ... and goes whole when it would straddle the cut.
                    FitCase{Repeat(u'a', 48) + kSmiley, Repeat(u'a', 48)}),
    test::NamedBy([](const FitCase& c) { return std::to_string(c.text.size()) + "Units"; }));

struct CompareCase {
    QString a;
    QString b;
    bool equal;
};

class NameComparison : public testing::TestWithParam<CompareCase> {};

TEST_P(NameComparison, IgnoresCaseBeyondAscii) {
    EXPECT_EQ(NamesEqual(GetParam().a, GetParam().b), GetParam().equal)
        << GetParam().a.toStdString() << " vs " << GetParam().b.toStdString();
}

// Case is folded beyond ASCII, including a pair outside the BMP, but accents are not removed: ä
// and a stay different.
INSTANTIATE_TEST_SUITE_P(
    Pairs, NameComparison,
    testing::Values(CompareCase{"ÄRGER", "ärger", true}, CompareCase{"Profile1", "PROFILE1", true},
                    CompareCase{"ΣΟΦΙΑ", "σοφια", true},
                    CompareCase{QString::fromUtf16(u"\U00010400"),
                                QString::fromUtf16(u"\U00010428"), true}, // Deseret, outside BMP
                    CompareCase{"Reload", "Reload_1", false}, CompareCase{"ä", "a", false},
                    CompareCase{"", "", true}),
    test::NamedBy([](const CompareCase& c) { return c.equal ? "Equal" : "Different"; }));

TEST(Names, NameEqualsReadsTheField) {
    NameField field{};
    WriteName(field, u"Spray");
    EXPECT_TRUE(NameEquals(field, u"SPRAY"));
    // NameEquals compares what is read from the field, so a trailing space still makes the names
    // differ.
    EXPECT_FALSE(NameEquals(field, u"Spray "));
}

struct UniqueCase {
    QString base;
    QStringList taken;
    QString expected;
};

class UniqueNames : public testing::TestWithParam<UniqueCase> {};

TEST_P(UniqueNames, FirstFreeSuffixFromTheGivenBase) {
    const QStringList& taken = GetParam().taken;
    // The predicate says whether a candidate is taken. It uses NamesEqual, so a taken name matches
    // regardless of case.
    const QString name = MakeUniqueName(GetParam().base, [&](const QString& candidate) {
        return std::any_of(taken.begin(), taken.end(),
                           [&](const QString& t) { return NamesEqual(t, candidate); });
    });
    EXPECT_EQ(name, GetParam().expected);
    EXPECT_LE(name.size(), kNameMaxChars);
}

// Fps shows that the first free suffix wins, not one past the highest: _1 is taken as FPS_1, and
// _2 is free. For the 60-unit base, the first candidate, cut to 49 units, is taken, and base plus
// _1 must still fit 49 units, which leaves 47 letters. In the last case a cut at 47 would end
// inside the smiley, so the whole pair goes and 46 letters remain before _1.
INSTANTIATE_TEST_SUITE_P(
    Cases, UniqueNames,
    testing::Values(UniqueCase{"Reload", {}, "Reload"},
                    UniqueCase{"Reload", {"Reload", "Reload_1"}, "Reload_2"},
                    UniqueCase{"Fps", {"fps", "FPS_1", "Fps_3"}, "Fps_2"},
                    // Candidates are built from the base, never from a previous candidate.
                    UniqueCase{"AK", {"AK", "AK_1", "AK_1_1"}, "AK_2"},
                    // A long base is cut so that base and suffix still fit a name field.
                    UniqueCase{Repeat(u'n', 60), {Repeat(u'n', 49)}, Repeat(u'n', 47) + "_1"},
                    UniqueCase{Repeat(u'n', 46) + kSmiley + "x",
                               {Repeat(u'n', 46) + kSmiley + "x"},
                               Repeat(u'n', 46) + "_1"}),
    test::NamedBy([](const UniqueCase& c) { return std::to_string(c.taken.size()) + "Taken"; }));

} // namespace
