/*
 * Keeps the chord being built in one state object and turns clicks, loaded chords and held notes
 * into changes to it. Root, quality and extension choices set their field and then share one
 * clearing step that also previews. buildChord makes the chord for sound, text, keyboard markers
 * and storage, and a layered chord, when present, replaces the separate fields there. Changes from
 * AppState come in through followModelChange, which looks at the edited chord first and the held
 * notes second. Inversion and octave edits go to the edited chord at once, while the rest waits
 * for addOrSaveChord.
 */
#include "ChordPickerModel.h"

#include "ChordPickerRules.h"
#include "LiveChordInput.h"

#include "core/theory/ChordQualities.h"
#include "core/theory/Notes.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/Tensions.h"
#include "core/theory/TheorySymbols.h"
#include "core/theory/VoicingDescription.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    // Octaves read from a stored chord, a key click or a shift pass through here, so the picker's
    // own octave stays within -2 to 2.
    int clampOctave (int octave) noexcept { return juce::jlimit (-2, 2, octave); }
}

ChordPickerModel::ChordPickerModel (AppState& s, PreviewFunction preview, VoicedNotesProvider voicedNotes)
    : appState (s), onPreviewChord (std::move (preview)), voicedNotesProvider (std::move (voicedNotes))
{
}

//==============================================================================
void ChordPickerModel::clearForGesture (Gesture gesture)
{
    // How much survives depends on the gesture. The mode name outlives a new quality or extension
    // but not a new root; the type and numeral outlive only an extension change.
    if (gesture == Gesture::root)
        state.modeName.clear();

    if (gesture != Gesture::extension)
    {
        state.chordType.clear();
        state.numeral.clear();
    }

    // What was derived from the previous chord goes. The layered chord must be among it, because
    // buildChord would otherwise return it and ignore the field just changed. The octave shift
    // stays. Callers set their field before calling, since the preview at the end already plays
    // the result.
    state.slashBass.clear();
    clearAlternatives();
    dropCapturedNotes();
    state.layeredChord.reset();
    state.lowerStructureNotes.clear();

    state.inversion = 0;
    previewCurrentChord();
}

void ChordPickerModel::setRoot (const juce::String& name)
{
    // A button or key names a pitch; the chord takes the name the key gives it
    // (B♭ in A minor, where the button reads A♯), and "♭/#" can still change it.
    state.root = MusicTheory::spellPitchClassInKey (keyWhereTheChordGoes(), MusicTheory::noteNameToPitchClass (name));
    updateSpellingPreference();
    clearForGesture (Gesture::root);
}

void ChordPickerModel::selectQuality (const juce::String& qualityId)
{
    state.quality = ChordPickerRules::combineQuality (state.quality, qualityId);
    clearForGesture (Gesture::quality);
}

void ChordPickerModel::toggleExtension (const juce::String& extension)
{
    state.extensions = ChordPickerRules::toggleExtensionIn (state.extensions, extension);
    clearForGesture (Gesture::extension);
}

void ChordPickerModel::cycleInversion()
{
    // Captured notes are one fixed voicing, so they cannot stay attached to a chord that is being
    // turned.
    dropCapturedNotes();
    const int before = state.inversion;

    auto& layered = state.layeredChord;
    if (layered.has_value() && (layered->bass.isNotEmpty() || layered->upperRoot.isNotEmpty()))
    {
        // A layered chord turns over its upper part only; the lower structure stays below.
        const auto& turned = layered->upperRoot.isNotEmpty() ? layered->upperQuality : layered->quality;
        const int tones = (int) MusicTheory::getChordIntervals (turned, {}).size();
        if (tones > 1)
        {
            // The layered chord holds the inversion that buildChord uses; the copy in the state is
            // what gets written to the edited chord. With three tones the steps run 0, 1, 2 and
            // back to 0.
            layered->inversion = (layered->inversion + 1) % tones;
            state.inversion = layered->inversion;
        }
    }
    else
    {
        const int tones = (int) MusicTheory::getChordIntervals (state.quality, state.extensions).size();
        if (tones > 1)
            state.inversion = (state.inversion + 1) % tones;
    }

    // A chord with fewer than two tones has nothing to turn, so there is no preview and no write.
    if (state.inversion == before)
        return;

    previewCurrentChord();
    pushInversionOctaveToEditedChord();
}

