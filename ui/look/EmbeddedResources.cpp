/*
 * Looks up files compiled into the binary by walking JUCE's generated resource table, and decodes
 * them as text on request.
 */
#include "EmbeddedResources.h"

#include "OstinelBinaryData.h"

#include <cstring>

namespace ostinel::resources
{

EmbeddedFile findEmbeddedFile (const char* fileName)
{
    for (int i = 0; i < OstinelBinaryData::namedResourceListSize; ++i)
    {
        const char* resourceName = OstinelBinaryData::namedResourceList[i];
        // The table lists identifiers such as play_svg, so each is mapped back to its original
        // file name. The match is exact, including case, and the first one wins.
        const char* original = OstinelBinaryData::getNamedResourceOriginalFilename (resourceName);

        if (original != nullptr && std::strcmp (original, fileName) == 0)
        {
            int size = 0;
            const char* data = OstinelBinaryData::getNamedResource (resourceName, size);
            return { data, size > 0 ? (size_t) size : 0 };
        }
    }

    return {};
}

juce::String embeddedText (const char* fileName)
{
    // A missing file and an empty one both give an empty string.
    const auto file = findEmbeddedFile (fileName);
    return file.exists() ? juce::String::fromUTF8 (static_cast<const char*> (file.data), (int) file.size)
                         : juce::String();
}

} // namespace ostinel::resources
