/*
 * Plays a chord progression, its patterns, a melody and auditioned chords as MIDI, one audio block
 * at a time. Writers bound their input, build complete arrangements, melodies or trigger sets
 * under writerLock, and post them; the audio side adopts them at chosen points, so a change cannot
 * disturb a chord halfway. renderBlock updates the tempo, plays auditions, then renders playback
 * in segments between chord boundaries. Musical positions stay in beats and become samples through
 * the clocks, while the sets of sounding notes record what must still be released. Transport
 * commands only set flags, which the next block acts on.
 */
#include "PlaybackEngine.h"

#include "PlaybackBounds.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ostinel
{

namespace
{
    constexpr double auditionSeconds = 1.2;
    constexpr double loopRestBeats = 4.0;
    constexpr double auditionBeats = 4.0;
    // Held beats are sums of chord lengths, so a total a hair under the hold limit must still
    // count as having reached it.
    constexpr double heldBeatsTolerance = 1e-9;

    // Sample positions are computed in double precision from exact beat positions; a
    // position a hair off an integer is that integer, whatever the rounding did.
    constexpr double positionTolerance = 1e-6;

    std::int64_t firstSampleAtOrAfter (double position) noexcept
    {
        // 100.0000001 gives 100, not 101, while 100.5 gives 101. Used for boundaries, which must
        // not fall before their position.
        return (std::int64_t) std::ceil (position - positionTolerance);
    }

    std::int64_t sampleOf (double position) noexcept
    {
        // 99.9999999 gives 100, while 100.5 gives 100. Used for events, which take the sample
        // their position lies in.
        return (std::int64_t) std::floor (position + positionTolerance);
    }

    int offsetIn (std::int64_t sample, std::int64_t blockStart, int from) noexcept
    {
        // An event that lies before the segment, for instance after a tempo change, is moved up to
        // its start. This keeps offsets from going negative or landing ahead of the note-offs sent
        // at a boundary.
        return (int) std::max<std::int64_t> (sample - blockStart, from);
    }

    bool isNoteOnWithVelocity (const juce::MidiMessage& message) noexcept
    {
        const auto* bytes = message.getRawData();
        // A note-on with velocity 0 counts as a note-off in MIDI, so the velocity byte is tested
        // along with the status.
        return message.getRawDataSize() >= 3 && (bytes[0] & 0xF0) == 0x90 && bytes[2] > 0;
    }

    // Velocity arithmetic in single precision, halves away from zero.
    int scaledVelocity (int velocity, float scale) noexcept
    {
        // The lower limit is 1 because scaling a soft note to 0 would turn its note-on into a
        // note-off.
        return juce::jlimit (1, 127, (int) std::round ((float) velocity * scale));
    }

    // Hands every event from index on that falls before the sample end to
    // send (message, sample), moving index past it.
    template <typename Send>
    void sendDueEvents (const std::vector<MelodyMidiEvent>& list, size_t& index, const BeatClock& clock,
                        double samplesPerBeat, std::int64_t end, Send&& send) noexcept
    {
        // Needs the list in beat order: it stops at the first event that is not due and leaves
        // index there, so the next call resumes at that event.
        for (; index < list.size(); ++index)
        {
            const auto at = sampleOf (clock.sampleAt (list[index].beat, samplesPerBeat));
            if (at >= end)
                return;
            send (list[index].message, at);
        }
    }

    void keepNotes (SoundingNotes& into, const std::vector<int>& notes)
    {
        into.clear();
        for (int note : notes)
            into.add (note);
    }
}

// The four hand-overs start with empty objects, so live() has something to return before anything
// is posted.
PlaybackEngine::PlaybackEngine()
    : auditions (std::make_unique<PostedAudition>()),
      arrangements (std::make_unique<Arrangement>()),
      melodies (std::make_unique<MelodyTrack>()),
      triggers (std::make_unique<TriggerSet>())
{
    // Room is reserved up front because startAudition fills this vector on the audio thread, where
    // it must not allocate.
    auditionEvents.reserve (BlockEvents::capacity);
}

PlaybackEngine::~PlaybackEngine() = default;

//==============================================================================
// Writers

void PlaybackEngine::prepare (double newSampleRate)
{
    sampleRate = PlaybackBounds::sampleRate (newSampleRate);
    // Zero means no tempo is known yet, so the first followTempo sets one without retiming the
    // clocks.
    samplesPerBeat = 0.0;
    sampleCounter = 0;

    // Notes still sounding are kept, and released by the next block: a receiver must
    // never be left holding a note the engine has forgotten.
    releaseOnNextBlock = true;

    // -1 means no block audition is waiting for its end.
    auditionOffSample = -1;
    auditionEvents.clear();
    auditionEventIndex = 0;
    auditionPatternActive = false;
    pendingTriggerCount = 0;

    chordIndex = -1;
    publishChordIndex (-1);
    inLoopRest = false;
    chordClock.start (0);
    nextBoundaryBeat = 0.0;
    // Boundary and sample counter both restart at 0, so if playback is still on, the next block
    // begins with the first chord.
    boundarySample = 0;

    melodyEventIndex = 0;
    melodyClock.start (0);
    patternEvents = nullptr;
    patternEventIndex = 0;
    patternActive = false;
}

// Callers hold writerLock, since this reads progression, patterns and voicing together and they
// must belong to one state.
void PlaybackEngine::postArrangement (bool chordListChanged)
{
    auto next = std::make_unique<Arrangement> (buildArrangement (progression, patterns, voicing));
    next->chordListChanged = chordListChanged;
    arrangements.post (std::move (next), [this] (Arrangement& arrangement, const Arrangement* replaced)
    {
        // The flag is inherited from the arrangement being replaced. Otherwise a pattern or
        // voicing change posted right after a chord change would hide that the chords differ, and
        // chordBoundary could carry on a tied run from the old list.
        if (replaced != nullptr && replaced->chordListChanged)
            arrangement.chordListChanged = true;
        if (arrangement.chordListChanged)
            chordsPending.store (true);
    });
}

void PlaybackEngine::postTriggerSet()
{
    triggers.post (std::make_unique<TriggerSet> (buildTriggerSet (triggerChords, patterns, voicing)));
}

void PlaybackEngine::setProgression (std::vector<Chord> chords)
{
    // An empty list stops playback but leaves the stored progression in place.
    if (chords.empty())
    {
        playing.store (false);
        playingChordIndex.store (-1);
        return;
    }

    updateProgression (std::move (chords));
    startPrepared();
}

// Leaves the transport alone: while playing, the new chords are adopted at the next boundary that
// does not merely continue a tied run.
void PlaybackEngine::updateProgression (std::vector<Chord> chords)
{
    const juce::ScopedLock lock (writerLock);
    for (auto& chord : chords)
        chord = PlaybackBounds::chord (std::move (chord));
    progression = std::move (chords);
    postArrangement (true);
    // Set after posting, so startPrepared cannot succeed before there is an arrangement to play.
    progressionPrepared.store (! progression.empty());
}

void PlaybackEngine::stop() noexcept
{
    // No note-offs are sent from here; the next renderBlock sees the flag and releases what sounds
    // through silencePlayback.
    playing.store (false);
    playingChordIndex.store (-1);
}

void PlaybackEngine::setPatternBank (PatternBank bank)
{
    const juce::ScopedLock lock (writerLock);
    patterns = PlaybackBounds::bank (bank);
    // Patterns are built into both the arrangement and the trigger set, so both are rebuilt.
    // Passing false says the chord list is the same, which lets a tied run in progress finish
    // undisturbed.
    postArrangement (false);
    postTriggerSet();
}

void PlaybackEngine::clearPatternBank()
{
    setPatternBank (PatternBank());
}

PatternBank PlaybackEngine::getPatternBank() const
{
    const juce::ScopedLock lock (writerLock);
    PatternBank copy;
    copy.copyAssign (patterns);
    return copy;
}

void PlaybackEngine::setMelodyEvents (std::vector<MelodyMidiEvent> events)
{
    // Bounding and sorting happen before the lock is taken, so other writers wait only for the
    // copy and the post. The copy in melody serves getMelodyEvents, because the track itself is
    // handed over.
    auto track = std::make_unique<MelodyTrack>();
    track->events = PlaybackBounds::melody (std::move (events));

    const juce::ScopedLock lock (writerLock);
    melody = track->events;
    melodies.post (std::move (track));
}

std::vector<MelodyMidiEvent> PlaybackEngine::getMelodyEvents() const
{
    const juce::ScopedLock lock (writerLock);
    return melody;
}

void PlaybackEngine::setTriggerChords (std::vector<Chord> chords)
{
    const juce::ScopedLock lock (writerLock);
    for (auto& chord : chords)
        chord = PlaybackBounds::chord (std::move (chord));
    triggerChords = std::move (chords);
    postTriggerSet();
}

void PlaybackEngine::auditionChord (const Chord& chord, bool applyOptions)
{
    auto posted = std::make_unique<PostedAudition>();
    const auto bounded = PlaybackBounds::chord (chord);

    const juce::ScopedLock lock (writerLock);
    auto& request = posted->request;
    request.notes = PlaybackBounds::playableNotes (ostinel::getVoicedNotes (bounded, applyOptions, voicing));

    // A chord that would play a pattern is auditioned as a block chord at the pattern's
    // mean velocity.
    const int velocity = chordVelocity.load();
    if (patternsEnabled.load() && velocity != 0)
    {
        // A negative slot means no pattern applies, and the request's velocity is left as it was.
        // The mean below needs a slot with at least one note.
        const int slot = patterns.resolveSlot (bounded.patternSlot);
        if (slot >= 0)
        {
            const auto& notes = patterns.slots[(size_t) slot].notes;
            long long sum = 0;
            for (const auto& note : notes)
                sum += note.velocity;
            const int mean = (int) juce::jlimit (1LL, 127LL, sum / (long long) notes.size());
            // Chord velocity 100 leaves the mean unchanged: a mean of 80 at chord velocity 50
            // gives 40, and above 100 it grows louder up to 127.
            request.velocity = scaledVelocity (mean, (float) juce::jlimit (1, 127, velocity) / 100.0f);
        }
    }

    // Numbered from the same counter as triggerChord, so playAuditions can tell which of the two
    // came later.
    posted->sequence = ++auditionSequence;
    auditions.post (std::move (posted));
}

PlaybackEngine::VoicingLayers PlaybackEngine::getVoicingLayers (const Chord& chord, bool applyOptions) const
{
    const auto bounded = PlaybackBounds::chord (chord);
    const juce::ScopedLock lock (writerLock);
    return ostinel::getVoicingLayers (bounded, applyOptions, voicing);
}

std::vector<int> PlaybackEngine::getVoicedNotes (const Chord& chord, bool applyOptions) const
{
    return getVoicingLayers (chord, applyOptions).final;
}

void PlaybackEngine::setVoicingOptions (VoicingOptions options)
{
    // Clamping precedes the comparison below, so an out-of-range value that clamps to the current
    // setting does not cause a rebuild.
    options.equalVoiceCount = juce::jlimit (0, 128, options.equalVoiceCount);
    options.bassDoublingOctave = juce::jlimit (-1, 2, options.bassDoublingOctave);
    options.lowRootOctave = juce::jlimit (0, 2, options.lowRootOctave);

    const juce::ScopedLock lock (writerLock);
    if (options.openVoicing == voicing.openVoicing && options.equalVoiceCount == voicing.equalVoiceCount
        && options.bassDoublingOctave == voicing.bassDoublingOctave && options.lowRootOctave == voicing.lowRootOctave)
        return;

    voicing = options;
    postArrangement (false);
    postTriggerSet();
}

void PlaybackEngine::setPatternsEnabled (bool enabled) { patternsEnabled.store (enabled); }
void PlaybackEngine::setHostSync (bool enabled) { hostSync.store (enabled); }
void PlaybackEngine::setHoldCommonTones (bool enabled) { holdCommonTones.store (enabled); }
void PlaybackEngine::setLoopRestEnabled (bool enabled) { loopRestEnabled.store (enabled); }
// 0 bars means common tones may be held without limit; negative values become 0.
void PlaybackEngine::setMaxHoldBars (int bars) { maxHoldBars.store (std::max (bars, 0)); }
void PlaybackEngine::setChordVelocity (int velocity) { chordVelocity.store (PlaybackBounds::velocity (velocity)); }
void PlaybackEngine::setMelodyVelocity (int velocity) { melodyVelocity.store (PlaybackBounds::velocity (velocity)); }
void PlaybackEngine::setMelodyMuted (bool muted) { melodyMuted.store (muted); }

void PlaybackEngine::setBeatsPerBar (double beats)
{
    beatsPerBar.store (std::isfinite (beats) && beats > 0.0 ? beats : 4.0);
}

//==============================================================================
// Audio thread

int PlaybackEngine::getTriggerChordCount() const noexcept
{
    return (int) triggers.live().chords.size();
}

bool PlaybackEngine::startPrepared (double fromBeat) noexcept
{
    // Works with atomics only and takes no lock, so it can run on the audio thread.
    if (! progressionPrepared.load())
        return false;

    // playing is stored last, so a block that sees it set by this call also finds the restart
    // request and its start beat.
    startBeat.store (std::isfinite (fromBeat) ? fromBeat : 0.0);
    playingChordIndex.store (-1);
    restartRequested.store (true);
    playing.store (true);
    return true;
}

void PlaybackEngine::releaseAll (juce::MidiBuffer& out) noexcept
{
    // Writes outside renderBlock, so it opens a batch of its own with one sample, in which
    // everything is released at offset 0. The transport flag is untouched.
    events.begin (out, 1);
    releaseEverything();
    auditionOffSample = -1;
    auditionEvents.clear();
    auditionEventIndex = 0;
    auditionPatternActive = false;
    clearPattern();
    events.finish();
}

// Only queues the chord; renderBlock plays it. The index is checked against the live trigger set,
// which is why renderBlock plays the queue before adopting a new set.
bool PlaybackEngine::triggerChord (int triggerIndex, int inputVelocity, int sampleOffset) noexcept
{
    if (triggerIndex < 0 || triggerIndex >= getTriggerChordCount())
        return false;

    const TriggerRequest request { triggerIndex, juce::jlimit (1, 127, inputVelocity), ++auditionSequence,
                                   std::max (sampleOffset, 0) };
    // When the queue is full the newest request replaces the last one, so the latest key press is
    // still heard.
    if (pendingTriggerCount < maxTriggersPerBlock)
        pendingTriggers[(size_t) pendingTriggerCount++] = request;
    else
        pendingTriggers.back() = request;
    return true;
}

void PlaybackEngine::renderBlock (juce::MidiBuffer& out, int numSamples,
                                  const juce::Optional<juce::AudioPlayHead::PositionInfo>& hostPosition,
                                  double tempo) noexcept
{
    if (numSamples <= 0)
        return;

    const std::int64_t blockStart = sampleCounter;
    events.begin (out, numSamples);
    // Comes before anything is rendered, because the conversions from beats to samples in this
    // block use samplesPerBeat.
    followTempo (hostPosition, tempo, blockStart);

    // Handled after events.begin, as the releases need an open batch, and before new notes, so
    // they cannot be cut off at once.
    if (releaseOnNextBlock)
    {
        releaseEverything();
        releaseOnNextBlock = false;
    }

    playAuditions (blockStart, numSamples);
    takeOverTriggerSet();

    if (playing.load())
        renderPlayback (blockStart, numSamples);
    else
        silencePlayback();

    // Advances while stopped too, so the sample positions kept for auditions stay valid.
    sampleCounter += numSamples;
    events.finish();
}

void PlaybackEngine::followTempo (const juce::Optional<juce::AudioPlayHead::PositionInfo>& hostPosition,
                                  double tempo, std::int64_t blockStart) noexcept
{
    // Zero is passed on when the host gives no tempo or sync is off; PlaybackBounds::tempo then
    // falls back to the given one.
    double hostTempo = 0.0;
    if (hostSync.load() && hostPosition.hasValue())
        if (const auto bpm = hostPosition->getBpm())
            hostTempo = *bpm;

    // At 120 beats per minute and 48000 samples per second a beat is 24000 samples. The bounds on
    // tempo exclude a division by zero.
    const double spb = 60.0 / PlaybackBounds::tempo (hostTempo, tempo) * sampleRate;

    // The clocks are retimed with the old samplesPerBeat, since it says which beat they have
    // reached at blockStart. It must not be overwritten before this.
    if (samplesPerBeat > 0.0 && spb != samplesPerBeat)
    {
        // Positions already reached stay where they were; what lies ahead follows the new tempo.
        for (auto* clock : { &chordClock, &melodyClock, &patternClock, &auditionClock })
            clock->retime (blockStart, samplesPerBeat);

        // A boundary already due is left alone. One still ahead moves: going from 24000 to 48000
        // samples per beat at beat 2, sample 48000, shifts a boundary at beat 4 from 96000 to
        // 144000.
        if (boundarySample > blockStart)
            boundarySample = std::max (blockStart, firstSampleAtOrAfter (chordClock.sampleAt (nextBoundaryBeat, spb)));
    }

    samplesPerBeat = spb;
}

// Releases at offset 0 and empties the note sets, but does not stop the clocks or the pattern;
// releaseAll clears those itself.
void PlaybackEngine::releaseEverything() noexcept
{
    sendNoteOffs (0, auditionNotes);
    auditionNotes.clear();
    auditionPatternNotes.releaseAll (events, 0, 0x80);
    sendNoteOffs (0, soundingNotes);
    soundingNotes.clear();
    patternNotes.releaseAll (events, 0, 0x80);
    releaseMelody (0);
}

// The view's audition starts at the block's start, the keyboard's chords each at its
// note's sample, the one before played up to there; the later of the view's and the
// keyboard's hand-overs wins.
void PlaybackEngine::playAuditions (std::int64_t blockStart, int numSamples) noexcept
{
    const bool fromView = auditions.takeOver();
    // The queue is emptied even when the view wins, so losing key presses do not sound a block
    // later.
    const int triggerCount = std::exchange (pendingTriggerCount, 0);
    const bool viewWins = fromView && (triggerCount == 0 || auditions.live().sequence > pendingTriggers[(size_t) triggerCount - 1].sequence);

    if (viewWins)
        startAudition (auditions.live().request, 0, blockStart, 0);
    else
        for (int i = 0; i < triggerCount; ++i)
        {
            const auto& trigger = pendingTriggers[(size_t) i];
            // An offset past the block is pulled to its last sample, so that the chord still
            // starts within it.
            const int offset = std::min (trigger.offset, numSamples - 1);

            // Of two chords on one sample only the later sounds.
            if (i + 1 < triggerCount && std::min (pendingTriggers[(size_t) i + 1].offset, numSamples - 1) <= offset)
                continue;

            // What was auditioned before is played out up to this offset first. With a chord at
            // offset 100, the earlier pattern sends its events for samples 0 to 99 and is then
            // replaced.
            endBlockAudition (blockStart, offset);
            renderPatternAudition (blockStart, offset);
            startAudition (triggers.live().chords[(size_t) trigger.index], trigger.velocity, blockStart, offset);
        }

    // Covers the rest of the block for whichever audition is now running, including one carried
    // over from earlier blocks.
    endBlockAudition (blockStart, numSamples);
    renderPatternAudition (blockStart, numSamples);
}

// A triggerVelocity of 0 marks a request from the view, which is played as a block chord even when
// it has pattern events.
void PlaybackEngine::startAudition (const AuditionRequest& request, int triggerVelocity, std::int64_t blockStart,
                                    int offset) noexcept
{
    // A new audition silences the one before where it starts.
    const std::int64_t start = blockStart + offset;
    sendNoteOffs (offset, auditionNotes);
    auditionNotes.clear();
    auditionOffSample = -1;
    auditionPatternNotes.releaseAll (events, offset, 0x80);
    auditionEvents.clear();
    auditionEventIndex = 0;
    auditionPatternActive = false;
    currentChordBeats.store ((float) auditionBeats);

    // A pattern larger than the reserved capacity is played as a block chord instead, so the
    // push_back calls below do not allocate.
    const bool pattern = triggerVelocity > 0 && patternsEnabled.load() && ! request.events.empty()
                      && request.lengthBeats > 0.0 && request.events.size() <= auditionEvents.capacity();
    if (pattern)
    {
        // Full key velocity 127 leaves the pattern as it is; at 64, a recorded 100 becomes 50.
        const float scale = (float) triggerVelocity / 127.0f;
        for (const auto& event : request.events)
        {
            auditionEvents.push_back (event);
            if (isNoteOnWithVelocity (event.message))
            {
                const auto* bytes = event.message.getRawData();
                auditionEvents.back().message = juce::MidiMessage (bytes[0], bytes[1], scaledVelocity (bytes[2], scale));
            }
        }
        auditionLengthBeats = request.lengthBeats;
        auditionClock.start (start);
        // Starts at the audition's own sample, so its computed end cannot fall before its
        // beginning or before the last event sent.
        auditionLastEventSample = start;
        auditionPatternActive = true;
        return;
    }

    const int velocity = triggerVelocity > 0 ? triggerVelocity : request.velocity;
    keepNotes (auditionNotes, request.notes);
    // Without a velocity from the key or the request, the notes use the current chord velocity,
    // where 0 means silence.
    if (velocity < 1)
        sendChordNoteOns (offset, auditionNotes);
    else
        for (int i = 0; i < auditionNotes.size(); ++i)
            events.add (offset, 0x90, auditionNotes.note (i), std::min (velocity, 127));

    // Measured in seconds, so a tempo change does not alter it: at 48000 samples per second the
    // chord ends after 57600 samples.
    auditionOffSample = start + (std::int64_t) (auditionSeconds * sampleRate);
}

void PlaybackEngine::takeOverTriggerSet() noexcept
{
    if (! triggers.takeOver())
        return;

    // The set brought room for its longest pattern audition; adopt it when ours is smaller.
    auto& set = triggers.live();
    // The swap exchanges buffers without allocating. Events already waiting are copied over first,
    // and they fit because the spare room exceeds the old capacity, so auditionEventIndex still
    // points at the same event.
    if (set.mostEvents > auditionEvents.capacity() && set.spareEvents.capacity() >= set.mostEvents)
    {
        set.spareEvents.assign (auditionEvents.begin(), auditionEvents.end());
        std::swap (set.spareEvents, auditionEvents);
    }
}

void PlaybackEngine::endBlockAudition (std::int64_t blockStart, int upTo) noexcept
{
    // The end must lie strictly before upTo. One falling exactly there belongs to the next
    // stretch, or is replaced by the release in startAudition.
    if (auditionOffSample < 0 || auditionNotes.isEmpty() || auditionOffSample >= blockStart + upTo)
        return;

    sendNoteOffs ((int) std::max<std::int64_t> (auditionOffSample - blockStart, 0), auditionNotes);
    auditionNotes.clear();
    auditionOffSample = -1;
}

void PlaybackEngine::renderPatternAudition (std::int64_t blockStart, int upTo) noexcept
{
    if (! auditionPatternActive)
        return;

    const std::int64_t blockEnd = blockStart + upTo;
    sendDueEvents (auditionEvents, auditionEventIndex, auditionClock, samplesPerBeat, blockEnd,
                   [&] (const juce::MidiMessage& message, std::int64_t at)
    {
        events.add (offsetIn (at, blockStart, 0), message);
        // Tracks what was sent so that notes still on at the end, or when another audition takes
        // over, can be released.
        auditionPatternNotes.track (message.getRawData(), message.getRawDataSize());
        auditionLastEventSample = std::max (auditionLastEventSample, at);
    });

    // It ends at its length, once every event is out.
    const auto end = std::max (firstSampleAtOrAfter (auditionClock.sampleAt (auditionLengthBeats, samplesPerBeat)),
                               auditionLastEventSample);
    // Both conditions are needed: events may lie past the nominal length, and the length may run
    // on after the last event.
    if (auditionEventIndex < auditionEvents.size() || end >= blockEnd)
        return;

    auditionPatternNotes.releaseAll (events, offsetIn (end, blockStart, 0), 0x80);
    auditionEvents.clear();
    auditionEventIndex = 0;
    auditionPatternActive = false;
}

// Runs for each block while playback is off. Clearing the sets after their note-offs means later
// blocks have nothing left to release.
void PlaybackEngine::silencePlayback() noexcept
{
    inLoopRest = false;
    chordIndex = -1;
    publishChordIndex (-1);
    sendNoteOffs (0, soundingNotes);
    soundingNotes.clear();
    previousChordBeats = 0.0;
    releaseMelody (0);
    patternNotes.releaseAll (events, 0, 0x80);
    clearPattern();
}

void PlaybackEngine::renderPlayback (std::int64_t blockStart, int numSamples) noexcept
{
    // exchange takes the request exactly once. Old chord notes are not released here: with
    // chordIndex at -1, chordBoundary does not hold them and sends their note-offs before the
    // first chord.
    if (restartRequested.exchange (false))
    {
        chordIndex = -1;
        publishChordIndex (chordIndex);
        inLoopRest = false;
        chordClock.start (blockStart);
        nextBoundaryBeat = 0.0;
        boundarySample = blockStart;
        melodyEventIndex = 0;
        releaseMelody (0);

        // A start at beat 0 needs no placement, as the boundary set above is already due and
        // begins the pass.
        if (const double from = startBeat.exchange (0.0); from != 0.0)
            restartAt (from, blockStart);
    }

    if (melodyMuted.load())
        releaseMelody (0);

    // The block is cut at chord boundaries: with 512 samples and a boundary at 200, melody and
    // pattern are rendered for 0 to 200, the chord changes, and they continue from 200 to 512.
    int offset = 0;
    for (;;)
    {
        // Consecutive boundaries at one sample: the end of a pass without a rest, then its first chord.
        while (boundarySample <= blockStart + offset)
            if (! chordBoundary (blockStart, offset))
                return;

        const int segmentEnd = (int) std::min<std::int64_t> (numSamples, boundarySample - blockStart);
        renderMelody (blockStart, offset, segmentEnd);
        renderPattern (blockStart, offset, segmentEnd);

        // A boundary exactly at the block's end is left to the next block, where it is due at
        // offset 0.
        if (segmentEnd >= numSamples)
            return;
        offset = segmentEnd;
    }
}

// Playback placed with blockStart standing fromBeat beats into it: what sounded ends,
// the chord in force (or a tied run's first chord, its pattern from the same place)
// starts at once, and the boundaries after it fall where they would have.
void PlaybackEngine::restartAt (double fromBeat, std::int64_t blockStart) noexcept
{
    for (auto& skipped : melodySkipped)
        skipped = {};
    patternSkipped = {};
    sendNoteOffs (0, soundingNotes);
    soundingNotes.clear();
    previousChordBeats = 0.0;
    patternNotes.releaseAll (events, 0, 0x80);
    // The pattern pointer leads into the live arrangement, so it is cleared before takeOver below
    // can replace that arrangement.
    clearPattern();

    chordClock.start (blockStart, fromBeat);
    if (fromBeat < 0.0)
    {
        // A negative start is a lead-in: at -2 beats and 24000 samples per beat, the first chord
        // comes 48000 samples later through chordBoundary.
        boundarySample = std::max (blockStart, firstSampleAtOrAfter (chordClock.sampleAt (0.0, samplesPerBeat)));
        return;
    }

    arrangements.takeOver ([this] (Arrangement&) { chordsPending.store (false); });
    const auto& chords = arrangements.live().chords;
    // One pass is the chords plus the rest, if that is enabled, so positions in later repeats can
    // be folded back into the first.
    double passBeats = loopRestEnabled.load() ? loopRestBeats : 0.0;
    for (const auto& chord : chords)
        passBeats += chord.durationBeats;
    if (chords.empty() || ! (passBeats > 0.0))
        return;

    // With two chords of 4 beats and a rest of 4, a pass lasts 12 beats. Beat 17 is then 5 beats
    // into the pass that began at 12, inside the second chord, and the next boundary falls at beat
    // 20.
    const double intoPass = std::fmod (fromBeat, passBeats);
    const double passStart = fromBeat - intoPass;

    // A new pass: the melody from the same place.
    melodies.takeOver();
    melodyClock.start (blockStart, intoPass);
    const auto& melodyEvents = melodies.live().events;
    for (melodyEventIndex = 0; melodyEventIndex < melodyEvents.size() && melodyEvents[melodyEventIndex].beat < intoPass; ++melodyEventIndex)
    {
        const auto& message = melodyEvents[melodyEventIndex].message;
        if (isNoteOnWithVelocity (message))
            melodySkipped[(size_t) message.getRawData()[0] & 0x0F].noteOn (message.getRawData()[1]);
    }

    int inForce = -1;
    double chordStart = 0.0;
    for (int i = 0; i < (int) chords.size(); ++i)
    {
        // A chord covers its start but not its end, so a position exactly on a boundary belongs to
        // the following chord.
        if (intoPass < chordStart + chords[(size_t) i].durationBeats)
        {
            inForce = i;
            break;
        }
        chordStart += chords[(size_t) i].durationBeats;
    }

    if (inForce < 0)
    {
        // The position lies beyond the chords, in the rest. Nothing starts now; the boundary at
        // the end of the pass begins the next one.
        inLoopRest = true;
        nextBoundaryBeat = passStart + passBeats;
        boundarySample = std::max (blockStart + 1, firstSampleAtOrAfter (chordClock.sampleAt (nextBoundaryBeat, samplesPerBeat)));
        return;
    }

    // Walks back to the head of a tied run, whose pattern and notes stand for the whole run. For
    // chords of 4 and 4 beats tied together, beat 5 starts the first chord with its pattern 5
    // beats in.
    int runStart = inForce;
    double runStartBeat = chordStart;
    while (runStart > 0 && chords[(size_t) runStart].continuesPrevious)
        runStartBeat -= chords[(size_t) --runStart].durationBeats;

    startChord (chords[(size_t) runStart], 0, blockStart, false);
    if (patternActive)
    {
        // The pattern from where the run stands; its pedal as it would be there.
        const double intoRun = intoPass - runStartBeat;
        // Replaces the clock start made by startChord, which assumes that the pattern begins now.
        patternClock.start (blockStart, intoRun);
        for (; patternEventIndex < patternEvents->size() && (*patternEvents)[patternEventIndex].beat < intoRun; ++patternEventIndex)
        {
            const auto& message = (*patternEvents)[patternEventIndex].message;
            if (message.isController())
                events.add (0, message);
            else if (isNoteOnWithVelocity (message))
                patternSkipped.noteOn (message.getRawData()[1]);
        }
    }

    chordIndex = inForce;
    publishChordIndex (inForce);
    // Set to the beginning of the chord in force, because scheduleBoundaryAfter adds the chord's
    // full length to it.
    nextBoundaryBeat = passStart + chordStart;
    scheduleBoundaryAfter (chords[(size_t) inForce].durationBeats, blockStart);
}

// Returns false only when there is nothing to play and playback has been switched off. Otherwise
// it either schedules a later boundary or, at the end of a pass without a rest, leaves this one
// due so that the caller's loop calls again.
bool PlaybackEngine::chordBoundary (std::int64_t blockStart, int offset) noexcept
{
    const std::int64_t now = blockStart + offset;
    const int i = chordIndex;

    {
        const auto& chords = arrangements.live().chords;
        const bool somethingSounds = ! soundingNotes.isEmpty() || patternActive;
        // The tie is checked against the arrangement now playing, before any takeover. A pending
        // chord list ends the run early, since the next chord there may differ.
        if (i >= 0 && ! inLoopRest && ! chordsPending.load() && somethingSounds && i + 1 < (int) chords.size()
            && chords[(size_t) i + 1].continuesPrevious)
        {
            // A tied repeat goes on sounding: nothing is sent, the pattern runs on over the whole run.
            const auto& next = chords[(size_t) i + 1];
            // Time spent in a tied repeat counts towards the hold limit just like time across a
            // real chord change.
            if (holdCommonTones.load())
                soundingNotes.addHeldBeats (previousChordBeats);
            previousChordBeats = next.durationBeats;
            chordIndex = i + 1;
            publishChordIndex (chordIndex);
            scheduleBoundaryAfter (next.durationBeats, now);
            return true;
        }
    }

    // Common tones are held only between block chords and only when a chord came before; the first
    // chord of a pass starts afresh.
    const bool hold = holdCommonTones.load() && ! patternsEnabled.load() && i >= 0;

    patternNotes.releaseAll (events, offset, 0x80);
    // Must come before the takeover below, because patternEvents points into the arrangement that
    // may be replaced.
    clearPattern();

    if (! hold)
    {
        sendNoteOffs (offset, soundingNotes);
        soundingNotes.clear();
        previousChordBeats = 0.0;
    }

    // The end of the rest leads into a new pass at this same boundary.
    if (inLoopRest)
    {
        inLoopRest = false;
        chordIndex = -1;
    }

    if (chordIndex == -1)
    {
        // A new pass: the melody starts again, a waiting melody is heard from here.
        melodyClock.start (now);
        melodyEventIndex = 0;
        for (auto& skipped : melodySkipped)
            skipped = {};
        melodies.takeOver();
    }

    arrangements.takeOver ([this] (Arrangement&) { chordsPending.store (false); });
    const auto& chords = arrangements.live().chords;

    if (chords.empty())
    {
        sendNoteOffs (offset, soundingNotes);
        soundingNotes.clear();
        previousChordBeats = 0.0;
        playing.store (false);
        chordIndex = -1;
        publishChordIndex (-1);
        return false;
    }

    const int m = chordIndex + 1;
    // Also reached when a newly adopted list is shorter than the position in the old one. Held
    // notes are released here, so common tones are not carried across the loop point.
    if (m >= (int) chords.size())
    {
        sendNoteOffs (offset, soundingNotes);
        soundingNotes.clear();
        previousChordBeats = 0.0;
        releaseMelody (offset);
        chordIndex = -1;
        publishChordIndex (-1);

        // Without the rest the next boundary is due at this very sample.
        if (loopRestEnabled.load())
        {
            inLoopRest = true;
            scheduleBoundaryAfter (loopRestBeats, now);
        }
        // The caller's loop still ends, because the next call finds at least one chord and
        // schedules its boundary a sample or more ahead.
        return true;
    }

    const auto& chord = chords[(size_t) m];
    startChord (chord, offset, now, hold);
    chordIndex = m;
    publishChordIndex (m);
    scheduleBoundaryAfter (chord.durationBeats, now);
    return true;
}

// Expects the caller to have cleared soundingNotes unless hold is set. It starts the sound but
// leaves chordIndex and the next boundary to the caller.
void PlaybackEngine::startChord (const PreparedChord& chord, int offset, std::int64_t now, bool hold) noexcept
{
    const int velocity = chordVelocity.load();
    if (patternsEnabled.load() && velocity != 0 && ! chord.patternEvents.empty())
    {
        // Points into the live arrangement without copying, so it is valid only until clearPattern
        // or the next takeover.
        patternEvents = &chord.patternEvents;
        patternEventIndex = 0;
        patternClock.start (now);
        // Chord velocity 100 keeps the recorded dynamics; 50 halves them and 127 raises them by 27
        // percent, limited when the notes are sent.
        patternVelocityScale = (float) juce::jlimit (1, 127, velocity) / 100.0f;
        patternActive = true;
        currentChordBeats.store ((float) auditionBeats);
        return;
    }

    currentChordBeats.store ((float) chord.runBeats);

    if (! hold)
    {
        // The notes are remembered as sent, because a later arrangement may voice the same chord
        // differently and the note-offs must match these.
        keepNotes (soundingNotes, chord.blockNotes);
        sendChordNoteOns (offset, soundingNotes);
        previousChordBeats = chord.durationBeats;
        return;
    }

    // Common notes go on sounding, up to the hold limit; the rest is released before
    // the new notes start at the same sample.
    soundingNotes.addHeldBeats (previousChordBeats);
    const int bars = maxHoldBars.load();
    // Two bars of 4 beats give a limit of 8 beats.
    const double limit = bars > 0 ? bars * beatsPerBar.load() : 0.0;

    SoundingNotes next, released, started;
    keepNotes (next, chord.blockNotes);
    std::array<bool, 128> kept {};

    // Going from 60, 64, 67 to 60, 65, 69 keeps 60, releases 64 and 67, and starts 65 and 69.
    for (int s = 0; s < soundingNotes.size(); ++s)
    {
        const int note = soundingNotes.note (s);
        const double beats = soundingNotes.heldBeats (s);
        const int match = next.indexOf (note);
        // A common note at its limit is not marked as kept, so it lands in both released and
        // started and is struck again.
        const bool overLimit = bars > 0 && beats >= limit - heldBeatsTolerance;
        if (match >= 0 && ! overLimit)
            kept[(size_t) match] = true;
        else
            released.add (note);
    }

    SoundingNotes nextWithHeld;
    for (int i = 0; i < next.size(); ++i)
    {
        const int note = next.note (i);
        // A kept note brings its held time along, while a new or restruck one starts counting
        // again.
        if (kept[(size_t) i])
            nextWithHeld.add (note, soundingNotes.heldBeats (soundingNotes.indexOf (note)));
        else
        {
            nextWithHeld.add (note);
            started.add (note);
        }
    }

    // Releases go first: for a restruck note, the reverse order would end the new note at the
    // sample where it starts.
    sendNoteOffs (offset, released);
    if (! started.isEmpty())
        sendChordNoteOns (offset, started);

    soundingNotes = nextWithHeld;
    previousChordBeats = chord.durationBeats;
}

void PlaybackEngine::scheduleBoundaryAfter (double beats, std::int64_t now) noexcept
{
    // Adding up beats rather than rounded sample counts keeps rounding errors from building up.
    // The lower limit of now + 1 makes sure that boundaries advance, without which the loop in
    // renderPlayback might not end.
    nextBoundaryBeat += beats;
    boundarySample = std::max (firstSampleAtOrAfter (chordClock.sampleAt (nextBoundaryBeat, samplesPerBeat)), now + 1);
}

void PlaybackEngine::renderMelody (std::int64_t blockStart, int from, int to) noexcept
{
    // Events are left unread during the rest; the next pass starts the melody from the beginning
    // anyway.
    if (inLoopRest)
        return;

    const bool muted = melodyMuted.load();
    const int velocity = melodyVelocity.load();

    sendDueEvents (melodies.live().events, melodyEventIndex, melodyClock, samplesPerBeat, blockStart + to,
                   [&] (const juce::MidiMessage& message, std::int64_t at)
    {
        // Muted events are still consumed, so after unmuting the melody continues at the current
        // place instead of sending a backlog.
        if (muted)
            return;

        const auto* bytes = message.getRawData();
        const int channel = bytes[0] & 0x0F;
        const int offset = offsetIn (at, blockStart, from);

        if (! isNoteOnWithVelocity (message))
        {
            // The note-off of a note that lay before a start in the middle of the pass stays back.
            if (message.isNoteOff() && melodySkipped[(size_t) channel].holds (bytes[1]))
            {
                melodySkipped[(size_t) channel].noteOff (bytes[1]);
                return;
            }
            // Note-offs and other channel messages go out unscaled and are tracked, so
            // releaseMelody knows which notes remain on.
            events.add (offset, message);
            melodyNotes[(size_t) channel].track (bytes, message.getRawDataSize());
            return;
        }

        // A melody velocity of 0 holds back note-ons only; note-offs for notes already sounding
        // still pass.
        if (velocity == 0)
            return;
        // Full melody velocity 127 keeps the recorded value, and 64 turns 100 into 50.
        events.add (offset, 0x90 | channel, bytes[1], scaledVelocity (bytes[2], (float) velocity / 127.0f));
        melodyNotes[(size_t) channel].noteOn (bytes[1]);
    });
}

void PlaybackEngine::renderPattern (std::int64_t blockStart, int from, int to) noexcept
{
    if (! patternActive || patternEvents == nullptr)
        return;

    sendDueEvents (*patternEvents, patternEventIndex, patternClock, samplesPerBeat, blockStart + to,
                   [&] (const juce::MidiMessage& message, std::int64_t at)
    {
        const auto* bytes = message.getRawData();
        const int offset = offsetIn (at, blockStart, from);
        // Only note-ons are scaled. Controllers such as the pedal, and the note-offs, keep their
        // recorded values.
        if (isNoteOnWithVelocity (message))
            events.add (offset, bytes[0], bytes[1], scaledVelocity (bytes[2], patternVelocityScale));
        else if (message.isNoteOff() && patternSkipped.holds (bytes[1]))
        {
            patternSkipped.noteOff (bytes[1]);   // its note lay before a start in the middle of the pattern
            return;
        }
        else
            events.add (offset, message);
        patternNotes.track (bytes, message.getRawDataSize());
    });
}

// Sends nothing itself, so callers release patternNotes before calling it.
void PlaybackEngine::clearPattern() noexcept
{
    patternSkipped = {};
    patternEvents = nullptr;
    patternEventIndex = 0;
    patternActive = false;
}

// Does not alter the set; a caller that keeps one must clear it afterwards, or the same notes are
// released again later.
void PlaybackEngine::sendNoteOffs (int offset, const SoundingNotes& notes) noexcept
{
    for (int i = 0; i < notes.size(); ++i)
        events.add (offset, 0x80, notes.note (i), 0);
}

void PlaybackEngine::sendChordNoteOns (int offset, const SoundingNotes& notes) noexcept
{
    const int velocity = chordVelocity.load();
    // No note-ons are sent at velocity 0, because a receiver would read them as note-offs.
    if (velocity == 0)
        return;
    for (int i = 0; i < notes.size(); ++i)
        events.add (offset, 0x90, notes.note (i), juce::jlimit (1, 127, velocity));
}

void PlaybackEngine::releaseMelody (int offset) noexcept
{
    // The channel is part of the note-off status, so notes are released on the channel they were
    // played on.
    for (int channel = 0; channel < 16; ++channel)
        melodyNotes[(size_t) channel].releaseAll (events, offset, 0x80 | channel);
}

void PlaybackEngine::publishChordIndex (int index) noexcept
{
    // chordIndex is the audio side's working position; this atomic copy is what other threads can
    // read while a block is being rendered.
    playingChordIndex.store (index);
}

} // namespace ostinel
