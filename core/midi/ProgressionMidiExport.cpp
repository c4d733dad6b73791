#include "ProgressionMidiExport.h"

#include "core/playback/PatternRendering.h"
#include "core/playback/PlaybackBounds.h"
#include "core/theory/Notes.h"
#include "core/voicing/ChordVoicing.h"
#include "platform/PlatformPaths.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <map>
#include <memory>

namespace ostinel
{

namespace
{
    constexpr double ticksPerBeat = exportTicksPerQuarterNote;
    constexpr double releaseBeforeNextTicks = 8.0;
    constexpr double holdLimitTolerance = 0.000000001;

    // The last tick that can start an event: every delta of a file stays within the
    // four bytes a variable-length number has, however long the stored durations.
    constexpr juce::int64 lastEventTick = 0x0fffffff - 1;

    juce::int64 toTick (double ticks)
    {
        if (! (ticks > 0.0))
            return 0;
        return std::min<juce::int64> ((juce::int64) std::llround (std::min (ticks, (double) lastEventTick)), lastEventTick);
    }

    int noteNumber (int note) { return juce::jlimit (0, 127, note); }
    int noteOnVelocity (int velocity) { return juce::jlimit (1, 127, velocity); }

    // One track being filled: events at whole ticks; at one tick note-offs come
    // before anything else, the rest keep the order they were added in (counted over
    // the whole file, so a note laid out early keeps its place when it is added late).
    class TrackEvents
    {
    public:
        void add (juce::int64 tick, const juce::MidiMessage& message, size_t order)
        {
            events.push_back ({ tick, message.isNoteOff() ? 0 : 1, order, message });
            endTick = std::max (endTick, tick);
        }

        juce::int64 lastTick() const { return endTick; }

        juce::MidiMessageSequence toSequence (juce::int64 endOfTrackTick) const
        {
            auto ordered = events;
            std::sort (ordered.begin(), ordered.end(), [] (const Event& a, const Event& b)
            {
                if (a.tick != b.tick)
                    return a.tick < b.tick;
                if (a.rank != b.rank)
                    return a.rank < b.rank;
                return a.order < b.order;
            });

            juce::MidiMessageSequence sequence;
            for (const auto& e : ordered)
                sequence.addEvent (e.message, (double) e.tick);
            sequence.addEvent (juce::MidiMessage::endOfTrack(), (double) endOfTrackTick);
            return sequence;
        }

    private:
        struct Event
        {
            juce::int64 tick;
            int rank;
            size_t order;
            juce::MidiMessage message;
        };

        std::vector<Event> events;
        juce::int64 endTick = 0;
    };

    // Where a note goes: the melody's track or a voice's.
    constexpr int melodyTrackId = -1;

    // A note as the layout wants it to sound, before the notes of one key and channel
    // are fitted together.
    struct LaidOutNote
    {
        int track = 0; // a voice index, or melodyTrackId
        int channel = 1;
        int note = 60;
        int velocity = 100;
        juce::int64 on = 0;
        juce::int64 off = 1;
        size_t onOrder = 0;   // the places of its note-on and note-off among the events of their ticks
        size_t offOrder = 0;
    };

    // One note-on to note-off of the file.
    struct SoundedNote
    {
        const LaidOutNote* owner; // whose track and velocity it has
        juce::int64 on;
        juce::int64 off;
    };

