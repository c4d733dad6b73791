#pragma once

namespace ostinel
{

// A chord's choice of rhythm pattern: one of the four slots of the pattern bank
// (A..D), no pattern at all (block chords), or whatever the chord before it plays.
// Files and states keep the number (-2 inherit, -1 none, 0..3 the slots), which is
// why it converts to and from int; read it through the names below.
class PatternSlot
{
public:
    static constexpr int inheritValue = -2;
    static constexpr int noneValue = -1;
    static constexpr int slotCount = 4;

    constexpr PatternSlot (int storedValue = inheritValue) noexcept : value (storedValue) {}

    static constexpr PatternSlot inherit() noexcept { return PatternSlot (inheritValue); }
    static constexpr PatternSlot none() noexcept { return PatternSlot (noneValue); }

    // A stored number as read from a file or state: anything outside -2..3 is clamped.
    static constexpr PatternSlot fromStored (int stored) noexcept
    {
        return PatternSlot (stored < inheritValue ? inheritValue : (stored >= slotCount ? slotCount - 1 : stored));
    }

    constexpr bool isInherited() const noexcept { return value == inheritValue; }
    constexpr bool isNone() const noexcept { return value == noneValue; }
    constexpr bool isSlot() const noexcept { return value >= 0; }

    // The number kept in files and states.
    constexpr int toStored() const noexcept { return value; }
    constexpr operator int() const noexcept { return value; }

private:
    int value;
};

} // namespace ostinel
