/*
 * Keeps the shared application state and tells listeners when it changes, and turns typed note
 * names into MIDI numbers. Most setters store a value only when it differs, then go through
 * sendChangeMessage, which brings dependent state up to date, raises the work revision and asks
 * for a later broadcast. Held keys, options and library changes have revisions of their own, so a
 * listener can compare numbers to see which kind of change reached it. Library edits also leave
 * notes by revision, from which a copy can be updated entry by entry. Changes made while listeners
 * are being called are detected and counted.
 */
#include "AppState.h"

#include "core/theory/TheorySymbols.h"

#include <algorithm>
#include <iterator>

namespace ostinel
{

namespace
{
    // Stores value when it differs and reports whether it did.
    template <typename T>
    bool storeIfChanged (T& member, const T& value)
    {
        if (member == value)
            return false;
        member = value;
        return true;
    }
}

//==============================================================================
void AppState::sendChangeMessage()
{
    // Voices and filter are settled before the revision rises and the broadcast is requested, so
    // listeners read a state that already agrees with itself.
    noteEdit();
    leadVoices();
    keepFilterOffered();
    ++workRevision;
    broadcastLater();
}

// Leaves the voices and the work revision alone. It does not raise the library revision either:
// the two noteLibrary methods do that, and they do not broadcast.
void AppState::broadcastLibraryChange()
{
    noteEdit();
    broadcastLater();
}

void AppState::broadcastLater()
{
    // Triggers that arrive before the message loop gets to them collapse into one callback, so a
    // run of setters costs one broadcast.
    broadcastCall.triggerAsyncUpdate();
}

// The held keys are no edit of the work: no voices are led and no view of the work is
// told, only the listeners that follow the live input revision.
void AppState::noteLiveInputChanged()
{
    ++liveInputRevision;
    broadcastLater();
}

// The options are no edit of the work either: only the listeners that show or use them
// are told.
void AppState::noteOptionsChanged()
{
    ++optionsRevision;
    broadcastLater();
}

// Runs a pending broadcast at once instead of waiting for the message loop; with none pending it
// does nothing.
void AppState::dispatchPendingMessages()
{
    broadcastCall.handleUpdateNowIfNeeded();
}

// The previous flag is restored rather than cleared, so a broadcast nested in another one leaves
// the outer one still marked as running.
void AppState::callListenersNow()
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    const bool outer = broadcasting;
    broadcasting = true;
    listenerEditedThisBroadcast = false;
    juce::ChangeBroadcaster::sendSynchronousChangeMessage();
    broadcasting = outer;
}

void AppState::noteEdit()
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    if (! broadcasting || listenerEditedThisBroadcast)
        return;

    // A listener changed the model while the others were still reading it.
    listenerEditedThisBroadcast = true;
    // Counted at most once per broadcast, however many edits the listeners make, because the flag
    // above ends later calls early.
    ++broadcastsEditedByListeners;
    jassertfalse;
}

void AppState::noteLibraryChanged()
{
    noteEdit();
    ++libraryRevision;

    // Anything may have changed: what came before tells nothing.
    libraryEntryNotes.clear();
    // A copy made at an earlier revision now gets nullopt from libraryEntriesChangedSince and has
    // to be rebuilt whole.
    libraryNotesFrom = libraryRevision;
}

void AppState::noteLibraryEntriesChanged (const juce::StringArray& ids)
{
    noteEdit();
    ++libraryRevision;

    // All ids of one call share one revision, and notes are appended in rising order; the trimming
    // below and the backward search rely on that.
    for (const auto& id : ids)
        libraryEntryNotes.emplace_back (libraryRevision, id);

    // The notes of long ago are let go; a copy older than what is left makes all of it again.
    constexpr size_t mostNotes = 4096;
    if (libraryEntryNotes.size() > mostNotes)
    {
        const auto cut = libraryEntryNotes.begin() + (std::ptrdiff_t) (libraryEntryNotes.size() / 2);
        // The cut never splits a revision: everything up to the one just before the middle goes.
        // With 4097 notes of revisions 1 to 4097, the middle is index 2048, libraryNotesFrom
        // becomes 2048, and 2049 to 4097 stay.
        libraryNotesFrom = std::prev (cut)->first;
        libraryEntryNotes.erase (libraryEntryNotes.begin(),
                                 std::find_if (cut, libraryEntryNotes.end(),
                                               [this] (const auto& note) { return note.first > libraryNotesFrom; }));
    }
}

// nullopt means the notes no longer reach back that far; an empty list means nothing changed
// since. A revision equal to libraryNotesFrom can still be answered, since the notes kept are all
// later.
std::optional<juce::StringArray> AppState::libraryEntriesChangedSince (juce::uint64 revision) const
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    if (revision < libraryNotesFrom)
        return std::nullopt;

    juce::StringArray ids;
    // Walks from the newest note back and stops at the first one the caller already has. An entry
    // changed several times is listed several times.
    for (auto note = libraryEntryNotes.rbegin(); note != libraryEntryNotes.rend() && note->first > revision; ++note)
        ids.add (note->second);
    return ids;
}

void AppState::postStatus (const juce::String& text)
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    statusText = text;
    broadcastLater();
}

juce::String AppState::takeStatusText()
{
    OSTINEL_ASSERT_MESSAGE_THREAD
    juce::String text;
    // The swap leaves statusText empty, so each posted text is handed out once; a text posted
    // before the last was taken replaces it.
    text.swapWith (statusText);
    return text;
}