void ChordPickerModel::shiftOctave (int delta)
{
    dropCapturedNotes();

    auto& layered = state.layeredChord;
    const int base = layered.has_value() ? layered->octave : state.octaveShift;
    // At octave 2 a shift of +1 is clamped back to 2 and counts as no change.
    const int shifted = clampOctave (base + delta);
    if (shifted == base)
        return;

    if (layered.has_value())
        layered->octave = shifted;
    state.octaveShift = shifted;

    previewCurrentChord();
    pushInversionOctaveToEditedChord();
}

void ChordPickerModel::toggleRootSpelling()
{
    // An unchanged name means there is no other spelling to switch to. The pitch stays the same
    // either way, so nothing is previewed and the inversion, type and numeral are kept.
    const auto respelled = ChordPickerRules::toggleEnharmonicName (state.root);
    if (respelled == state.root)
        return;

    const auto previous = state.root;
    state.root = respelled;
    updateSpellingPreference();

    // The root on the buttons can stand for the bass, the lower root or the upper root of a
    // layered chord. layeredRootField tells which of them has to take the new name.
    if (state.layeredChord.has_value())
        state.layeredChord = LayeredChords::respellLayeredChord (*state.layeredChord, previous, respelled,
                                                                 state.layeredRootField);
}

void ChordPickerModel::handleKeyboardKey (int midiNote)
{
    const int pitchClass = MusicTheory::wrapPitchClass (midiNote);
    const auto name = ChordPickerRules::rootButtonName (MusicTheory::getSharpNoteNames()[(size_t) pitchClass],
                                                        state.preferFlats);

    // The clicked key decides the octave in which the root sounds.
    if (voicedNotesProvider != nullptr)
    {
        const auto notes = voicedNotesProvider (Chord (name, state.quality, state.extensions), false);
        std::optional<int> lowestRoot;
        for (const int n : notes)
            if (MusicTheory::wrapPitchClass (n) == pitchClass && (! lowestRoot.has_value() || n < *lowestRoot))
                lowestRoot = n;

        // Both notes share a pitch class, so the difference is a whole number of octaves. With the
        // lowest voiced root at 48, a click on 72 gives 2, and a click on 84 gives 3, clamped to
        // 2. This must come before setRoot, which previews the chord with this shift.
        if (lowestRoot.has_value())
            state.octaveShift = clampOctave ((midiNote - *lowestRoot) / 12);
    }

    setRoot (name);
}

void ChordPickerModel::keyboardOffsetChanged (int offset)
{
    // Remembered before the option is written, so syncKeyboardSettings does not report the
    // picker's own scrolling as a change from elsewhere.
    state.lastKeyboardOffset = offset;
    appState.setOption (&AppOptions::chordKeyboardOffset, offset);
}

void ChordPickerModel::playChord()
{
    if (onPreviewChord != nullptr)
        onPreviewChord (buildChord());
}

void ChordPickerModel::addOrSaveChord()
{
    if (state.editingChordId.has_value())
    {
        auto chord = buildChord();
        if (const auto* edited = findEditedChord())
        {
            // The picker does not hold the duration or the melody note, so they are carried over
            // from the stored chord. The pointer is read before replaceChord changes the list.
            chord.duration = edited->duration;
            chord.melodyNote = edited->melodyNote;
        }
        appState.replaceChord (*state.editingChordId, chord);
    }
    else
    {
        appState.appendChord (buildChord());
    }

    resetPicker();
}

