/*
 * Decides which key is in force at each chord and turns that key into chord suggestions. The key
 * starts from the override, or from an estimate over the chords, and is then replaced at each
 * chord whose id anchors an entry in keyChanges. The edits here change the chords, the override or
 * those entries; where they take an undo step, they do so before the first change, and they send
 * the change message once the state is complete. Suggestions run the other way: the context
 * gathers the chords before the insert position and the key after them, the tabs answer it, and
 * the tone filter thins out the result.
 */
#include "AppState.h"

#include "ChordDuration.h"
#include "ChordTree.h"

#include "core/theory/ChordQualities.h"
#include "core/theory/CustomScales.h"
#include "core/theory/KeyEstimation.h"
#include "core/theory/Notes.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/suggestions/SuggestionDriver.h"
#include "core/theory/suggestions/SuggestionTabs.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace ostinel
{

namespace
{
    // Goes through the pitch class: A is 9, five semitones up gives 14, which wraps to 2, D. An
    // empty name stays empty, so a chord without a bass or upper root does not gain one by being
    // transposed.
    juce::String transposedName (const juce::String& name, int semitones, bool flats)
    {
        if (name.isEmpty())
            return name;
        return MusicTheory::pitchClassToNoteName (MusicTheory::wrapPitchClass (MusicTheory::noteNameToPitchClass (name) + semitones),
                                                  flats);
    }

    // An upper chord takes precedence over a bass note: when both are set, the bass is left out of
    // the symbol. The upper chord is written without extensions.
    juce::String symbolOf (const Chord& chord)
    {
        const auto lower = MusicTheory::buildChordSymbol (chord.root, chord.quality, chord.extensions);
        if (chord.upperRoot.isNotEmpty())
            return MusicTheory::buildChordSymbol (chord.upperRoot, chord.upperQuality, {}) + " | " + lower;
        if (chord.bass.isNotEmpty())
            return lower + "/" + chord.bass;
        return lower;
    }

    // Pitch classes a suggestion sounds; its own extensions do not count.
    std::set<int> tonesOf (const ChordSuggestion& suggestion)
    {
        std::set<int> tones;
        auto addChord = [&tones] (const juce::String& rootName, const juce::String& quality)
        {
            const int rootPc = MusicTheory::noteNameToPitchClass (rootName);
            // The root goes in on its own, so it counts whatever the interval list holds.
            tones.insert (rootPc);
            for (int interval : MusicTheory::getChordIntervals (quality, {}))
                tones.insert (MusicTheory::wrapPitchClass (rootPc + interval));
        };

        addChord (suggestion.root, suggestion.quality);
        if (suggestion.bass.isNotEmpty())
            tones.insert (MusicTheory::noteNameToPitchClass (suggestion.bass));
        if (suggestion.upperRoot.isNotEmpty())
            addChord (suggestion.upperRoot, suggestion.upperQuality);
        return tones;
    }

    // Compares pitch classes, not spellings, so C-sharp in the filter matches a chord that sounds
    // D-flat. An empty list of names is met by any suggestion.
    bool soundsEvery (const ChordSuggestion& suggestion, const juce::StringArray& noteNames)
    {
        const auto tones = tonesOf (suggestion);
        return std::all_of (noteNames.begin(), noteNames.end(), [&tones] (const juce::String& name)
                            { return tones.count (MusicTheory::noteNameToPitchClass (name)) > 0; });
    }

    // One suggestion per root, quality and numeral; the first tab to offer it wins.
    std::vector<ChordSuggestion> mergeTabsWithoutDuplicates (const SuggestionContext& context)
    {
        std::vector<ChordSuggestion> merged;
        for (auto& tab : MusicTheory::getSuggestionTabs())
            for (auto& suggestion : MusicTheory::getSuggestions (context.chordsBefore, context.key, tab.tabId()))
            {
                // The numeral is part of the identity, so the same chord offered in two functions
                // is listed twice. Bass and upper chord are not compared. The entry kept is also
                // the one whose score later decides the strength it is shown under.
                const bool alreadyListed = std::any_of (merged.begin(), merged.end(), [&] (const ChordSuggestion& s)
                                                        {
                                                            return s.root == suggestion.root && s.quality == suggestion.quality
                                                                && s.numeral == suggestion.numeral;
                                                        });
                if (! alreadyListed)
                    merged.push_back (suggestion);
            }
        return merged;
    }

    // Two absent overrides are equal. Tonics are compared as written, so A-sharp major and B-flat
    // major count as different and switching between them gets an undo step.
    bool sameOverride (const std::optional<KeyInfo>& a, const std::optional<KeyInfo>& b)
    {
        if (a.has_value() != b.has_value())
            return false;
        // The confidence of a chosen key means nothing.
        return ! a.has_value() || (a->tonic == b->tonic && a->mode == b->mode);
    }
}

//==============================================================================
KeyInfo AppState::getEffectiveKey() const
{
    // The override is returned exactly as stored, while the estimate is worked out afresh on each
    // call. Callers that walk the chords therefore fetch this key once, before their loop.
    OSTINEL_ASSERT_MESSAGE_THREAD
    if (keyOverride.has_value())
        return *keyOverride;
    if (chords.empty())
        return KeyInfo ("C", "major", 0.0);

    // The estimate names every tonic with a sharp; the key in force takes the name a
    // musician writes (B-flat major, not A-sharp major), so that spelling, numerals
    // and suggestions follow it.
    auto key = MusicTheory::estimateKey (chords);
    key.tonic = MusicTheory::getUsualTonicName (MusicTheory::noteNameToPitchClass (key.tonic), key.mode);
    return key;
}

// The result points into keyChanges, so it must not be kept across an edit of that list.
const KeyChange* AppState::findKeyChange (const juce::String& chordIdText) const
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    for (auto& change : keyChanges)
        if (change.afterChordId == chordIdText)
            return &change;
    return nullptr;
}