    // The notes of one key and channel as the file can hold them: one at a time. A note
    // struck while another sounds ends that one at that tick; when the struck one ends
    // and another is meant to go on, the key is struck again for it. Notes struck at one
    // tick are one attack, for the one that ends first. A melody note on a key that a
    // chord's note holds is no attack at all: the chord's note sounds on through it (and
    // on to its end, when it outlasts the chord's). Every read of the file then pairs each
    // note-on with its own note-off.
    std::vector<SoundedNote> oneAtATime (std::vector<const LaidOutNote*> notes)
    {
        std::stable_sort (notes.begin(), notes.end(), [] (const LaidOutNote* a, const LaidOutNote* b)
        {
            return a->on != b->on ? a->on < b->on : a->off < b->off;
        });

        const auto isChordNote = [] (const LaidOutNote* n) { return n->track != melodyTrackId; };

        std::vector<SoundedNote> sounded;
        std::vector<const LaidOutNote*> meantToSound;
        const LaidOutNote* owner = nullptr;
        juce::int64 ownerSince = 0;
        juce::int64 ownerUntil = 0;
        size_t next = 0;

        while (next < notes.size() || owner != nullptr)
        {
            const bool attackFirst = next < notes.size() && (owner == nullptr || notes[next]->on < ownerUntil);
            if (attackFirst)
            {
                const auto tick = notes[next]->on;
                auto last = next;
                while (last < notes.size() && notes[last]->on == tick)
                    ++last;
                const auto chordAttack = std::find_if (notes.begin() + (long) next, notes.begin() + (long) last, isChordNote);
                const bool melodyOnly = chordAttack == notes.begin() + (long) last;

                if (owner != nullptr && isChordNote (owner) && melodyOnly)
                {
                    // The melody doubles a chord tone already sounding: it passes.
                    for (; next < last; ++next)
                    {
                        meantToSound.push_back (notes[next]);
                        ownerUntil = std::max (ownerUntil, notes[next]->off);
                    }
                    continue;
                }

                if (owner != nullptr)
                    sounded.push_back ({ owner, ownerSince, tick });
                // Struck together, the chord's note is the one that sounds.
                owner = melodyOnly ? notes[next] : *chordAttack;
                ownerSince = tick;
                ownerUntil = owner->off;
                for (; next < last; ++next)
                {
                    meantToSound.push_back (notes[next]);
                    if (isChordNote (owner) && ! isChordNote (notes[next]))
                        ownerUntil = std::max (ownerUntil, notes[next]->off);
                }
                continue;
            }

            const auto tick = ownerUntil;
            sounded.push_back ({ owner, ownerSince, tick });
            meantToSound.erase (std::remove_if (meantToSound.begin(), meantToSound.end(),
                                                [tick] (const LaidOutNote* n) { return n->off <= tick; }),
                                meantToSound.end());
            owner = nullptr;

            // Struck again for the note that lasts longest, unless another starts here.
            if (! meantToSound.empty() && (next == notes.size() || notes[next]->on > tick))
            {
                owner = *std::max_element (meantToSound.begin(), meantToSound.end(),
                                           [] (const LaidOutNote* a, const LaidOutNote* b) { return a->off < b->off; });
                ownerSince = tick;
                ownerUntil = owner->off;
            }
        }
        return sounded;
    }

    // The tracks of the file: the tempo track, the melody and one per voice when the
    // voices are split; otherwise everything in the first.
    class ExportTracks
    {
    public:
        explicit ExportTracks (bool splitVoices) : split (splitVoices) {}

        void addMeta (juce::int64 tick, const juce::MidiMessage& message) { tempoTrack.add (tick, message, sequence++); }

        // The place of an event among the events of its tick: the note-on of a note
        // takes its place when it is struck, its note-off when it is let go, even when
        // the note is added later.
        size_t nextOrder() noexcept { return sequence++; }

        // A note of a voice (a negative index counts as 0) or of the melody: it sounds
        // from its on to its off, and always at least one tick.
        void addVoiceNote (int voiceIndex, int note, int velocity, juce::int64 onTick, juce::int64 offTick,
                           size_t onOrder, size_t offOrder)
        {
            addNote (std::max (voiceIndex, 0), 1, note, velocity, onTick, offTick, onOrder, offOrder);
        }

        void addVoiceNote (int voiceIndex, int note, int velocity, juce::int64 onTick, juce::int64 offTick)
        {
            const auto onOrder = nextOrder();
            addVoiceNote (voiceIndex, note, velocity, onTick, offTick, onOrder, nextOrder());
        }

        void addMelodyNote (int channel, int note, int velocity, juce::int64 onTick, juce::int64 offTick, size_t onOrder)
        {
            addNote (melodyTrackId, channel, note, velocity, onTick, offTick, onOrder, nextOrder());
        }

        void addController (juce::int64 tick, int number, int value)
        {
            const auto message = juce::MidiMessage::controllerEvent (1, juce::jlimit (0, 127, number), juce::jlimit (0, 127, value));
            if (split)
                controllers.push_back ({ tick, message });
            else
                tempoTrack.add (tick, message, sequence++);
        }

