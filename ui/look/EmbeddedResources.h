#pragma once

#include <juce_core/juce_core.h>

namespace ostinel::resources
{

// The bytes of a file compiled in from resources/ (fonts, icons), found by its
// file name as stored ("Geist-Regular.ttf", "play.svg"). The bytes live for the
// whole process. Any thread.
struct EmbeddedFile
{
    const void* data = nullptr;
    size_t size = 0;

    bool exists() const noexcept { return data != nullptr && size > 0; }
};

EmbeddedFile findEmbeddedFile (const char* fileName);

// The text of an embedded UTF-8 file (the SVG icons); empty when there is none.
juce::String embeddedText (const char* fileName);

} // namespace ostinel::resources