void ChordPickerModel::setLowerStructureNotes (const juce::StringArray& notes)
{
    clearAlternatives();
    state.lowerStructureNotes = notes;
    auto& layered = state.layeredChord;

    if (notes.isEmpty())
    {
        // Back to the upper part alone. A loaded layered chord shows its lower part on the
        // buttons, so the upper part is taken from the chord itself.
        if (layered.has_value())
        {
            // The upper part of a polychord is only a root and a quality, so the extension buttons
            // are cleared. Over a single bass note the upper part is the whole chord with its
            // extensions.
            if (layered->upperRoot.isNotEmpty())
            {
                state.root = layered->upperRoot;
                state.quality = layered->upperQuality;
                state.extensions.clear();
            }
            else
            {
                state.root = layered->root;
                state.quality = layered->quality;
                state.extensions = layered->extensions;
            }
            updateSpellingPreference();
            layered.reset();
        }

        state.slashBass.clear();
        state.chordType.clear();
        state.numeral.clear();
        return;
    }

    // The upper part comes from the existing layered chord when there is one. A second choice of
    // notes therefore replaces the lower structure instead of stacking on the first, and the
    // buttons may be showing the lower part anyway.
    LayeredChords::UpperPart upper { state.root, state.quality, state.extensions };
    if (layered.has_value())
        upper = layered->upperRoot.isNotEmpty() ? LayeredChords::UpperPart { layered->upperRoot, layered->upperQuality, {} }
                                                : LayeredChords::UpperPart { layered->root, layered->quality, layered->extensions };

    const bool flats = appState.getEffectiveKey().prefersFlats();
    auto chord = LayeredChords::layerOverLowerStructure (upper, notes, flats, state.inversion, state.octaveShift);

    // Read before the chord is moved into the state below, as are the bass and the type.
    const bool polychord = chord.upperRoot.isNotEmpty();
    state.slashBass = polychord ? juce::String() : chord.bass;
    state.chordType = chord.type;
    state.numeral.clear();
    // Here the root buttons still name the upper part. That is the opposite of loadLayeredChord,
    // where they name the lower one.
    state.layeredRootField = polychord ? LayeredChords::RootField::upperRoot : LayeredChords::RootField::root;
    layered = std::move (chord);
}

void ChordPickerModel::cycleAlternative()
{
    const int count = (int) state.alternatives.size();
    if (count <= 1)
        return;

    // Wraps around: with three readings the index runs 0, 1, 2, 0. applyMatch leaves the list of
    // readings alone, so cycling can go on.
    state.alternativeIndex = (state.alternativeIndex + 1) % count;
    applyMatch (state.alternatives[(size_t) state.alternativeIndex]);
    previewCurrentChord();
}

void ChordPickerModel::togglePrecisionCapture()
{
    const bool wasEnabled = appState.precisionCaptureEnabled;
    resetCapturedNotes();
    // The next broadcast reads the held notes again, so a chord already held is captured.
    state.lastInputSignature.clear();
    appState.setPrecisionCaptureEnabled (! wasEnabled);
}

//==============================================================================
void ChordPickerModel::loadChord (const Chord& chord)
{
    // These are the stored values that followModelChange compares against to notice edits made
    // elsewhere. The octave is clamped on both sides of that comparison, so a stored octave
    // outside the range does not look like an edit.
    state.lastSeenInversion = chord.inversion;
    state.lastSeenOctave = clampOctave (chord.octave);

    // Only polychords take the layered path here. A stored slash chord keeps its own root on the
    // buttons and its bass as the lower structure, whereas loadSuggestion treats a bass as layered
    // too.
    if (chord.upperRoot.isNotEmpty())
    {
        loadLayeredChord (chord);
        state.editingChordId = chord.id;
        return;
    }

    loadFields (chord, {});
    state.editingChordId = chord.id;
}

