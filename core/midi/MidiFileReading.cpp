/*
 * Turns the bytes of a MIDI file into tracks of timed messages, and those into notes with their
 * tempo, meters and key. Bytes pass through a bounded reader into one message sequence per track
 * chunk; each sequence is then put on a beat-based time scale, sorted into playing order and
 * paired into notes. The sorted events hold pointers into the tracks they came from, so those
 * tracks must outlive them. Pairing runs track by track with state reused between tracks, and the
 * sustain pedal is applied last, because it needs the notes and pedal events of the whole file.
 */
#include "MidiFileReading.h"

#include "PercussionChannel.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ostinel
{

namespace
{
    constexpr int setTempoType = 0x51;
    constexpr int timeSignatureType = 0x58;

    // The data bytes of a meta event of the given type, bounded by what the file
    // really holds (a crafted event may announce more bytes than it carries).
    std::optional<std::pair<const juce::uint8*, int>> metaEventData (const juce::MidiMessage& message, int type)
    {
        // JUCE gives -1 as the type of a message that is not a meta event, so callers may pass any
        // message here.
        if (message.getMetaEventType() != type)
            return std::nullopt;

        return std::make_pair (message.getMetaEventData(), message.getMetaEventLength());
    }

    // False has one meaning, too many bytes, and readMidiFileTracks reports it as such. An empty
    // stream passes and is turned down later for lacking a header.
    bool readWholeFile (juce::InputStream& stream, juce::MemoryBlock& data)
    {
        const auto total = stream.getTotalLength();
        if (total > maximumMidiFileBytes)
            return false;

        // One byte more than the limit is asked for. A stream that cannot tell its length (JUCE
        // reports -1) gets past the first test, and that extra byte is what shows it to be too
        // long; exactly the limit is still accepted.
        stream.readIntoMemoryBlock (data, (ssize_t) maximumMidiFileBytes + 1);
        return (juce::int64) data.getSize() <= maximumMidiFileBytes;
    }

    //==========================================================================
    // The bytes of a file, read forwards; every read says whether the bytes were there.
    class ByteReader
    {
    public:
        // Holds a pointer into bytes owned elsewhere. A copy moves on its own, so reading a track
        // through one leaves the caller's position alone.
        ByteReader (const juce::uint8* start, size_t size) : data (start), remaining (size) {}

        size_t bytesLeft() const noexcept { return remaining; }
        const juce::uint8* position() const noexcept { return data; }

        // All or nothing: when too few bytes are left, the position stays where it was.
        bool skip (size_t count) noexcept
        {
            if (count > remaining)
                return false;
            data += count;
            remaining -= count;
            return true;
        }

        // The first byte is the most significant: 01 E0 gives 1 x 256 + 224 = 480. At most four
        // bytes fit the result, and nothing is consumed on failure.
        std::optional<juce::uint32> bigEndian (int bytes) noexcept
        {
            if ((size_t) bytes > remaining)
                return std::nullopt;
            juce::uint32 value = 0;
            for (int i = 0; i < bytes; ++i)
                value = (value << 8) | data[i];
            skip ((size_t) bytes);
            return value;
        }

        // Looks without moving. The tag must have at least four characters, as four are compared.
        bool startsWith (const char* tag) const noexcept
        {
            return remaining >= 4 && std::memcmp (data, tag, 4) == 0;
        }

        // A variable-length number of at most four bytes, as the file format has them.
        std::optional<juce::uint32> variableLength() noexcept
        {
            // Seven bits come from each byte, and a set top bit says another follows: 81 48 gives
            // 1 x 128 + 72 = 200. Bytes read before a failure stay consumed, so a caller has to
            // stop there, as readTrackEvents does.
            juce::uint32 value = 0;
            for (int i = 0; i < 4; ++i)
            {
                if (remaining == 0)
                    return std::nullopt;
                const auto byte = *data;
                skip (1);
                value = (value << 7) | (byte & 0x7fu);
                if ((byte & 0x80) == 0)
                    return value;
            }
            // The fourth byte still announced another one.
            return std::nullopt;
        }

    private:
        const juce::uint8* data;
        size_t remaining;
    };

    // Program change (0xc0) and channel pressure (0xd0) carry one data byte, the other channel
    // messages two. Meant for a status from 0x80 to 0xef.
    int channelMessageDataBytes (int status)
    {
        const int kind = status & 0xf0;
        return kind == 0xc0 || kind == 0xd0 ? 1 : 2;
    }

    // The events of one track chunk, up to its end or to the first event that is not
    // whole. Running status carries over meta and system exclusive events, as most
    // readers let it.
    juce::MidiMessageSequence readTrackEvents (ByteReader bytes)
    {
        juce::MidiMessageSequence track;
        // The file stores the time since the previous event; the running sum gives each message
        // its absolute tick.
        double time = 0.0;
        int runningStatus = 0;

        while (bytes.bytesLeft() > 0)
        {
            const auto delta = bytes.variableLength();
            // A delta time with nothing behind it ends the track. This test also guarantees the
            // byte that is looked at next.
            if (! delta || bytes.bytesLeft() == 0)
                break;
            time += (double) *delta;

            // A byte below 0x80 is not a status but the first data byte of a message that reuses
            // the last one, so it is left unread. After 90 3C 40, the bytes 3E 40 (following their
            // delta time) are another 0x90 message. Without an earlier channel message there is
            // nothing to reuse, and the track ends.
            int status = *bytes.position();
            if (status >= 0x80)
                bytes.skip (1);
            else if (runningStatus != 0)
                status = runningStatus;
            else
                break;

            if (status < 0xf0)
            {
                const int size = channelMessageDataBytes (status);
                if (bytes.bytesLeft() < (size_t) size)
                    break;
                const auto* d = bytes.position();
                track.addEvent (size == 1 ? juce::MidiMessage (status, d[0], time)
                                          : juce::MidiMessage (status, d[0], d[1], time));
                bytes.skip ((size_t) size);
                // Set by channel messages alone, so a reused status is one whose data size
                // channelMessageDataBytes knows.
                runningStatus = status;
            }
            else if (status == 0xff)
            {
                // Kept with its type and length bytes, as juce::MidiMessage reads a meta event.
                const auto* start = bytes.position();
                // The status byte is already consumed, so start points at the type byte, which is
                // stepped over here to reach the length.
                if (! bytes.skip (1))
                    break;
                const auto length = bytes.variableLength();
                if (! length || ! bytes.skip (*length))
                    break;
                // One byte for the status, plus everything from the type to the end of the data.
                // For FF 51 03 07 A1 20 that is 1 + 5 = 6 bytes.
                juce::MemoryBlock message (1 + (size_t) (bytes.position() - start));
                auto* out = static_cast<juce::uint8*> (message.getData());
                out[0] = 0xff;
                std::memcpy (out + 1, start, message.getSize() - 1);
                track.addEvent (juce::MidiMessage (message.getData(), (int) message.getSize(), time));
            }
            else if (status == 0xf0 || status == 0xf7)
            {
                // System exclusive data (or an escaped packet), kept as its status and
                // data bytes without the length.
                const auto length = bytes.variableLength();
                // Tested before the block is made, so an announced length, which can reach
                // 268435455, does not size a block larger than the bytes present.
                if (! length || bytes.bytesLeft() < *length)
                    break;
                juce::MemoryBlock message (1 + (size_t) *length);
                auto* out = static_cast<juce::uint8*> (message.getData());
                out[0] = (juce::uint8) status;
                std::memcpy (out + 1, bytes.position(), *length);
                bytes.skip (*length);
                track.addEvent (juce::MidiMessage (message.getData(), (int) message.getSize(), time));
            }
            else
            {
                // System common and real-time messages have no place in a file.
                break;
            }
        }
        return track;
    }

    //==========================================================================
    // A file's times as beats. In ticks per quarter note the ticks are beats already;
    // SMPTE ticks are seconds (frames per second x ticks per frame, 29 being 29.97
    // drop-frame), which the tempo map turns into beats.
    class BeatTime
    {
    public:
        explicit BeatTime (const MidiFileTracks& file)
        {
            // Ticks per quarter note: converts stays false, and times pass through operator()
            // unchanged.
            if (file.timeFormat > 0)
            {
                ticksPerQuarterNote = file.timeFormat;
                return;
            }

            // The high byte is the negated frame rate, the low byte the ticks per frame. For
            // 0xE728, 0xE7 is -25 as a signed byte, so 25 frames of 40 ticks make 1000 ticks a
            // second.
            const int framesPerSecond = -(int) (signed char) ((file.timeFormat >> 8) & 0xff);
            const int ticksPerFrame = file.timeFormat & 0xff;
            const double ticksPerSecond = (framesPerSecond == 29 ? 29.97 : (double) framesPerSecond) * ticksPerFrame;
            // No frames or no ticks per frame: the resolution stays 0, which readMidiFileNotes
            // takes as a refusal.
            if (! (ticksPerSecond > 0.0))
                return;

            struct Tempo
            {
                double tick;
                double secondsPerQuarter;
            };
            std::vector<Tempo> tempos;
            // Tempo events are gathered from every track, as a tempo holds for the whole file
            // whichever track carries it.
            for (const auto& track : file.tracks)
                for (const auto* holder : track)
                {
                    const double secondsPerQuarter = readTempoSecondsPerQuarterNote (holder->message);
                    if (secondsPerQuarter > 0.0)
                        tempos.push_back ({ holder->message.getTimeStamp(), secondsPerQuarter });
                }
            // Stable, so that of several tempos at one tick the last in track order governs: the
            // earlier ones span no ticks, and operator() picks the last change at or before a
            // time.
            std::stable_sort (tempos.begin(), tempos.end(), [] (const Tempo& a, const Tempo& b) { return a.tick < b.tick; });

            ticksPerQuarterNote = smpteTicksPerQuarterNote;
            converts = true;
            beatsPerTickAtStart = 1.0 / ticksPerSecond / 0.5;
            double beats = 0.0, tick = 0.0, beatsPerTick = beatsPerTickAtStart;
            // Each change stores the beats elapsed up to it, counted at the rate before it. At
            // 1000 ticks a second the start rate is 0.002 beats a tick; a change at tick 1000 to
            // one second a quarter is stored as 2 beats and 0.001 beats a tick, so tick 1500 lies
            // at 2 + 500 x 0.001 = 2.5 beats.
            for (const auto& tempo : tempos)
            {
                beats += (tempo.tick - tick) * beatsPerTick;
                tick = tempo.tick;
                beatsPerTick = 1.0 / ticksPerSecond / tempo.secondsPerQuarter;
                changes.push_back ({ tick, beats, beatsPerTick });
            }
        }

        // 0 without a usable time base.
        int resolution() const noexcept { return ticksPerQuarterNote; }

        double operator() (double fileTick) const
        {
            if (! converts)
                return fileTick;

            const auto after = std::upper_bound (changes.begin(), changes.end(), fileTick,
                                                 [] (double t, const Change& c) { return t < c.tick; });
            // Before the first change, or in a file with no tempo at all, the start rate counts
            // from tick 0.
            if (after == changes.begin())
                return fileTick * beatsPerTickAtStart * ticksPerQuarterNote;
            const auto& change = *(after - 1);
            return (change.beats + (fileTick - change.tick) * change.beatsPerTick) * ticksPerQuarterNote;
        }

    private:
        struct Change
        {
            double tick;
            double beats;
            double beatsPerTick;
        };

        int ticksPerQuarterNote = 0;
        bool converts = false;
        double beatsPerTickAtStart = 0.0; // 120 bpm, until the first set-tempo event
        std::vector<Change> changes;
    };

    struct TimedMessage
    {
        // On the scale of BeatTime; the message's own time stamp remains in file ticks.
        double time;
        const juce::MidiMessage* message;
    };

    // A note-on or note-off of a pitched channel.
    struct NoteEvent
    {
        bool on;
        int key;      // channel x 128 + pitch
        int velocity; // of a note-on, 1..127
    };

    constexpr int keyCount = 16 * 128;

    // Nothing for messages that are not notes and for the percussion channel. Pairing goes through
    // this one test both when it counts note-offs ahead and when it plays them, which keeps the
    // two in step.
    std::optional<NoteEvent> noteEventOf (const juce::MidiMessage& message)
    {
        if (message.getRawDataSize() < 3)
            return std::nullopt;
        const auto* bytes = message.getRawData();
        const int status = bytes[0] & 0xf0;
        // A pitch of 128 or more would run into the keys of the next channel, and on the last
        // channel past the end of the per-key tables: 15 x 128 + 128 = 2048 = keyCount.
        if ((status != 0x80 && status != 0x90) || bytes[1] >= 128 || isPercussionChannelStatus (bytes[0]))
            return std::nullopt;

        const int key = (bytes[0] & 0x0f) * 128 + bytes[1];
        // A note-on with velocity 0 is a note-off by the MIDI convention and falls through to the
        // return below.
        if (status == 0x90 && bytes[2] > 0)
            return NoteEvent { true, key, std::min<int> (bytes[2], 127) };
        return NoteEvent { false, key, 0 };
    }

    // The track's events by time; at one time note-offs first, the rest in file order,
    // so a note that ends where the same key starts again is closed first.
    std::vector<TimedMessage> eventsInPlayingOrder (const juce::MidiMessageSequence& track, const BeatTime& beatTime)
    {
        std::vector<TimedMessage> events;
        events.reserve ((size_t) track.getNumEvents());
        for (const auto* holder : track)
            events.push_back ({ beatTime (holder->message.getTimeStamp()), &holder->message });

        auto isNoteOff = [] (const TimedMessage& e)
        {
            const auto note = noteEventOf (*e.message);
            return note && ! note->on;
        };
        // The order also puts the note-off of a note without length before its own note-on;
        // TrackPairing::endOfTime makes up for that.
        std::stable_sort (events.begin(), events.end(), [&] (const TimedMessage& a, const TimedMessage& b)
        {
            if (a.time != b.time)
                return a.time < b.time;
            return isNoteOff (a) && ! isNoteOff (b);
        });
        return events;
    }

    // Pairs the notes of one track after the other; kept for the whole file, as a
    // file may hold thousands of tracks. Every step costs the same however many notes
    // of one key sound or how many events share a time: the notes of a key are a queue
    // and the note-offs that found their key silent are counted per key.
    class TrackPairing
    {
    public:
        // The notes go straight into the caller's vector, which must outlive this object. For each
        // track the calls run beginTrack, then noteOn and noteOff in playing order with endOfTime
        // after the last event of each time, then endOfTrack.
        explicit TrackPairing (std::vector<MidiFileNote>& notesOut)
            : notes (notesOut), held ((size_t) keyCount), offsToCome ((size_t) keyCount, 0),
              silentOffsNow ((size_t) keyCount, 0)
        {
        }

        // Counts the track's note-offs ahead, so that noteOn can tell whether enough are left for
        // two notes of one key. Each noteOff takes one back, which brings the counts to 0 by the
        // end of the track.
        void beginTrack (const std::vector<TimedMessage>& events)
        {
            for (const auto& e : events)
                if (const auto note = noteEventOf (*e.message); note && ! note->on)
                    ++offsToCome[(size_t) note->key];
        }

        void noteOn (int key, int velocity, double time)
        {
            auto& sounding = held[(size_t) key];
            // A key is listed each time it starts from silence, so it may appear more than once;
            // endOfTrack removes the repeats.
            if (sounding.empty())
                struckKeys.push_back (key);
            // Struck again while it sounds: both go on, each to its own note-off, unless
            // too few note-offs are left for both; then the newest restarts.
            const auto offsLeft = (size_t) offsToCome[(size_t) key] + (size_t) silentOffsNow[(size_t) key];
            // With one note sounding and one note-off left, 1 < 2: the sounding note is dropped
            // without being written, and the new one takes its place. With two left, both go on.
            // Note-offs that found the key silent at this time count too, as endOfTime can still
            // give them to a note begun now.
            if (! sounding.empty() && offsLeft < sounding.size() + 1)
                sounding.popNewest();
            sounding.push ({ time, velocity });
        }

        void noteOff (int key, double time)
        {
            // Counted down whether or not a note is found. A note-off that meets silence moves to
            // silentOffsNow and so stays available until the end of this time.
            --offsToCome[(size_t) key];
            auto& sounding = held[(size_t) key];
            if (sounding.empty())
            {
                // Listed at the first one only, so endOfTime handles each key once.
                if (silentOffsNow[(size_t) key]++ == 0)
                    keysWithSilentOffs.push_back (key);
            }
            else
            {
                // First struck, first released: strikes at 0 and 10 with note-offs at 20 and 30
                // give the notes 0 to 20 and 10 to 30.
                close (key, sounding.oldest(), time);
                sounding.popOldest();
            }
        }

        // A note-off that found its key silent ends a note begun at this very time: a
        // note of no length, not one that hangs to the end of the track because its
        // note-off was sorted before it.
        void endOfTime (double time)
        {
            for (auto key : keysWithSilentOffs)
            {
                auto& sounding = held[(size_t) key];
                // Newest first, and only notes begun at this time, so one that has sounded longer
                // is left alone. A note-off and a note-on at 480 on a silent key become a note
                // from 480 to 480.
                for (int i = silentOffsNow[(size_t) key]; i > 0 && ! sounding.empty() && sounding.newest().start == time; --i)
                {
                    close (key, sounding.newest(), time);
                    sounding.popNewest();
                }
                // Note-offs still unmatched are forgotten here; carried on, they would end a later
                // note too early.
                silentOffsNow[(size_t) key] = 0;
            }
            keysWithSilentOffs.clear();
        }

        // What still sounds ends at endTick, in ascending pitch order.
        void endOfTrack (double endTick)
        {
            // By pitch, then by channel: key 188 (channel 2, pitch 60) comes before key 61
            // (channel 1, pitch 61). Equal keys end up side by side, as std::unique needs.
            std::sort (struckKeys.begin(), struckKeys.end(), [] (int a, int b)
            {
                return a % 128 != b % 128 ? a % 128 < b % 128 : a < b;
            });
            struckKeys.erase (std::unique (struckKeys.begin(), struckKeys.end()), struckKeys.end());
            for (const auto key : struckKeys)
            {
                auto& sounding = held[(size_t) key];
                // Also empties every queue the track used, so the next track starts with all keys
                // silent.
                for (; ! sounding.empty(); sounding.popOldest())
                    close (key, sounding.oldest(), endTick);
            }
            struckKeys.clear();
        }

    private:
        struct Held
        {
            double start = 0.0;
            int velocity = 0;
        };

        // The notes of one key in the order struck: taken from either end.
        class HeldQueue
        {
        public:
            // The notes before index first are already taken. Callers check empty() before they
            // look at or take a note.
            bool empty() const noexcept { return first == items.size(); }
            size_t size() const noexcept { return items.size() - first; }
            const Held& oldest() const { return items[first]; }
            const Held& newest() const { return items.back(); }
            void push (Held held) { items.push_back (held); }
            void popNewest() { items.pop_back(); compactWhenEmpty(); }
            // Moves an index instead of erasing at the front, so the cost does not grow with the
            // number of notes held.
            void popOldest() { ++first; compactWhenEmpty(); }

        private:
            // Once all are taken, the storage is reused from its beginning.
            void compactWhenEmpty()
            {
                if (first == items.size())
                {
                    items.clear();
                    first = 0;
                }
            }

            std::vector<Held> items;
            size_t first = 0;
        };

        // Undoes the key made by noteEventOf: 188 gives pitch 60 and channel 2, counted from 1.
        // Notes are written as they end, so the list is not in order of start.
        void close (int key, const Held& note, double end)
        {
            MidiFileNote read;
            read.pitch = key % 128;
            read.channel = key / 128 + 1;
            read.startTick = note.start;
            read.endTick = end;
            // Equal to the end for now. SustainPedals may move endTick later, while releaseTick
            // keeps the moment the key was let go.
            read.releaseTick = end;
            read.velocity = note.velocity;
            notes.push_back (read);
        }

        std::vector<MidiFileNote>& notes;
        std::vector<HeldQueue> held;         // per key
        std::vector<int> offsToCome;         // per key, note-offs of the track not yet reached (all 0 between tracks)
        std::vector<int> silentOffsNow;      // per key, note-offs at this time that found it silent
        std::vector<int> keysWithSilentOffs;
        std::vector<int> struckKeys;         // keys struck in this track
    };

    constexpr int sustainController = 64;

    // Where each channel's sustain pedal is down, over all tracks: a note let go inside
    // such a stretch sounds on to its end, or until its key is struck again.
    class SustainPedals
    {
    public:
        // Turns each channel's pedal events into stretches that ascend and do not overlap, which
        // the binary search in apply relies on.
        SustainPedals (const std::vector<std::vector<TimedMessage>>& tracks, double fileEnd)
        {
            std::array<std::vector<std::pair<double, bool>>, 16> changes;
            for (const auto& events : tracks)
                for (const auto& e : events)
                {
                    const auto& m = *e.message;
                    // A controller message has a channel from 1 to 16, so the index below lies
                    // within the array. Values from 64 up mean down, lower ones up.
                    if (m.getRawDataSize() >= 3 && m.isControllerOfType (sustainController)
                        && ! isPercussionChannelStatus (m.getRawData()[0]))
                        changes[(size_t) (m.getChannel() - 1)].push_back ({ e.time, m.getControllerValue() >= 64 });
                }

            for (size_t channel = 0; channel < changes.size(); ++channel)
            {
                auto& list = changes[channel];
                // The events were gathered track after track, so they are in time order only
                // within a track.
                std::stable_sort (list.begin(), list.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
                std::optional<double> downSince;
                for (const auto& [time, down] : list)
                {
                    // Repeated downs keep the first time, and an up without a down is ignored.
                    if (down && ! downSince)
                        downSince = time;
                    else if (! down && downSince)
                    {
                        // A pedal pressed and lifted at one time holds nothing.
                        if (time > *downSince)
                            held[channel].push_back ({ *downSince, time });
                        downSince.reset();
                    }
                }
                // A pedal that is never lifted holds to the end of the file.
                if (downSince && fileEnd > *downSince)
                    held[channel].push_back ({ *downSince, fileEnd });
            }
        }

        bool any() const noexcept
        {
            return std::any_of (held.begin(), held.end(), [] (const auto& list) { return ! list.empty(); });
        }

        // Each note let go while its pedal is down ends where the pedal lifts, or where
        // the same key of the channel is struck again before that.
        void apply (std::vector<MidiFileNote>& notes) const
        {
            if (! any())
                return;

            // The starts come from the notes of all tracks, so a strike in another track on the
            // same channel and pitch also cuts a held note. They are collected before any end
            // moves, and starts do not change, so the order of the notes does not matter.
            std::vector<std::vector<double>> startsByKey ((size_t) keyCount);
            for (const auto& note : notes)
                startsByKey[(size_t) ((note.channel - 1) * 128 + note.pitch)].push_back (note.startTick);
            for (auto& starts : startsByKey)
                std::sort (starts.begin(), starts.end());

            for (auto& note : notes)
            {
                const auto& stretches = held[(size_t) (note.channel - 1)];
                // Finds the last stretch that begins at or before the release.
                const auto after = std::upper_bound (stretches.begin(), stretches.end(), note.releaseTick,
                                                     [] (double t, const Stretch& s) { return t < s.down; });
                if (after == stretches.begin())
                    continue;
                const auto& pedal = *(after - 1);
                // A key let go at the very moment the pedal goes down is not held. With the pedal
                // down from 100 to 500, a note from 90 to 300 sounds until 500, or until 400 if
                // its key is struck again there.
                if (! (note.releaseTick > pedal.down && note.releaseTick < pedal.up))
                    continue;

                double end = pedal.up;
                const auto& starts = startsByKey[(size_t) ((note.channel - 1) * 128 + note.pitch)];
                // The search begins at the release itself, so a strike at that moment leaves the
                // end where it was. The test against startTick keeps a note without length from
                // being cut by its own start.
                for (auto next = std::lower_bound (starts.begin(), starts.end(), note.releaseTick);
                     next != starts.end() && *next < end; ++next)
                    if (*next > note.startTick)
                    {
                        end = *next;
                        break;
                    }
                note.endTick = std::max (note.releaseTick, end);
            }
        }

    private:
        struct Stretch
        {
            double down;
            double up;
        };

        std::array<std::vector<Stretch>, 16> held;
    };

    constexpr int keySignatureType = 0x59;
}

// 0 stands for "no usable tempo", which callers test for; a stored tempo of zero gives the same.
// The three data bytes are microseconds per quarter note: 07 A1 20 is 500000, so 0.5 seconds, or
// 120 bpm.
double readTempoSecondsPerQuarterNote (const juce::MidiMessage& message)
{
    const auto data = metaEventData (message, setTempoType);
    if (! data || data->second < 3)
        return 0.0;

    const auto* d = data->first;
    return (double) (((unsigned) d[0] << 16) | ((unsigned) d[1] << 8) | d[2]) / 1000000.0;
}

std::optional<MidiMeter> readTimeSignature (const juce::MidiMessage& message)
{
    const auto data = metaEventData (message, timeSignatureType);
    if (! data || data->second < 2 || data->first[0] == 0)
        return std::nullopt;

    // The denominator is stored as a power of two: 6 and 3 mean 6/8. The exponent is capped at 6,
    // a denominator of 64, as a byte of up to 255 would shift past the width of an int.
    return MidiMeter { data->first[0], 1 << std::min<int> (data->first[1], 6) };
}

std::optional<KeyInfo> readKeySignature (const juce::MidiMessage& message)
{
    const auto data = metaEventData (message, keySignatureType);
    if (! data || data->second < 2)
        return std::nullopt;

    // Flats are negative: 0xFD is -3, which picks index 3 below, Eb major or C minor.
    const int sharps = (int) (signed char) data->first[0];
    const int minor = data->first[1];
    if (sharps < -7 || sharps > 7 || minor > 1)
        return std::nullopt;

    // The tonic as the signature spells it; seven sharps or flats take the usual name.
    static const char* const majors[] = { "Gb", "Db", "Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#" };
    static const char* const minors[] = { "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#", "G#", "D#" };
    const char* const mode = minor == 1 ? "minor" : "major";
    if (sharps < -6 || sharps > 6)
    {
        // Each sharp raises the tonic by a fifth, 7 semitones, from C (0) or, in minor, from A
        // (9). Adding 84, a multiple of 12, keeps the remainder from being negative: seven flats
        // in major give (-49 + 84) % 12 = 11, the pitch class of B.
        const int tonic = ((minor == 1 ? 9 : 0) + 7 * sharps + 84) % 12;
        return KeyInfo (MusicTheory::getUsualTonicName (tonic, mode), mode);
    }
    return KeyInfo ((minor == 1 ? minors : majors)[sharps + 6], mode);
}

// tooLarge may be null. It is set on an oversized stream and otherwise left untouched, so the
// caller initialises it.
std::optional<MidiFileTracks> readMidiFileTracks (juce::InputStream& stream, bool* tooLarge)
{
    juce::MemoryBlock data;
    if (! readWholeFile (stream, data))
    {
        if (tooLarge != nullptr)
            *tooLarge = true;
        return std::nullopt;
    }

    ByteReader bytes (static_cast<const juce::uint8*> (data.getData()), data.getSize());

    // An "RMID" file holds the MIDI file a few words in.
    if (bytes.startsWith ("RIFF"))
        for (int word = 0; word < 9 && ! bytes.startsWith ("MThd"); ++word)
            bytes.skip (4);
    if (! bytes.startsWith ("MThd"))
        return std::nullopt;
    bytes.skip (4);

    const auto headerLength = bytes.bigEndian (4);
    // At least six bytes of header that are really there: the three two-byte reads below cannot
    // fail, which is why their results are used unchecked.
    if (! headerLength || *headerLength < 6 || *headerLength > bytes.bytesLeft())
        return std::nullopt;
    const auto format = bytes.bigEndian (2);
    const auto trackCount = bytes.bigEndian (2);
    const auto division = bytes.bigEndian (2);
    // A longer header is allowed; what follows the known fields is passed over.
    bytes.skip (*headerLength - 6);
    if (*format > 2)
        return std::nullopt;

    MidiFileTracks file;
    // Read as signed, so that a set top bit, the mark of SMPTE time, makes the format negative:
    // 0x01E0 is 480, 0xE728 is -6360. BeatTime and readMidiFileNotes go by that sign.
    file.timeFormat = (int) (std::int16_t) *division;

    // Chunks of other kinds are stepped over and do not count as tracks. The eight bytes asked for
    // are a chunk's tag and length, so the length can be read unchecked.
    while ((int) file.tracks.size() < (int) *trackCount && bytes.bytesLeft() >= 8)
    {
        const bool isTrack = bytes.startsWith ("MTrk");
        bytes.skip (4);
        const auto announced = *bytes.bigEndian (4);
        // A chunk cut off by the end of the file is read as far as it goes: 500 bytes announced
        // with 300 left gives a track of 300.
        const auto length = std::min<size_t> (announced, bytes.bytesLeft());
        if (isTrack)
            file.tracks.push_back (readTrackEvents (ByteReader (bytes.position(), length)));
        bytes.skip (length);
    }

    // Format 0 means a single track. Notes are paired within a track, so merging lets a note-off
    // in one chunk end a note begun in another.
    if (*format == 0 && file.tracks.size() > 1)
    {
        juce::MidiMessageSequence merged;
        for (const auto& track : file.tracks)
            merged.addSequence (track, 0.0);
        merged.sort();
        file.tracks.clear();
        file.tracks.push_back (std::move (merged));
    }
    return file;
}

MidiFileNotes readMidiFileNotes (const juce::File& file)
{
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return {};
    return readMidiFileNotes (stream);
}

MidiFileNotes readMidiFileNotes (juce::InputStream& stream)
{
    bool tooLarge = false;
    const auto file = readMidiFileTracks (stream, &tooLarge);
    if (file)
        return readMidiFileNotes (*file);

    // Tells a file refused for its size from one that could not be read as MIDI.
    MidiFileNotes refused;
    refused.tooLarge = tooLarge;
    return refused;
}

MidiFileNotes readMidiFileNotes (const MidiFileTracks& file)
{
    const BeatTime beatTime (file);
    if (file.timeFormat < 0 && beatTime.resolution() == 0)
        return {};

    MidiFileNotes result;
    // For SMPTE files this is the resolution that BeatTime scales its beats to, so note times and
    // ticks per quarter note agree.
    result.ticksPerQuarterNote = file.timeFormat < 0 ? beatTime.resolution() : file.timeFormat;

    // Every track is converted before any is paired: a note left sounding ends at the last event
    // of the whole file, and the pedals need all tracks at once.
    std::vector<std::vector<TimedMessage>> tracks;
    for (const auto& track : file.tracks)
    {
        tracks.push_back (eventsInPlayingOrder (track, beatTime));
        if (! tracks.back().empty())
            result.endTick = std::max (result.endTick, tracks.back().back().time);
    }

    bool tempoFound = false;
    // The track that gave the first readable time signature; those of later tracks are ignored,
    // which keeps the meter list in ascending time.
    int meterTrack = -1;
    TrackPairing pairing (result.notes);

    for (int trackIndex = 0; trackIndex < (int) tracks.size(); ++trackIndex)
    {
        const auto& events = tracks[(size_t) trackIndex];
        bool trackTempoTaken = false;
        pairing.beginTrack (events);

        for (size_t i = 0; i < events.size(); ++i)
        {
            const auto& message = *events[i].message;
            const double time = events[i].time;

            if (message.isMetaEvent())
            {
                // An unreadable key signature leaves the field empty, so the next one gets its
                // turn.
                if (! result.keySignature && message.getMetaEventType() == keySignatureType)
                    result.keySignature = readKeySignature (message);
                if (meterTrack < 0 || meterTrack == trackIndex)
                    if (const auto meter = readTimeSignature (message))
                    {
                        meterTrack = trackIndex;
                        // Of two signatures at one tick the later one replaces the earlier.
                        // MeterMap keeps the first it meets at a tick, so the choice has to be
                        // made here.
                        if (! result.meters.empty() && result.meters.back().tick == time)
                            result.meters.back().meter = *meter;
                        else
                            result.meters.push_back ({ time, *meter });
                    }
            }

            if (! trackTempoTaken && message.getMetaEventType() == setTempoType)
            {
                // Marked before the tempo is read, so just the first set-tempo event of a track is
                // considered, even if it proves unusable.
                trackTempoTaken = true;
                const double secondsPerQuarter = readTempoSecondsPerQuarterNote (message);
                // Written only while the value still is 120: a track that opens at 120 leaves it
                // open for later tracks, and the first one to open at another tempo settles it.
                if (secondsPerQuarter > 0.0 && juce::approximatelyEqual (result.trackTempoBpm, 120.0f))
                    result.trackTempoBpm = (float) juce::jlimit (20.0, 300.0, 60.0 / secondsPerQuarter);
            }

            if (! tempoFound && message.getMetaEventType() == setTempoType)
            {
                const double secondsPerQuarter = readTempoSecondsPerQuarterNote (message);
                if (secondsPerQuarter > 0.0)
                {
                    // The first usable tempo in track order, not in time: one in an earlier track
                    // wins over an earlier moment in a later track. The range is clamped, so 0.1
                    // seconds a quarter, 600 bpm, becomes 300.
                    result.tempoBpm = (float) juce::jlimit (20.0, 300.0, 60.0 / secondsPerQuarter);
                    tempoFound = true;
                }
            }
            else if (const auto note = noteEventOf (message))
            {
                if (note->on)
                    pairing.noteOn (note->key, note->velocity, time);
                else
                    pairing.noteOff (note->key, time);
            }

            // The last event of this time. The comparison is exact, like the one in the sort, so
            // both see the same groups.
            if (i + 1 == events.size() || events[i + 1].time != time)
                pairing.endOfTime (time);
        }

        pairing.endOfTrack (result.endTick);
    }

    // After all tracks, since a pedal in one track also holds the channel's notes from the others,
    // and each note's release must already be known.
    SustainPedals (tracks, result.endTick).apply (result.notes);
    return result;
}

} // namespace ostinel