        juce::MidiFile toFile (juce::int64 chordEnd, bool withMelody)
        {
            addNotes();

            juce::int64 end = std::max (chordEnd, std::max (tempoTrack.lastTick(), melodyTrack.lastTick()));
            for (const auto& v : voices)
                end = std::max (end, v.lastTick());
            for (const auto& c : controllers)
                end = std::max (end, c.first);

            juce::MidiFile file;
            file.setTicksPerQuarterNote (exportTicksPerQuarterNote);
            file.addTrack (tempoTrack.toSequence (end));
            if (! split)
                return file;

            if (withMelody)
            {
                melodyTrack.add (0, juce::MidiMessage::textMetaEvent (3, "Melody"), sequence++);
                file.addTrack (melodyTrack.toSequence (end));
            }

            for (int v = (int) voices.size() - 1; v >= 0; --v)
            {
                auto& track = voices[(size_t) v];
                track.add (0, juce::MidiMessage::textMetaEvent (3, "Voice " + juce::String (v + 1)), sequence++);
                for (const auto& [tick, message] : controllers)
                    track.add (tick, message, sequence++);
                file.addTrack (track.toSequence (end));
            }
            return file;
        }

    private:
        void addNote (int track, int channel, int note, int velocity, juce::int64 onTick, juce::int64 offTick,
                      size_t onOrder, size_t offOrder)
        {
            notes.push_back ({ track, channel, noteNumber (note), noteOnVelocity (velocity), onTick, std::max (offTick, onTick + 1),
                               onOrder, offOrder });
        }

        TrackEvents& trackOf (int id)
        {
            if (! split)
                return tempoTrack;
            if (id == melodyTrackId)
                return melodyTrack;
            if ((int) voices.size() <= id)
                voices.resize ((size_t) id + 1);
            return voices[(size_t) id];
        }

        // Every note, one at a time on its key and channel over all tracks, as a
        // player that merges the tracks hears them.
        void addNotes()
        {
            std::map<std::pair<int, int>, std::vector<const LaidOutNote*>> byKey;
            for (const auto& note : notes)
                byKey[{ note.channel, note.note }].push_back (&note);

            // A voice that received a note has its track even when the note went to
            // another track's key.
            for (const auto& note : notes)
                trackOf (note.track);

            for (const auto& [key, laidOut] : byKey)
                for (const auto& sounded : oneAtATime (laidOut))
                {
                    const auto& owner = *sounded.owner;
                    auto& track = trackOf (owner.track);
                    track.add (sounded.on, juce::MidiMessage::noteOn (owner.channel, owner.note, (juce::uint8) owner.velocity),
                               sounded.on == owner.on ? owner.onOrder : sequence++);
                    track.add (sounded.off, juce::MidiMessage::noteOff (owner.channel, owner.note),
                               sounded.off == owner.off ? owner.offOrder : sequence++);
                }
        }

        bool split;
        size_t sequence = 0;
        TrackEvents tempoTrack, melodyTrack;
        std::vector<TrackEvents> voices;
        std::vector<LaidOutNote> notes;
        std::vector<std::pair<juce::int64, juce::MidiMessage>> controllers;
    };

    // Tied repeats of one chord sound as one chord of their summed length.
    std::vector<Chord> soundingChords (const std::vector<Chord>& chords)
    {
        std::vector<Chord> sounding;
        for (auto chord : resolvePatternSlots (chords))
        {
            if (! sounding.empty() && chord.tied && chord.root.isNotEmpty() && sounding.back().root.isNotEmpty()
                && chord.isSameChordAs (sounding.back()))
                sounding.back().duration += chord.duration;
            else
                sounding.push_back (std::move (chord));
        }
        return sounding;
    }

    struct Layout
    {
        const MidiExportOptions& options;
        VoicingOptions voicing;
        const PatternBank* patterns = nullptr; // only when slot A holds a pattern
    };

    std::vector<int> voicingOf (const Chord& chord, const Layout& layout)
    {
        auto notes = getVoicedNotes (chord, true, layout.voicing);
        std::sort (notes.begin(), notes.end());
        return notes;
    }

    const Pattern* patternFor (const Chord& chord, const Layout& layout)
    {
        if (layout.patterns == nullptr)
            return nullptr;
        const int slot = layout.patterns->resolveSlot (chord.patternSlot);
        if (slot < 0 || layout.patterns->slots[(size_t) slot].notes.empty())
            return nullptr;
        return &layout.patterns->slots[(size_t) slot];
    }

