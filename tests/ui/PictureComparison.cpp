/*
 * Compares a rendered image with a stored reference picture and fails the test when too many
 * pixels differ. The image is first encoded as PNG and written to the output folder, so it can be
 * looked at whatever the outcome. In accepting mode it then replaces the reference and nothing is
 * compared. Otherwise both pictures are decoded and compared pixel by pixel, and a failure leaves
 * a second picture that marks where they differ.
 */
#include "PictureComparison.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace ostinel::testing
{

namespace
{
    bool acceptingPictures()
    {
        // Only the exact value 1 switches accepting on; unset, empty or any other value compares
        // as usual.
        const char* accept = std::getenv ("OSTINEL_ACCEPT_PICTURES");
        return accept != nullptr && std::strcmp (accept, "1") == 0;
    }

    juce::MemoryBlock pngBytesOf (const juce::Image& image)
    {
        // The inner scope matters: the stream brings the block to its final size when it is
        // destroyed, so the bytes are complete only after it. A failed encoding gives an empty
        // block, which the caller checks for.
        juce::MemoryBlock bytes;
        {
            juce::MemoryOutputStream stream (bytes, false);
            juce::PNGImageFormat png;
            if (! png.writeImageToStream (image, stream))
                return {};
        }
        return bytes;
    }

    int largestChannelDifference (juce::Colour a, juce::Colour b)
    {
        // The channels are bytes, but subtracting them gives an int, so a negative difference is
        // kept and abs sees the true distance: 10 against 250 gives 240.
        return juce::jmax (std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                           std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
    }

    struct Differences
    {
        int count = 0;
        int largest = 0;
        // Stays at -1, -1 when no pixel exceeds the tolerance.
        juce::Point<int> first { -1, -1 };
        juce::Image marked;
    };

    // Both images must have the same size, since the loop runs over the expected one and reads the
    // other at the same positions. The caller asserts this first.
    Differences findDifferences (const juce::Image& actual, const juce::Image& expected, int channelTolerance)
    {
        Differences found;
        found.marked = juce::Image (juce::Image::ARGB, expected.getWidth(), expected.getHeight(), true);

        const juce::Image::BitmapData actualPixels (actual, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData expectedPixels (expected, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData markedPixels (found.marked, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
            {
                const auto was = expectedPixels.getPixelColour (x, y);
                const int difference = largestChannelDifference (actualPixels.getPixelColour (x, y), was);
                // Tracks every pixel, including those within the tolerance.
                found.largest = juce::jmax (found.largest, difference);

                // A difference equal to the tolerance still passes.
                if (difference > channelTolerance)
                {
                    if (found.count++ == 0)
                        found.first = { x, y };
                    markedPixels.setPixelColour (x, y, juce::Colours::red);
                }
                else
                {
                    // Matching pixels are drawn faintly from the reference, so the red ones can be
                    // placed in the picture.
                    markedPixels.setPixelColour (x, y, was.withMultipliedAlpha (0.3f));
                }
            }

        return found;
    }
}

void expectPicture (const juce::Image& image, const juce::String& fileName, PictureTolerance tolerance)
{
    const auto bytes = pngBytesOf (image);
    ASSERT_GT (bytes.getSize(), 0u) << fileName << " could not be encoded";

    const juce::File output (OSTINEL_TEST_OUTPUT_DIR);
    output.createDirectory();
    EXPECT_TRUE (output.getChildFile (fileName).replaceWithData (bytes.getData(), bytes.getSize())) << fileName;

    const auto reference = juce::File (OSTINEL_TEST_PICTURE_DIR).getChildFile (fileName);
    if (acceptingPictures())
    {
        EXPECT_TRUE (reference.replaceWithData (bytes.getData(), bytes.getSize())) << reference.getFullPathName();
        // Leaves before any comparison, so an accepted picture cannot fail against the one it
        // replaced.
        return;
    }

    if (! reference.existsAsFile())
    {
        ADD_FAILURE() << "no reference picture " << reference.getFullPathName()
                      << "; look at the one in " << output.getFullPathName() << " and accept it with scripts/accept-pictures.sh";
        return;
    }

    // Both through the PNG reader, so they meet in one pixel format.
    const auto actual = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
    const auto expected = juce::ImageFileFormat::loadFrom (reference);
    ASSERT_TRUE (actual.isValid() && expected.isValid()) << fileName;
    // A fatal check, because a pixel comparison of different sizes would read outside the smaller
    // picture.
    ASSERT_EQ (actual.getBounds(), expected.getBounds()) << fileName << " has changed its size";

    const auto differences = findDifferences (actual, expected, tolerance.channel);
    const auto pixels = (double) expected.getWidth() * expected.getHeight();
    // The limit is a share of all pixels and is itself allowed. In a picture of 1280 by 800,
    // 1024000 pixels, a share of 0.001 would let 1024 differ.
    if (differences.count <= tolerance.share * pixels)
        return;

    // pattern-intro-dark.png becomes pattern-intro-dark-differences.png, next to the actual
    // picture in the output folder.
    const auto marked = output.getChildFile (juce::File::createLegalFileName (fileName).upToLastOccurrenceOf (".", false, false)
                                             + "-differences.png");
    const auto markedBytes = pngBytesOf (differences.marked);
    marked.replaceWithData (markedBytes.getData(), markedBytes.getSize());

    ADD_FAILURE() << fileName << ": " << differences.count << " of " << (juce::int64) pixels
                  << " pixels differ from the reference by more than " << tolerance.channel
                  << " (at most " << tolerance.share * pixels << " may), the first at " << differences.first.x << ", "
                  << differences.first.y << ", by up to " << differences.largest << "; where: "
                  << marked.getFullPathName() << ". A change meant to be seen is accepted with scripts/accept-pictures.sh";
}

} // namespace ostinel::testing