void ChordPickerModel::loadSuggestion (const ChordSuggestion& suggestion)
{
    // A suggestion is a new chord, so adding it later appends instead of replacing the chord that
    // was being edited.
    state.editingChordId.reset();

    const bool layered = suggestion.bass.isNotEmpty() || suggestion.upperRoot.isNotEmpty();
    Chord chord (suggestion.root, suggestion.quality, layered ? juce::StringArray() : suggestion.extensions, suggestion.display);
    chord.type = suggestion.type;
    chord.numeral = suggestion.numeral;
    chord.inversion = suggestion.inversion;
    chord.bass = suggestion.bass;
    chord.upperRoot = suggestion.upperRoot;
    chord.upperQuality = suggestion.upperQuality;

    if (layered)
        loadLayeredChord (chord);
    else
        loadFields (chord, ChordPickerRules::modeDisplayName (suggestion.category));
}

void ChordPickerModel::loadFields (const Chord& chord, const juce::String& mode)
{
    state.root = chord.root;
    state.quality = chord.quality;
    state.extensions = chord.extensions;
    state.inversion = chord.inversion;
    state.octaveShift = clampOctave (chord.octave);
    updateSpellingPreference();
    state.layeredChord.reset();
    state.chordType = chord.type;
    state.numeral = chord.numeral;
    state.slashBass = chord.bass;
    clearAlternatives();
    resetCapturedNotes();
    state.modeName = mode;
    // Needs the slash bass and the layered chord in their final state, so it comes last.
    updateBassNoteNames();
}

void ChordPickerModel::loadLayeredChord (const Chord& chord)
{
    // Shown from below: the root buttons mark the bass or the lower root, the quality
    // buttons the lower chord, the extension buttons what the upper part adds.
    const bool polychord = chord.upperRoot.isNotEmpty();
    const auto& lowerRoot = polychord ? chord.root : chord.bass;
    const juce::String lowerQuality = polychord ? chord.quality : juce::String();
    const auto& upperRoot = polychord ? chord.upperRoot : chord.root;
    const auto& upperQuality = polychord ? chord.upperQuality : chord.quality;

    // Semitones from the lower root up to the upper one, wrapped into one octave: D over C gives
    // 2, and C over G gives -7, which becomes 5.
    const int interval = MusicTheory::wrapPitchClass (MusicTheory::noteNameToPitchClass (upperRoot)
                                                      - MusicTheory::noteNameToPitchClass (lowerRoot));

    state.root = lowerRoot;
    state.quality = lowerQuality;
    state.extensions = ChordPickerRules::upperStructureTensions (interval, upperQuality, lowerQuality);
    state.inversion = chord.inversion;
    updateSpellingPreference();
    state.octaveShift = clampOctave (chord.octave);
    state.chordType = chord.type;
    state.numeral = chord.numeral;
    state.slashBass = chord.bass;
    state.modeName.clear();
    // buildChord returns this copy as a whole; the fields set above serve the buttons.
    state.layeredChord = chord;
    state.layeredRootField = polychord ? LayeredChords::RootField::root : LayeredChords::RootField::bass;
    // Notes captured from an earlier played chord are not this chord's voicing.
    resetCapturedNotes();
    updateBassNoteNames();
}

//==============================================================================
ChordPickerModel::KeyboardSettingsChange ChordPickerModel::syncKeyboardSettings()
{
    KeyboardSettingsChange change;
    const auto& options = appState.getOptions();
    // Each difference is stored as it is found, so a change is reported once and a second call
    // returns both flags false.
    if (options.chordKeyboardOffset != state.lastKeyboardOffset)
    {
        state.lastKeyboardOffset = options.chordKeyboardOffset;
        change.offsetChanged = true;
    }
    if (options.showChordKeyboard != state.keyboardShown)
    {
        state.keyboardShown = options.showChordKeyboard;
        change.shownChanged = true;
    }
    return change;
}

