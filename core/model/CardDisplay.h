#pragma once

namespace ostinel
{

// What each chord card of the progression view draws (not saved). The view rules that
// take it as a number (0, 1, 2) convert with the two functions below.
enum class CardDisplay { symbols, staff, guitar };

// A number other than 1 or 2 reads as plain symbols.
constexpr CardDisplay cardDisplayFromNumber (int number) noexcept
{
    return number == 1 ? CardDisplay::staff : number == 2 ? CardDisplay::guitar : CardDisplay::symbols;
}

constexpr int cardDisplayNumber (CardDisplay display) noexcept
{
    return static_cast<int> (display);
}

} // namespace ostinel