// Replays the key changes from the first chord up to and including index. With changes anchored to
// chords 1 and 4, index 3 gives the key set at chord 1 and index 4 the later one. Index -1 gives
// the starting key, and an index past the end gives the key after the last chord.
KeyInfo AppState::getKeyAfterChord (int index) const
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    auto key = getEffectiveKey();
    for (int j = 0; j <= index && j < (int) chords.size(); ++j)
        if (const auto* change = findKeyChange (chordIdText (chords[(size_t) j])))
            key = change->key;
    return key;
}

std::vector<KeyInfo> AppState::keysInForceAtChords() const
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    // The key in force at chord i is the key after chord i - 1.
    std::vector<KeyInfo> keys;
    keys.reserve (chords.size());

    auto key = getEffectiveKey();
    for (auto& chord : chords)
    {
        // Stored before the change is looked up, because the chord that anchors a change still
        // belongs to the old key. A single pass also avoids the new walk from the first chord that
        // getKeyAfterChord would make for every entry.
        keys.push_back (key);
        if (const auto* change = findKeyChange (chordIdText (chord)))
            key = change->key;
    }
    return keys;
}

//==============================================================================
void AppState::setKeyChange (const juce::String& chordIdText, const KeyInfo& key)
{
    noteEdit();
    pushUndo (false);

    // A chord anchors one change at most: a second one replaces the key in place, since
    // findKeyChange would stop at the first entry and not see an appended one.
    auto existing = std::find_if (keyChanges.begin(), keyChanges.end(),
                                  [&] (const KeyChange& change) { return change.afterChordId == chordIdText; });
    if (existing != keyChanges.end())
        existing->key = key;
    else
        keyChanges.push_back ({ chordIdText, key });

    postStatus ("Modulated to " + key.getDisplayName());
    sendChangeMessage();
}

void AppState::removeKeyChange (const juce::String& chordIdText)
{
    noteEdit();
    auto anchoredHere = [&] (const KeyChange& change) { return change.afterChordId == chordIdText; };
    // Checked before pushUndo, so that a chord without a key change does not leave an undo step
    // that changes nothing.
    if (std::none_of (keyChanges.begin(), keyChanges.end(), anchoredHere))
        return;

    pushUndo (false);
    keyChanges.erase (std::remove_if (keyChanges.begin(), keyChanges.end(), anchoredHere), keyChanges.end());
    sendChangeMessage();
}