void ChordPickerModel::followModelChange()
{
    if (state.editingChordId.has_value())
    {
        // Without an insert position the edit counts as ended, and the picker goes back to its
        // defaults. The same happens below when the edited chord is no longer in the list.
        if (! appState.insertPosition.has_value())
        {
            resetPicker();
            return;
        }

        if (const auto* edited = findEditedChord())
        {
            // Inversion and octave are the edits other views make to a chord being edited here.
            if (edited->inversion != state.lastSeenInversion)
            {
                state.inversion = state.lastSeenInversion = edited->inversion;
                if (state.layeredChord.has_value())
                    state.layeredChord->inversion = edited->inversion;
            }

            const int octave = clampOctave (edited->octave);
            if (octave != state.lastSeenOctave)
            {
                state.octaveShift = state.lastSeenOctave = octave;
                if (state.layeredChord.has_value())
                    state.layeredChord->octave = octave;
            }
        }
        else
        {
            resetPicker();
        }
    }

    followHeldNotes();
}

void ChordPickerModel::followHeldNotes()
{
    if (! appState.midiListenEnabled && ! appState.precisionCaptureEnabled)
        return;

    if (appState.heldPitchClasses.size() < 2)
    {
        // Letting go re-arms recognition: the same chord played again reloads and flashes.
        state.lastChordSignature.clear();
        state.lastInputSignature.clear();
        return;
    }

    const auto signature = LiveChordInput::inputSignature (appState.heldPitchClasses, appState.lowestHeldPitchClass);
    // The pitch classes and the lowest one are unchanged, so the chord is not identified again.
    // Doubling a held C an octave higher ends up here and can only extend the capture. The capture
    // must not be empty: notes dropped by an edit are not taken up again while the same keys stay
    // down.
    if (signature == state.lastInputSignature)
    {
        if (appState.precisionCaptureEnabled && ! state.capturedNotes.empty()
            && LiveChordInput::captureGrows (state.capturedNotes, appState.heldNotes))
        {
            state.capturedNotes = appState.heldNotes;
            state.captureDropped = false;
        }
        return;
    }

    state.lastInputSignature = signature;
    state.alternatives = MusicTheory::identifyChordCandidates (appState.heldPitchClasses, appState.lowestHeldPitchClass);
    // All readings are respelled now, so cycleAlternative can apply them as they are.
    const auto key = appState.getEffectiveKey();
    for (auto& reading : state.alternatives)
        reading.chord = MusicTheory::respellChordForKey (reading.chord, key);
    state.alternativeIndex = 0;

    // Notes that match no chord leave the picker's current chord in place, with no readings to
    // cycle.
    if (state.alternatives.empty())
        return;

    applyMatch (state.alternatives.front());
    if (appState.precisionCaptureEnabled)
    {
        state.capturedNotes = appState.heldNotes;
        state.captureDropped = false;
    }

    // Taken after applyMatch because it includes the inversion set there. A different set of keys
    // that gives the same chord and inversion does not fire the callback again.
    const auto chordSignature = LiveChordInput::chordSignature (state.alternatives.front().chord, state.inversion);
    if (chordSignature != state.lastChordSignature)
    {
        state.lastChordSignature = chordSignature;
        if (onChordRecognised != nullptr)
            onChordRecognised();
    }
}

void ChordPickerModel::applyMatch (const ChordMatch& match)
{
    const auto& chord = match.chord;
    state.root = chord.root;
    state.quality = chord.quality;
    state.extensions = chord.extensions;
    // The edited chord's id is not touched, so a chord played during an edit becomes the new
    // content of that chord on saving.
    state.octaveShift = 0;
    state.slashBass = chord.bass;
    state.layeredChord.reset();
    state.chordType.clear();
    state.numeral.clear();
    state.modeName.clear();
    state.lowerStructureNotes.clear();
    // The bass is stored under its sharp name, which is how the lower structure's toggles are
    // identified.
    if (chord.bass.isNotEmpty())
        state.lowerStructureNotes.add (ChordPickerRules::toSharpKeyName (chord.bass));
    state.inversion = chord.inversion;
    updateSpellingPreference();
}

