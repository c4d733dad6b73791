#pragma once

#include "BlockEvents.h"
#include "HandOver.h"
#include "MelodyMidiEvent.h"
#include "NoteTracking.h"
#include "PreparedPlayback.h"

#include "core/model/Patterns.h"
#include "core/theory/Chord.h"
#include "core/voicing/ChordVoicing.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace ostinel
{

// Turns the progression into MIDI on the audio thread: channel-1 block chords,
// channel-1 pattern notes and controllers, the melody on its own channel (2), and
// single-chord auditions from the views or the MIDI keyboard.
//
// Threads. The setters and auditionChord run on the message thread (the state setters
// also on a host's thread); each bounds what it is given, builds everything the audio
// thread will need (voicings with the options, tie runs, rendered patterns) and hands
// the finished object over by pointer swap under a spin lock. renderBlock and
// triggerChord run on the audio thread; they take the waiting objects over at fixed
// moments (auditions and keyboard chords at the next block, the progression with its
// patterns and options at the next chord boundary, the melody at the next pass) and
// never allocate, free or wait beyond a pointer swap. What they give up is freed by
// the next writer.
class PlaybackEngine
{
public:
    using VoicingLayers = ostinel::VoicingLayers;

    PlaybackEngine();
    ~PlaybackEngine();

    // --- message thread ------------------------------------------------------------
    // Restarts the running state at a new sample rate without sending anything; the next
    // block releases whatever was still sounding.
    void prepare (double sampleRate);

    // Plays the chords from the first one; an empty list stops playback instead.
    void setProgression (std::vector<Chord> chords);
    // A new list: heard from the next chord boundary while playing, and what the next
    // start plays (startPrepared) while stopped.
    void updateProgression (std::vector<Chord> chords);
    // Any thread, the audio thread too (a host's transport starts and stops playback
    // there). startPrepared plays the progression last handed over from the start of the
    // next block rendered, and starts it again when it plays already: from its first
    // chord, or with that block standing fromBeat beats into playback (the passes
    // repeating, with their rests), the chord in force struck there and the rest on their
    // beats; a negative fromBeat starts the first chord that many beats later. It builds
    // nothing, and returns false, changing nothing, when that progression has no chords.
    // After stop the next block releases everything.
    bool startPrepared (double fromBeat = 0.0) noexcept;
    void stop() noexcept;

    void setPatternBank (PatternBank bank);
    void clearPatternBank();
    PatternBank getPatternBank() const;
    // The bank as last set, for the message thread, the only one that sets it (a host's
    // threads take copies through getPatternBank); the same object for the engine's life,
    // so the window reads its patterns from here rather than keeping a copy.
    const PatternBank& getPatternBankOnMessageThread() const noexcept { return patterns; }

    // The melody, heard from the start of the next pass of the progression.
    void setMelodyEvents (std::vector<MelodyMidiEvent> events);
    std::vector<MelodyMidiEvent> getMelodyEvents() const;

    // The chords the MIDI keyboard starts (triggerChord), in the progression's order;
    // each plays the pattern slot in force at it.
    void setTriggerChords (std::vector<Chord> chords);

    // Plays one chord for 1.2 s, with the progression's voicing options when asked.
    void auditionChord (const Chord& chord, bool applyOptions);

    VoicingLayers getVoicingLayers (const Chord& chord, bool applyOptions) const;
    std::vector<int> getVoicedNotes (const Chord& chord, bool applyOptions) const;

    // Options. The voicing options take effect at the next chord boundary (the
    // prepared progression is rebuilt); the others at the next point that reads them.
    void setVoicingOptions (VoicingOptions options);
    void setPatternsEnabled (bool enabled);
    bool arePatternsEnabled() const noexcept { return patternsEnabled.load(); }
    void setHostSync (bool enabled);
    void setHoldCommonTones (bool enabled);
    void setLoopRestEnabled (bool enabled);
    void setMaxHoldBars (int bars);         // 0: unlimited
    void setBeatsPerBar (double beats);     // numerator x 4 / denominator
    void setChordVelocity (int velocity);   // 0..127; 0 silences chords and patterns
    void setMelodyVelocity (int velocity);  // 0..127; 0 silences the melody
    void setMelodyMuted (bool muted);

    // Any thread.
    bool isPlaying() const noexcept { return playing.load(); }
    int getPlayingChordIndex() const noexcept { return playingChordIndex.load(); }

    // The length in beats of the chord this engine started last: the chord's tied
    // length for a block chord, 4 for auditions and pattern chords [4]. The built-in
    // voices of the same processor read it when a note starts to scale their release.
    const std::atomic<float>& getCurrentChordBeats() const noexcept { return currentChordBeats; }

    // --- audio thread ----------------------------------------------------------------
    // Ends at the start of out every note the engine holds (chords, patterns, the
    // melody, auditions) without moving playback on: what renders next starts no
    // note of its own until its next chord.
    void releaseAll (juce::MidiBuffer& out) noexcept;

    // How many chords the keyboard trigger can start right now.
    int getTriggerChordCount() const noexcept;

    // Starts keyboard chord triggerIndex at the given sample of the next block rendered,
    // at the note's velocity (0 plays at 1); a later chord takes over from it at its own
    // sample. False when there is no such chord.
    bool triggerChord (int triggerIndex, int inputVelocity, int sampleOffset = 0) noexcept;

    // Adds this block's events to out. The tempo is the host's when host sync is on and
    // the host reports one, else the given tempo. out should have room for
    // BlockEvents::capacity events (juce::MidiBuffer::ensureSize), so that adding
    // never allocates.
    void renderBlock (juce::MidiBuffer& out, int numSamples,
                      const juce::Optional<juce::AudioPlayHead::PositionInfo>& hostPosition, double tempo) noexcept;

private:
    struct PostedAudition
    {
        AuditionRequest request;
        std::uint64_t sequence = 0;
    };

    struct MelodyTrack
    {
        std::vector<MelodyMidiEvent> events;
    };

    struct TriggerRequest
    {
        int index = -1;
        int velocity = 0;
        std::uint64_t sequence = 0;
        int offset = 0;
    };

    // Keyboard chords asked for in one block; more than that and the last one is replaced.
    static constexpr int maxTriggersPerBlock = 64;

    // Writers (message or host thread), under writerLock.
    void postArrangement (bool chordListChanged);
    void postTriggerSet();

    // Audio thread.
    void followTempo (const juce::Optional<juce::AudioPlayHead::PositionInfo>& hostPosition, double tempo,
                      std::int64_t blockStart) noexcept;
    void releaseEverything() noexcept;
    void playAuditions (std::int64_t blockStart, int numSamples) noexcept;
    void startAudition (const AuditionRequest& request, int triggerVelocity, std::int64_t blockStart, int offset) noexcept;
    void takeOverTriggerSet() noexcept;
    void endBlockAudition (std::int64_t blockStart, int upTo) noexcept;
    void renderPatternAudition (std::int64_t blockStart, int upTo) noexcept;
    void silencePlayback() noexcept;
    void renderPlayback (std::int64_t blockStart, int numSamples) noexcept;
    void restartAt (double fromBeat, std::int64_t blockStart) noexcept;
    bool chordBoundary (std::int64_t blockStart, int offset) noexcept;
    void startChord (const PreparedChord& chord, int offset, std::int64_t now, bool hold) noexcept;
    void scheduleBoundaryAfter (double beats, std::int64_t now) noexcept;
    void renderMelody (std::int64_t blockStart, int from, int to) noexcept;
    void renderPattern (std::int64_t blockStart, int from, int to) noexcept;
    void clearPattern() noexcept;
    void sendNoteOffs (int offset, const SoundingNotes& notes) noexcept;
    void sendChordNoteOns (int offset, const SoundingNotes& notes) noexcept;
    void releaseMelody (int offset) noexcept;
    void publishChordIndex (int index) noexcept;

    // --- writer side: the inputs as last set, bounded -----------------------------------
    mutable juce::CriticalSection writerLock;
    std::vector<Chord> progression;
    std::vector<Chord> triggerChords;
    PatternBank patterns;
    std::vector<MelodyMidiEvent> melody;
    VoicingOptions voicing;

    // --- hand-overs ---------------------------------------------------------------------
    HandOver<PostedAudition> auditions;
    HandOver<Arrangement> arrangements;
    HandOver<MelodyTrack> melodies;
    HandOver<TriggerSet> triggers;
    std::atomic<std::uint64_t> auditionSequence { 0 };
    std::atomic<bool> chordsPending { false };   // the waiting arrangement has a new chord list
    std::atomic<bool> progressionPrepared { false }; // the progression last handed over has chords
    std::atomic<bool> restartRequested { false };
    std::atomic<double> startBeat { 0.0 };

    // --- state others read ------------------------------------------------------------
    std::atomic<bool> playing { false };
    std::atomic<int> playingChordIndex { -1 };
    std::atomic<float> currentChordBeats { 4.0f };

    // --- options --------------------------------------------------------------------------
    std::atomic<bool> patternsEnabled { false };
    std::atomic<bool> hostSync { false };
    std::atomic<bool> holdCommonTones { false };
    std::atomic<bool> loopRestEnabled { true };
    std::atomic<int> maxHoldBars { 0 };
    std::atomic<double> beatsPerBar { 4.0 };
    std::atomic<int> chordVelocity { 100 };
    std::atomic<int> melodyVelocity { 100 };
    std::atomic<bool> melodyMuted { false };

    // --- audio thread -----------------------------------------------------------------
    double sampleRate = 44100.0;
    double samplesPerBeat = 0.0;  // of the last block; 0 before the first
    std::int64_t sampleCounter = 0;
    BlockEvents events;
    bool releaseOnNextBlock = false;

    std::array<TriggerRequest, maxTriggersPerBlock> pendingTriggers;
    int pendingTriggerCount = 0;
    SoundingNotes auditionNotes;
    std::int64_t auditionOffSample = -1;
    std::vector<MelodyMidiEvent> auditionEvents;
    size_t auditionEventIndex = 0;
    NoteCounts auditionPatternNotes;
    BeatClock auditionClock;
    double auditionLengthBeats = 0.0;
    std::int64_t auditionLastEventSample = 0;
    bool auditionPatternActive = false;

    int chordIndex = -1;  // the audio thread's own playingChordIndex
    SoundingNotes soundingNotes;
    double previousChordBeats = 0.0;
    BeatClock chordClock;
    double nextBoundaryBeat = 0.0;
    std::int64_t boundarySample = 0;
    bool inLoopRest = false;

    size_t melodyEventIndex = 0;
    BeatClock melodyClock;
    std::array<NoteCounts, 16> melodyNotes;
    std::array<NoteCounts, 16> melodySkipped;   // note-ons passed over by a start inside the pass

    const std::vector<MelodyMidiEvent>* patternEvents = nullptr;
    size_t patternEventIndex = 0;
    BeatClock patternClock;
    NoteCounts patternNotes;
    NoteCounts patternSkipped;                   // note-ons passed over by a start inside the pattern
    float patternVelocityScale = 1.0f;
    bool patternActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaybackEngine)
};

} // namespace ostinel