// Puts the pathway right after the anchor chord and hangs the target key on its pivot chord, so
// the new key holds from the chord after the pivot: with three chords and pivotIndex 1, from the
// third. An unknown anchor, an empty pathway, a pivot outside it or a refused chord count returns
// false before chords or key changes are touched.
bool AppState::insertModulation (const juce::String& anchorChordIdText, const std::vector<Chord>& pathway,
                                 int pivotIndex, const KeyInfo& targetKey)
{
    noteEdit();
    auto anchor = std::find_if (chords.begin(), chords.end(),
                                [&] (const Chord& c) { return chordIdText (c) == anchorChordIdText; });
    if (anchor == chords.end() || pathway.empty() || pivotIndex < 0 || pivotIndex >= (int) pathway.size()
        || refusesChordCount (chords.size() + pathway.size()))
        return false;

    pushUndo (false);
    // The insert position is an index into chords, which would mean another place once the pathway
    // is in.
    insertPosition.reset();
    chordToneFilter.clear();

    // Index and duration are copied out now, because inserting into chords may invalidate the
    // anchor iterator.
    const auto anchorIndex = (size_t) std::distance (chords.begin(), anchor);
    const float anchorDuration = anchor->duration;

    // Chords are found by id, so a pathway chord whose id is taken already (the same
    // pathway inserted twice) gets a new one before the key change is anchored to it.
    std::set<juce::String> idsInUse;
    for (auto& chord : chords)
        idsInUse.insert (chordIdText (chord));

    auto inserted = pathway;
    for (auto& chord : inserted)
    {
        // A chord still at the default length takes the length of the anchor; one with a length of
        // its own keeps it.
        if (juce::approximatelyEqual (chord.duration, ChordDuration::defaultBeats))
            chord.duration = anchorDuration;
        ChordDuration::clampIn (chord);
        chord.tied = false;

        // The insert fails while the id is taken, so this draws new ids until one is free. Each
        // accepted id joins the set, which also separates two pathway chords that share an id.
        while (! idsInUse.insert (chordIdText (chord)).second)
            chord.id = juce::Uuid();
    }

    const auto pivotIdText = chordIdText (inserted[(size_t) pivotIndex]);
    chords.insert (chords.begin() + (std::ptrdiff_t) anchorIndex + 1, inserted.begin(), inserted.end());
    // With anchorIndex 2 and three chords inserted this is chord 6, the one that used to follow
    // the anchor and now follows the last inserted chord.
    untie ((int) (anchorIndex + 1 + inserted.size()));

    // A change left on the anchor would put the start of the pathway in its key; without it, the
    // key before the anchor runs on to the pivot. Changes anchored to later chords stay and still
    // take over there. The order within keyChanges does not matter, as entries are found by chord
    // id.
    keyChanges.erase (std::remove_if (keyChanges.begin(), keyChanges.end(),
                                      [&] (const KeyChange& change) { return change.afterChordId == anchorChordIdText; }),
                      keyChanges.end());
    keyChanges.push_back ({ pivotIdText, targetKey });

    activeId.clear();
    chordToneFilter.clear();
    refreshMelodyNoteNames();
    postStatus ("Modulated to " + targetKey.getDisplayName());
    sendChangeMessage();
    return true;
}

//==============================================================================
void transposeNoteListInRange (std::vector<int>& notes, int semitones)
{
    // The smallest and largest note are read through iterators below, which an empty list does not
    // have.
    if (notes.empty())
        return;

    for (auto& note : notes)
        note += semitones;

    // The whole list moves by one number of octaves, so the intervals within it survive. The
    // division rounds up to full octaves: a highest note of 130 gives (3 + 11) / 12 = 1 octave
    // down, to 118; a lowest note of -13 gives (13 + 11) / 12 = 2 octaves up, to 11.
    const auto [lowest, highest] = std::minmax_element (notes.begin(), notes.end());
    const int lo = *lowest, hi = *highest;

    int octaveShift = 0;
    if (hi < 128)
        octaveShift = lo < 0 ? 12 * ((-lo + 11) / 12) : 0;
    else
        octaveShift = -12 * ((hi - 127 + 11) / 12);

    // A list wider than the MIDI range cannot be brought inside it; it keeps its shape.
    if (octaveShift == 0 || lo + octaveShift < 0 || hi + octaveShift >= 128)
        return;

    for (auto& note : notes)
        note += octaveShift;
}