//==============================================================================
void AppState::setTriggerRootNote (const juce::String& noteName)
{
    // Called before the comparison, so a listener that sets an unchanged value during a broadcast
    // is noticed too.
    noteEdit();
    if (storeIfChanged (triggerRootNote, noteName))
        sendChangeMessage();
}

void AppState::setKeyboardTriggerEnabled (bool enabled)
{
    noteEdit();
    if (storeIfChanged (keyboardTriggerEnabled, enabled))
        sendChangeMessage();
}

void AppState::setPrecisionCaptureEnabled (bool enabled)
{
    noteEdit();
    if (storeIfChanged (precisionCaptureEnabled, enabled))
        sendChangeMessage();
}

void AppState::setMidiListenEnabled (bool enabled)
{
    noteEdit();
    if (! storeIfChanged (midiListenEnabled, enabled))
        return;

    if (! enabled)
    {
        // Emptied before the broadcast, so listeners do not show keys as held once listening is
        // off.
        heldPitchClasses.clear();
        heldNotes.clear();
    }
    sendChangeMessage();
}

void AppState::setOpenVoicingEnabled (bool enabled)
{
    noteEdit();
    if (storeIfChanged (openVoicingEnabled, enabled))
        sendChangeMessage();
}

void AppState::setEqualVoices (bool enabled)
{
    noteEdit();
    if (storeIfChanged (equalVoices, enabled))
        sendChangeMessage();
}

void AppState::setDupBass (bool enabled)
{
    noteEdit();
    if (storeIfChanged (dupBass, enabled))
        sendChangeMessage();
}

void AppState::setLowRoot (bool enabled)
{
    noteEdit();
    if (storeIfChanged (lowRoot, enabled))
        sendChangeMessage();
}

void AppState::setHoldCommon (bool enabled)
{
    noteEdit();
    if (storeIfChanged (holdCommon, enabled))
        sendChangeMessage();
}

void AppState::setVoiceLeading (bool enabled)
{
    noteEdit();
    if (storeIfChanged (voiceLeading, enabled))
        sendChangeMessage();
}

void AppState::setDupBassOctave (int octaves)
{
    noteEdit();
    // The value is brought into range before it is compared, so an out-of-range request that lands
    // on the stored value is no change and sends nothing.
    if (storeIfChanged (dupBassOct, bassOctaveInRange (octaves)))
        sendChangeMessage();
}

void AppState::setLowRootOctave (int octaves)
{
    noteEdit();
    if (storeIfChanged (lowRootOct, lowRootOctaveInRange (octaves)))
        sendChangeMessage();
}

void AppState::setMaxHoldBars (int bars)
{
    noteEdit();
    if (storeIfChanged (maxHoldBars, holdBarsInRange (bars)))
        sendChangeMessage();
}

void AppState::setChordVelocity (int velocity)
{
    noteEdit();
    // A request for 200 is stored as 127; if 127 is already stored, no message goes out.
    if (storeIfChanged (chordVelocity, juce::jlimit (0, 127, velocity)))
        sendChangeMessage();
}

void AppState::setMelodyVelocity (int velocity)
{
    noteEdit();
    if (storeIfChanged (melodyVelocity, juce::jlimit (0, 127, velocity)))
        sendChangeMessage();
}

void AppState::setHeldPitchClasses (const std::vector<int>& pitchClasses)
{
    noteEdit();
    if (storeIfChanged (heldPitchClasses, pitchClasses))
        noteLiveInputChanged();
}

void AppState::setHeldNotes (const std::vector<int>& notes)
{
    noteEdit();
    if (storeIfChanged (heldNotes, notes))
        noteLiveInputChanged();
}

// Stores without telling any listener, unlike the two setters above.
void AppState::setLowestHeldPitchClass (int pitchClass)
{
    noteEdit();
    lowestHeldPitchClass = pitchClass;
}

void AppState::setPlayingChordIndex (std::optional<int> index)
{
    noteEdit();
    if (playingChordIndex == index)
        return;

    // Goes out through its own notice, so moving from chord to chord in playback neither raises
    // the work revision nor leads the voices again.
    playingChordIndex = index;
    playingChordNotice.sendChangeMessage();
}

// Sends no message itself; listeners learn of the reset with the next broadcast a caller causes.
void AppState::clearChordToneFilterAndInsertPoint()
{
    noteEdit();
    insertPosition.reset();
    chordToneFilter.clear();
}

//==============================================================================
int parseNoteNameToMidi (const juce::String& noteName)
{
    const auto text = noteName.trim();
    if (text.isEmpty())
        return -1;

    // Semitones above C, indexed from A, which is why the row starts at 9.
    static constexpr int letterValues[] = { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
    const auto letter = AsciiCase::toUpper (text[0]);
    if (letter < 'A' || letter > 'G')
        return -1;

    int value = letterValues[letter - 'A'];

    if (text.length() < 2)
        return -1;

    int octaveStart = 1;
    // Only '#' and a lower-case 'b' count as accidentals. The first character is always the
    // letter, so "bb3" reads as B flat 3.
    if (text[1] == '#')
    {
        ++value;
        octaveStart = 2;
    }
    else if (text[1] == 'b')
    {
        --value;
        octaveStart = 2;
    }

    const auto octaveText = text.substring (octaveStart);
    if (octaveText.isEmpty() || ! octaveText.containsOnly ("-0123456789"))
        return -1;

    // Octave 3 holds middle C: "C3" gives 0 + 36 + 24 = 60. The range runs from "C-2" at 0 to "G8"
    // at 127; "Cb-2" comes to -1 and "G#8" to 128, and both return -1.
    const int note = value + 12 * octaveText.getIntValue() + 24;
    return note >= 0 && note <= 127 ? note : -1;
}

} // namespace ostinel