//==============================================================================
Chord ChordPickerModel::buildChord() const
{
    Chord chord;
    if (state.layeredChord.has_value())
    {
        chord = *state.layeredChord;
    }
    else
    {
        chord = Chord (state.root, state.quality, state.extensions, chordSymbolText());
        chord.type = state.chordType;
        chord.numeral = state.numeral;
        chord.inversion = state.inversion;
        chord.octave = state.octaveShift;
        chord.bass = state.slashBass;
    }

    // Applies to layered and plain chords alike. The anchor flag is set only together with
    // captured notes.
    if (! state.capturedNotes.empty())
    {
        chord.capturedMidi = state.capturedNotes;
        chord.vlAnchor = true;
    }
    return chord;
}

juce::String ChordPickerModel::chordSymbolText() const
{
    if (state.layeredChord.has_value())
        return state.layeredChord->display;

    const auto symbol = MusicTheory::buildChordSymbol (state.root, state.quality, state.extensions);
    return state.slashBass.isNotEmpty() ? symbol + "/" + state.slashBass : symbol;
}

juce::String ChordPickerModel::chordTitleText() const
{
    auto text = chordSymbolText();
    if (appState.getOptions().showSlashInversions)
        text += MusicTheory::getInversionBassSuffix (buildChord());
    // Signs are converted before the mode name is added, so the conversion does not touch the mode
    // name.
    text = TheorySymbols::chordNameWithSigns (text);
    if (state.modeName.isNotEmpty())
        text += " (" + state.modeName + ")";
    return text;
}

juce::String ChordPickerModel::chordNoteNamesText() const
{
    return MusicTheory::getChordNoteNames (buildChord()).joinIntoString ("\n");
}

int ChordPickerModel::extensionTensionClass (const juce::String& extension) const
{
    // Asked for the chord without its extensions, so a button's class does not depend on which
    // extensions are already on. An extension that is not listed gets 0.
    const auto tensions = MusicTheory::getAvailableTensions (Chord (state.root, state.quality), appState.getEffectiveKey());
    const auto found = tensions.find (extension);
    return found != tensions.end() ? found->second : 0;
}

bool ChordPickerModel::isLowerStructureActive() const
{
    return ! state.lowerStructureNotes.isEmpty() || state.slashBass.isNotEmpty()
        || (state.layeredChord.has_value() && state.layeredChord->upperRoot.isNotEmpty());
}

ChordKeyboardLayers ChordPickerModel::keyboardLayers() const
{
    // Held notes are shown only while readings exist. An edit that clears the readings switches
    // the keyboard to the built chord even if the keys are still down.
    const bool live = (appState.midiListenEnabled || appState.precisionCaptureEnabled)
                   && appState.heldPitchClasses.size() >= 2 && ! state.alternatives.empty();
    const auto chord = buildChord();

    std::vector<int> notes;
    if (live)
        notes = appState.heldNotes;
    else if (voicedNotesProvider != nullptr)
        notes = voicedNotesProvider (chord, isEditing());

    // Played notes are shown as they are; in a built chord every note belongs to it.
    const auto infos = MusicTheory::describeVoicing (chord, notes, ! live);

    ChordKeyboardLayers layers;
    const bool hasAddedBass = std::any_of (infos.begin(), infos.end(), [] (const VoicedNoteInfo& i) { return i.isBass; });
    const bool hasExtension = std::any_of (infos.begin(), infos.end(),
                                           [] (const VoicedNoteInfo& i) { return ! i.isBass && i.layer == 2; });
    // Tested first, so a polychord gets the lower and upper captions even when one of its notes is
    // marked as the bass. The bass is left out of hasExtension, or it could pass for an extension
    // by its layer alone.
    if (chord.upperRoot.isNotEmpty())
    {
        layers.toneCaption = "Lower";
        layers.extensionCaption = "Upper";
    }
    else if (hasAddedBass)
    {
        layers.toneCaption = "Chord tones";
        layers.extensionCaption = hasExtension ? "Extensions / Bass" : "Bass";
    }
    else
    {
        layers.toneCaption = "Chord tones";
        layers.extensionCaption = "Extensions";
    }

    for (const auto& info : infos)
        layers.markers.push_back ({ info.midiNote, info.layer, info.intervalLabel });
    return layers;
}