void AppState::transposeToKey (const KeyInfo& newKey)
{
    noteEdit();
    if (chords.empty())
    {
        setKeyOverride (newKey);
        return;
    }

    const auto current = getEffectiveKey();
    // Lies between -11 and 11. From C (0) to A (9) it is 9, which becomes 3 down; from B (11) to C
    // (0) it is -11, which becomes 1 up.
    const int a = MusicTheory::noteNameToPitchClass (newKey.tonic) - MusicTheory::noteNameToPitchClass (current.tonic);
    // The shorter way round; a tritone goes the way the pitch classes point.
    const int shift = a > 6 ? a - 12 : (a < -6 ? a + 12 : a);

    // The same tonic pitch, so just the mode or the spelling differs: no note moves, and the
    // numerals already shown are read again in the new key.
    if (shift == 0)
    {
        pushUndo (false);
        for (auto& chord : chords)
            if (chord.numeral.isNotEmpty())
                chord.numeral = MusicTheory::analyzeChordFunction (chord, newKey).numeral;
        // The undo step was pushed above; setKeyOverride could add a second one for the same
        // action.
        setKeyOverrideNoUndo (newKey);
        return;
    }

    pushUndo (true);
    // Settled once from the new key, so that all chords are spelled alike.
    const bool flats = newKey.prefersFlats();

    for (auto& chord : chords)
    {
        chord.root = transposedName (chord.root, shift, flats);
        chord.bass = transposedName (chord.bass, shift, flats);
        chord.upperRoot = transposedName (chord.upperRoot, shift, flats);
        // A rest cell under a melody names the note sung in it; that note moves too.
        chord.melodyNote = transposedName (chord.melodyNote, shift, flats);

        if (! chord.isRest()) // a rest keeps whatever its card shows
        {
            // Symbol and numeral are derived from the names moved above, so they have to come
            // after them.
            chord.display = symbolOf (chord);
            if (chord.numeral.isNotEmpty())
                chord.numeral = MusicTheory::analyzeChordFunction (chord, newKey).numeral;
        }

        // Each list finds its own octave, so the two may end up an octave or more apart in how far
        // they move. Rests are moved as well.
        transposeNoteListInRange (chord.voicingNotes, shift);
        transposeNoteListInRange (chord.capturedMidi, shift);
    }

    if (getMelodyHook && setMelodyHook)
    {
        auto melody = getMelodyHook();
        if (! melody.empty())
        {
            // Melody notes are held at the edge of the MIDI range one by one, without an octave
            // shift: 126 moved up by 3 becomes 127.
            for (auto& event : melody)
                event.note = juce::jlimit (0, 127, event.note + shift);
            setMelodyHook (melody);
        }
    }

    // Each key change takes the usual name of its own key, whatever the new key's spelling.
    for (auto& change : keyChanges)
        change.key.tonic = MusicTheory::getUsualTonicName (MusicTheory::noteNameToPitchClass (change.key.tonic) + shift,
                                                           change.key.mode);

    // Set directly, since the undo step above already covers it. From here on the key no longer
    // follows the estimate, even if it did before.
    keyOverride = newKey;
    sendChangeMessage();
}

//==============================================================================
void AppState::setKeyOverride (const std::optional<KeyInfo>& key)
{
    // An empty key removes the override and lets the estimate decide again. An equal key takes no
    // undo step but is still stored and announced.
    noteEdit();
    if (! sameOverride (keyOverride, key))
        pushUndo (false);
    setKeyOverrideNoUndo (key);
}

void AppState::setKeyOverrideNoUndo (const std::optional<KeyInfo>& key)
{
    // For callers that have pushed their own undo step, as transposeToKey does.
    noteEdit();
    keyOverride = key;
    sendChangeMessage();
}

void AppState::setMeter (int numerator, int denominator)
{
    noteEdit();
    // One bad number discards both: 0 over 4 is stored as 0 and 0, so half a meter cannot remain.
    // The comparison below uses the stored form, so a second invalid meter counts as no change.
    const bool valid = numerator >= 1 && denominator >= 1;
    const int num = valid ? numerator : 0;
    const int den = valid ? denominator : 0;
    if (num == meterNum && den == meterDen)
        return;

    meterNum = num;
    meterDen = den;
    sendChangeMessage();
}

//==============================================================================
SuggestionContext AppState::buildSuggestionContext (const juce::String& tabId) const
{
    return buildSuggestionContext (findSuggestionTab (tabId));
}