    // Each chord by its pattern, or as a block chord that ends just before the next one.
    double addChordsPlain (const std::vector<Chord>& chords, const Layout& layout, ExportTracks& tracks)
    {
        const int velocity = noteOnVelocity (layout.options.chordVelocity);
        double start = 0.0;

        for (const auto& chord : chords)
        {
            const double beats = (double) chord.duration;

            if (const auto* pattern = patternFor (chord, layout))
            {
                const auto& v = layout.voicing;
                for (const auto& note : renderPatternNotes (*pattern, chord, beats, v.openVoicing, v.equalVoiceCount,
                                                            v.bassDoublingOctave, v.lowRootOctave))
                {
                    const auto on = toTick (start + ticksPerBeat * note.start);
                    tracks.addVoiceNote (note.voiceIndex, note.note, note.velocity, on,
                                         toTick (start + ticksPerBeat * (note.start + note.duration) - releaseBeforeNextTicks));
                }

                for (const auto& event : expandPatternControllers (*pattern, beats))
                    tracks.addController (toTick (start + ticksPerBeat * event.beat), event.num, event.value);
            }
            else
            {
                const auto notes = voicingOf (chord, layout);
                const auto on = toTick (start);
                const auto off = toTick (start + ticksPerBeat * beats - releaseBeforeNextTicks);
                for (size_t i = 0; i < notes.size(); ++i)
                    tracks.addVoiceNote ((int) i, notes[i], velocity, on, off);
            }

            start += ticksPerBeat * beats;
        }
        return start;
    }

    // A tone common to two chords is held on instead of struck again, up to the
    // hold limit, and (with split voices) only while it stays the same voice.
    double addChordsHoldingCommonTones (const std::vector<Chord>& chords, const Layout& layout, ExportTracks& tracks)
    {
        struct Held
        {
            juce::int64 onTick = 0;
            int voiceIndex = 0;
            double beats = 0.0;
            size_t onOrder = 0;
        };

        const auto& options = layout.options;
        const int velocity = noteOnVelocity (options.chordVelocity);
        const int numerator = std::max (options.meterNumerator, 1);
        const int denominator = std::max (options.meterDenominator, 1);
        const bool limited = options.maxHoldBars >= 1;
        const double limitBeats = (double) options.maxHoldBars * numerator * 4.0 / denominator;

        std::map<int, Held> held;
        double start = 0.0;

        auto release = [&] (int note, const Held& h)
        {
            tracks.addVoiceNote (h.voiceIndex, note, velocity, h.onTick, toTick (start - releaseBeforeNextTicks), h.onOrder,
                                 tracks.nextOrder());
        };

        for (size_t i = 0; i < chords.size(); ++i)
        {
            if (i > 0)
                for (auto& entry : held)
                    entry.second.beats += (double) chords[i - 1].duration;

            const auto notes = voicingOf (chords[i], layout);
            auto positionOf = [&] (int note) { return (int) (std::find (notes.begin(), notes.end(), note) - notes.begin()); };

            std::vector<int> released;
            for (const auto& [note, h] : held)
            {
                const bool stays = std::find (notes.begin(), notes.end(), note) != notes.end();
                const bool heldTooLong = limited && h.beats >= limitBeats - holdLimitTolerance;
                const bool movedVoice = options.splitVoiceTracks && positionOf (note) != h.voiceIndex;
                if (! stays || heldTooLong || movedVoice)
                    released.push_back (note);
            }
            for (auto note : released)
            {
                release (note, held[note]);
                held.erase (note);
            }

            for (size_t v = 0; v < notes.size(); ++v)
                if (held.count (notes[v]) == 0)
                {
                    const int voice = options.splitVoiceTracks ? (int) v : 0;
                    held[notes[v]] = { toTick (start), voice, 0.0, tracks.nextOrder() };
                }

            start += ticksPerBeat * (double) chords[i].duration;
        }

        for (const auto& [note, h] : held)
            release (note, h);
        return start;
    }

