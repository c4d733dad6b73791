/*
 * Reads recorded cases from a text file, runs the suggestion engine on the chords and key of each,
 * and compares the result with the recorded lines. readGoldenCases fills the cases, while render
 * and describe put live suggestions into the same text layout. The comparison is between strings,
 * so a change in spacing, order or printed score fails just as a different chord does.
 */
#include <core/theory/suggestions/SuggestionDriver.h>
#include <core/theory/suggestions/SuggestionTabs.h>

#include <gtest/gtest.h>

#include <vector>

// Fixed progressions against the suggestions each tab shows after them, kept as
// readable text in tests/data/suggestion-golden.txt. Each block is one case:
//
//   case <name>
//   key <tonic> <scale id>
//   chords <root:quality:type:numeral[:inversion]> ... | rest | (nothing)
//   tab <id> (<count>)
//     <symbol> ; <numeral> ; <category> ; <score> ; <strength>
//     ... <n> more
//
// Lists longer than twelve entries show their first ten. Lines starting with
// "#" say what of a case was checked by hand.

namespace ostinel
{
namespace
{
    // A list of 12 is shown whole, while 13 gives ten entries and "... 3 more", so the closing
    // line stands for at least three entries.
    constexpr int fullListLimit = 12;
    constexpr int shownOfLongList = 10;

    struct TabBlock
    {
        juce::String tabId;
        juce::StringArray lines; // header first
    };

    struct GoldenCase
    {
        juce::String name;
        KeyInfo key;
        std::vector<Chord> chords;
        std::vector<TabBlock> tabs;
    };

    // Splits one colon-separated field into a chord. With four parts the inversion stays 0; a
    // fifth part is read as its number. JUCE returns an empty string for an index past the end, so
    // a field with too few parts gives empty values instead of an error.
    Chord parseChord (const juce::String& text)
    {
        if (text == "rest")
            return {};

        const auto fields = juce::StringArray::fromTokens (text, ":", {});
        Chord chord (fields[0], fields[1]);
        chord.type = fields[2];
        chord.numeral = fields[3];
        chord.inversion = fields.size() > 4 ? fields[4].getIntValue() : 0;
        return chord;
    }

    std::vector<GoldenCase> readGoldenCases (const juce::File& file)
    {
        std::vector<GoldenCase> cases;
        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());

        for (const auto& rawLine : lines)
        {
            // Trims the end alone, because the two leading spaces of an entry are part of the
            // compared text. They also keep an entry from being taken for a case, key, chords or
            // tab line.
            const auto line = rawLine.trimEnd();
            if (line.isEmpty() || line.trimStart().startsWith ("#"))
                continue;

            if (line.startsWith ("case "))
            {
                cases.push_back ({});
                cases.back().name = line.fromFirstOccurrenceOf ("case ", false, false);
                continue;
            }

            // Text ahead of the first case line has no case to go to and is ignored.
            if (cases.empty())
                continue;

            auto& current = cases.back();
            if (line.startsWith ("key "))
            {
                const auto fields = juce::StringArray::fromTokens (line, " ", {});
                current.key = KeyInfo (fields[1], fields[2]);
            }
            else if (line.startsWith ("chords"))
            {
                auto fields = juce::StringArray::fromTokens (line, " ", {});
                // Doubled spaces would otherwise leave empty fields that get parsed as chords.
                // Field 0 is the word "chords" itself, so a line with nothing after it leaves the
                // progression empty.
                fields.removeEmptyStrings();
                for (int i = 1; i < fields.size(); ++i)
                    current.chords.push_back (parseChord (fields[i]));
            }
            else if (line.startsWith ("tab "))
            {
                // The id is the word up to the next space: "tab modal (9)" gives "modal". The
                // whole line is kept as the first entry, so the count in brackets is compared as
                // well.
                current.tabs.push_back ({ line.fromFirstOccurrenceOf ("tab ", false, false).upToFirstOccurrenceOf (" ", false, false), { line } });
            }
            else if (! current.tabs.empty())
            {
                current.tabs.back().lines.add (line);
            }
        }

        return cases;
    }

    juce::String describe (const ChordSuggestion& s)
    {
        // The strength word comes from the unrounded score, so a score just above a bound can
        // carry the higher word beside a rounded number that equals the bound.
        return "  " + s.display + " ; " + s.numeral + " ; " + s.category + " ; " + juce::String (s.score, 3) + " ; "
             + strengthLabel (s.score);
    }

    juce::StringArray render (const juce::String& tabId, const std::vector<ChordSuggestion>& list)
    {
        juce::StringArray lines;
        // The header counts the full list, even when fewer entries are printed below it.
        lines.add ("tab " + tabId + " (" + juce::String ((int) list.size()) + ")");

        const int count = (int) list.size();
        const int shown = count > fullListLimit ? shownOfLongList : count;
        for (int i = 0; i < shown; ++i)
            lines.add (describe (list[(size_t) i]));
        if (shown < count)
            lines.add ("  ... " + juce::String (count - shown) + " more");
        return lines;
    }
}

TEST (SuggestionGolden, EveryTabAfterTheFixedProgressionsShowsWhatTheFileSays)
{
    const juce::File file (juce::String (OSTINEL_TEST_DATA_DIR) + "/suggestion-golden.txt");
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();

    const auto cases = readGoldenCases (file);
    // Without a minimum, a file that parses into no cases would pass, since the loop would have
    // nothing to compare.
    ASSERT_GE (cases.size(), 8u);

    for (const auto& goldenCase : cases)
    {
        // Every case lists all seven tabs, in tab order.
        ASSERT_EQ (goldenCase.tabs.size(), MusicTheory::getSuggestionTabs().size()) << goldenCase.name;

        for (size_t t = 0; t < goldenCase.tabs.size(); ++t)
        {
            const auto& block = goldenCase.tabs[t];
            EXPECT_EQ (block.tabId, MusicTheory::getSuggestionTabs()[t].id) << goldenCase.name;

            const auto actual = render (block.tabId, MusicTheory::getSuggestions (goldenCase.chords, goldenCase.key, block.tabId));
            EXPECT_EQ (actual.joinIntoString ("\n"), block.lines.joinIntoString ("\n"))
                << "case " << goldenCase.name << ", tab " << block.tabId;
        }
    }
}

} // namespace ostinel