SuggestionContext AppState::buildSuggestionContext (std::optional<SuggestionTabId> tab) const
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    std::vector<int> indices; // positions in `chords` of the chords the next one follows
    const int count = (int) chords.size();

    if (! insertPosition.has_value())
    {
        for (int i = 0; i < count; ++i)
            indices.push_back (i);
    }
    else
    {
        // With five chords and p at 3, chords 0 to 2 come before; a tab that leads into the next
        // chord also gets chord 3, as the last entry. A negative p gives no chords, and one past
        // the end gives all of them.
        const int p = *insertPosition;
        for (int i = 0; i < std::min (std::max (p, 0), count); ++i)
            indices.push_back (i);

        // These tabs suggest chords that lead into the chord at the insert position.
        const bool leadsIntoNext = tab == SuggestionTabId::polychord || tab == SuggestionTabId::tritone
                                || tab == SuggestionTabId::secondary;
        if (leadsIntoNext && p >= 0 && p < count && ! chords[(size_t) p].isRest())
            indices.push_back (p);
    }

    SuggestionContext context;
    int lastSounding = -1;
    for (int i : indices)
    {
        // Rests are left out of the context, yet the index into chords is remembered, because
        // getKeyAfterChord counts rests too.
        if (chords[(size_t) i].isRest())
            continue;
        lastSounding = i;
        context.chordsBefore.push_back (chords[(size_t) i]);
    }

    // For a tab that leads into the next chord, this is the key after that target chord. Without a
    // sounding chord the starting key applies.
    context.key = lastSounding < 0 ? getEffectiveKey() : getKeyAfterChord (lastSounding);
    return context;
}

bool AppState::isCustomScaleActive() const
{
    // Asks with the diatonic tab because it does not add the chord at the insert position, so the
    // key tested is the one reached before that point.
    OSTINEL_ASSERT_MESSAGE_THREAD
    return MusicTheory::parseCustomScaleId (buildSuggestionContext (SuggestionTabId::diatonic).key.mode).has_value();
}

std::vector<ChordSuggestion> AppState::getFilteredSuggestions() const
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    const auto context = buildSuggestionContext (tabOfFilter (filter));

    std::vector<ChordSuggestion> suggestions;
    // A custom scale comes before the view mode and the filter: while it is in force, the diatonic
    // tab alone supplies the chords.
    if (MusicTheory::parseCustomScaleId (context.key.mode).has_value())
    {
        suggestions = MusicTheory::getSuggestions (context.chordsBefore, context.key, SuggestionTabId::diatonic);
    }
    else if (viewMode == SuggestionView::strength)
    {
        const auto strength = strengthOfFilter (filter);
        for (auto& suggestion : mergeTabsWithoutDuplicates (context))
            if (strength == strengthOf (suggestion.score))
                suggestions.push_back (suggestion);
        // The merged list is in tab order, so it has to be sorted after the strengths are picked
        // out.
        MusicTheory::sortSuggestionsByScore (suggestions);
    }
    else
    {
        // A filter that stands for no tab falls back to the diatonic one.
        suggestions = MusicTheory::getSuggestions (context.chordsBefore, context.key,
                                                   tabOfFilter (filter).value_or (SuggestionTabId::diatonic));
    }

    // Runs last so that it applies to all three sources above.
    if (! chordToneFilter.isEmpty())
        suggestions.erase (std::remove_if (suggestions.begin(), suggestions.end(),
                                           [this] (const ChordSuggestion& s) { return ! soundsEvery (s, chordToneFilter); }),
                           suggestions.end());
    return suggestions;
}

void AppState::setFilter (SuggestionFilterId newFilter)
{
    noteEdit();
    if (filter == newFilter)
        return;
    filter = newFilter;
    sendChangeMessage();
}

void AppState::setViewMode (SuggestionView newViewMode)
{
    noteEdit();
    if (viewMode == newViewMode)
        return;
    viewMode = newViewMode;
    // Filters belong to a view, so the one chosen in the old view is replaced by the first of the
    // new view before listeners are told.
    filter = firstFilterOf (newViewMode);
    sendChangeMessage();
}

void AppState::setChordToneFilter (const juce::StringArray& noteNames)
{
    noteEdit();
    // Stored and announced without a comparison, unlike the clearing below, which stays silent
    // when the filter is already empty.
    chordToneFilter = noteNames;
    sendChangeMessage();
}

void AppState::clearChordToneFilter()
{
    noteEdit();
    if (chordToneFilter.isEmpty())
        return;
    chordToneFilter.clear();
    sendChangeMessage();
}

} // namespace ostinel