    // The melody as stored, paired in time order: a note-off lies at least a tick
    // after the note-on it ends, one that ends nothing is left out, and a note-on
    // that nothing ends is ended where the file ends.
    void addMelody (const std::vector<SavedMelodyEvent>& melody, int melodyChannel, juce::int64 chordEnd, ExportTracks& tracks)
    {
        struct Struck
        {
            juce::int64 tick;
            int velocity;
            size_t order;
        };

        const int channel = melodyChannel == 1 ? 1 : 2;
        std::map<int, std::deque<Struck>> sounding;
        juce::int64 latest = chordEnd;

        std::vector<SavedMelodyEvent> inTimeOrder;
        std::copy_if (melody.begin(), melody.end(), std::back_inserter (inTimeOrder),
                      [] (const SavedMelodyEvent& e) { return std::isfinite (e.beat); });
        std::stable_sort (inTimeOrder.begin(), inTimeOrder.end(),
                          [] (const SavedMelodyEvent& a, const SavedMelodyEvent& b) { return a.beat < b.beat; });

        for (const auto& event : inTimeOrder)
        {
            const int note = noteNumber (event.note);
            auto tick = toTick (ticksPerBeat * event.beat);
            auto& ons = sounding[note];

            if (event.on)
                ons.push_back ({ tick, event.velocity, tracks.nextOrder() });
            else
            {
                // A note-off of a note not sounding would only cut a chord note short.
                if (ons.empty())
                    continue;
                const auto struck = ons.front();
                ons.pop_front();
                tick = std::max (tick, struck.tick + 1);
                tracks.addMelodyNote (channel, note, struck.velocity, struck.tick, tick, struck.order);
            }
            latest = std::max (latest, tick);
        }

        for (const auto& [note, ons] : sounding)
            for (const auto& struck : ons)
                tracks.addMelodyNote (channel, note, struck.velocity, struck.tick, std::max (latest, struck.tick + 1), struck.order);
    }
}

juce::MidiFile buildProgressionMidiFile (const std::vector<Chord>& chords, const MidiExportOptions& options,
                                         const PatternBank* patterns, const std::vector<SavedMelodyEvent>* melody)
{
    ExportTracks tracks (options.splitVoiceTracks);

    // 24 bits of microseconds per quarter note: from about 3.6 bpm up.
    const double bpm = options.bpm >= 1.0f ? (double) options.bpm : 1.0;
    const int microseconds = (int) juce::jlimit<double> (1.0, (double) 0xffffff, std::round (60.0 / bpm * 1000000.0));
    tracks.addMeta (0, juce::MidiMessage::tempoMetaEvent (microseconds));
    tracks.addMeta (0, juce::MidiMessage::timeSignatureMetaEvent (juce::jlimit (1, 255, options.meterNumerator),
                                                                      juce::jlimit (1, 1 << 30, options.meterDenominator)));

    // Stored patterns are held to what playback can play (no cycle too short to end).
    const auto bank = patterns != nullptr ? PlaybackBounds::bank (*patterns) : PatternBank();
    const bool patternMode = patterns != nullptr && ! bank.slots[0].notes.empty() && bank.slots[0].totalBeats > 0.0;

    // Each chord as playback plays it: stored lengths held to the model's bounds.
    std::vector<Chord> playable;
    for (const auto& chord : chords)
        playable.push_back (PlaybackBounds::chord (chord));

    Layout layout { options, {}, patternMode ? &bank : nullptr };
    layout.voicing.openVoicing = options.openVoicing;
    layout.voicing.equalVoiceCount = options.equalVoices ? maxVoiceCount (playable, options.openVoicing) : 0;
    layout.voicing.bassDoublingOctave = options.bassDoublingOctaves;
    layout.voicing.lowRootOctave = options.lowRootOctaves;

    const auto sounding = soundingChords (playable);
    const double chordEnd = options.holdCommonTones && ! patternMode ? addChordsHoldingCommonTones (sounding, layout, tracks)
                                                                      : addChordsPlain (sounding, layout, tracks);
    const auto chordEndTick = toTick (chordEnd);

    if (melody != nullptr)
        addMelody (*melody, options.melodyChannel, chordEndTick, tracks);

    return tracks.toFile (chordEndTick, melody != nullptr);
}

bool writeProgressionMidiFile (const juce::File& file, const std::vector<Chord>& chords, const MidiExportOptions& options,
                               const PatternBank* patterns, const std::vector<SavedMelodyEvent>* melody)
{
    if (chords.empty())
        return false;

    const auto midiFile = buildProgressionMidiFile (chords, options, patterns, melody);

    juce::TemporaryFile temporary (file);
    {
        juce::FileOutputStream out (temporary.getFile(), 32768);
        if (! out.openedOk())
            return false;
        out.setPosition (0);
        out.truncate();
        if (! midiFile.writeTo (out, 1))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

juce::File writeProgressionDragFile (const std::vector<Chord>& chords, const MidiExportOptions& options,
                                     const PatternBank* patterns, const std::vector<SavedMelodyEvent>* melody)
{
    auto file = platform::createUniqueTempFile ("Ostinel_drag_", ".mid");
    if (file == juce::File())
        return {};

    if (! writeProgressionMidiFile (file, chords, options, patterns, melody))
    {
        file.deleteFile();
        return {};
    }
    return file;
}

juce::String defaultExportBaseName()
{
    return "Ostinel-progression";
}

} // namespace ostinel
