#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

namespace ostinel
{

// Reads a juce::ValueTree in the library's binary format (juce::ValueTree::writeToStream)
// from bytes that may be truncated, corrupt or hostile, as a whole or not at all.
// juce::ValueTree::readFromStream keeps the part of a tree it read before a fault and
// reserves memory for child and element counts taken from the data; this reader checks
// every count and size against the bytes that are left, every string for valid UTF-8
// and every value's size against its type, limits the nesting, and returns an invalid
// tree on the first fault. Values of types it does not know are skipped, as JUCE does.
// Bytes after the tree are ignored. Any thread.
juce::ValueTree readBoundedValueTree (const void* data, size_t numBytes);

} // namespace ostinel
