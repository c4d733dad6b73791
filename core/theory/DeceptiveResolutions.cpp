/*
 * Serves one fixed, ordered table; for a target on C, the row 9 with "min7" is an A minor seventh.
 */
#include "DeceptiveResolutions.h"

namespace ostinel
{
namespace MusicTheory
{

const std::vector<DeceptiveResolution>& getDeceptiveTurnsFromTarget()
{
    static const std::vector<DeceptiveResolution> rows {
        { 9,  "min7" },
        { 4,  "min7" },
        { 6,  "m7b5" },
        { 1,  "maj7" },
        { 8,  "maj7" },
        { 3,  "maj7" },
        { 10, "maj7" },
    };
    return rows;
}

} // namespace MusicTheory
} // namespace ostinel