//==============================================================================
void ChordPickerModel::updateSpellingPreference()
{
    const auto& root = state.root;
    // "Bb" turns flats on and "F#" turns them off, while a natural such as "C" keeps the earlier
    // preference.
    if (root.length() == 2 && root[1] == 'b')
        state.preferFlats = true;
    else if (root.contains ("#"))
        state.preferFlats = false;
}

void ChordPickerModel::updateBassNoteNames()
{
    state.lowerStructureNotes = LayeredChords::lowerStructureNoteNames (state.slashBass, state.layeredChord);
}

void ChordPickerModel::clearAlternatives()
{
    if (state.alternatives.empty())
        return;
    state.alternatives.clear();
    state.alternativeIndex = 0;
}

void ChordPickerModel::dropCapturedNotes()
{
    // Unlike resetCapturedNotes, this records that a capture was lost to an edit, and only if
    // there was one. Loading a chord or resetting the picker clears that record instead.
    if (state.capturedNotes.empty())
        return;
    state.capturedNotes.clear();
    state.captureDropped = true;
}

void ChordPickerModel::resetCapturedNotes()
{
    state.capturedNotes.clear();
    state.captureDropped = false;
}

void ChordPickerModel::resetPicker()
{
    // The keyboard settings and the recognition signatures stay: a chord still held after
    // an add is not loaded again.
    state.root = "C";
    state.quality = "maj";
    state.extensions.clear();
    state.inversion = 0;
    state.octaveShift = 0;
    state.preferFlats = false;
    state.modeName.clear();
    state.chordType.clear();
    state.numeral.clear();
    state.slashBass.clear();
    state.layeredChord.reset();
    state.layeredRootField = LayeredChords::RootField::root;
    state.editingChordId.reset();
    state.lowerStructureNotes.clear();
    clearAlternatives();
    resetCapturedNotes();
    // Comes after the edit id is cleared, so a broadcast caused by this call does not find an edit
    // without a position and reset again.
    appState.setInsertPosition (std::nullopt);
}

void ChordPickerModel::previewCurrentChord()
{
    if (onPreviewChord != nullptr)
        onPreviewChord (buildChord());
}

void ChordPickerModel::pushInversionOctaveToEditedChord()
{
    int index = -1;
    // A chord not yet added exists only in the picker, so there is nothing to write to.
    if (! state.editingChordId.has_value() || findEditedChord (&index) == nullptr)
        return;

    // Recorded first, so that the broadcast these edits cause is not taken for an edit made elsewhere.
    state.lastSeenInversion = state.inversion;
    state.lastSeenOctave = state.octaveShift;
    appState.setChordInversion (index, state.inversion);
    appState.setChordOctave (index, state.octaveShift);
}

KeyInfo ChordPickerModel::keyWhereTheChordGoes() const
{
    int index = 0;
    // An edited chord takes the key in force after the one before it: index 2 asks for the key
    // after chord 1. A new chord asks for the key after the last one. The first chord, or an empty
    // list, passes -1.
    if (findEditedChord (&index) != nullptr)
        return appState.getKeyAfterChord (index - 1);
    return appState.getKeyAfterChord ((int) appState.chords.size() - 1);
}

const Chord* ChordPickerModel::findEditedChord (int* index) const
{
    if (! state.editingChordId.has_value())
        return nullptr;

    for (size_t i = 0; i < appState.chords.size(); ++i)
    {
        // Found by id, so the edit follows its chord when the list is reordered. The pointer
        // refers into that list and must not be kept across a change to it; without a match the
        // index is left as it was.
        if (appState.chords[i].id == *state.editingChordId)
        {
            if (index != nullptr)
                *index = (int) i;
            return &appState.chords[i];
        }
    }
    return nullptr;
}

} // namespace ostinel
