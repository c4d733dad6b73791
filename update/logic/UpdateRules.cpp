/*
 * Reads an update server's reply into a result and decides which addresses may be opened or
 * offered as a link. readUpdateReply() parses the JSON, passes the page through
 * isMakerDownloadPage() and compares the version with compareVersions(). The checks for opening,
 * redirects and download pages share isPlainLinkText() and httpsAuthority(), so a change in either
 * affects them all. Nothing is kept between calls.
 */
#include "UpdateRules.h"

#include <optional>

namespace ostinel
{

namespace
{
    // The parts of a version between dots; an empty part stays a part ("1..3").
    juce::StringArray versionParts (const juce::String& version)
    {
        juce::StringArray parts;
        int start = 0;

        for (;;)
        {
            // Each pass adds one part, so an empty text still gives one, and "1.3." gives "1", "3"
            // and "".
            const int dot = version.indexOfChar (start, '.');
            parts.add (version.substring (start, dot < 0 ? version.length() : dot));

            if (dot < 0)
                return parts;

            start = dot + 1;
        }
    }

    // A part's leading digits without leading zeros: "" stands for 0.
    juce::String partNumber (const juce::String& part)
    {
        int end = 0;
        while (end < part.length() && juce::CharacterFunctions::isDigit (part[end]))
            ++end;

        int start = 0;
        while (start < end && part[start] == '0')
            ++start;

        // "007" gives "7", "3-beta" gives "3" and "000" gives "".
        return part.substring (start, end);
    }

    // Numbers written without leading zeros: the longer is larger, else the digits decide.
    int compareNumbers (const juce::String& x, const juce::String& y)
    {
        // Comparing text avoids an int that a long part would overflow. "10" is above "9" by
        // length alone; at equal length, text order is number order.
        if (x.length() != y.length())
            return x.length() < y.length() ? -1 : 1;

        const int order = x.compare (y);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }

    struct Authority
    {
        juce::String host;
        juce::String port;
    };

    // The host and port of an https address, lower case, the port "443" when not given;
    // nothing when the address is not https or has user information.
    std::optional<Authority> httpsAuthority (const juce::String& address)
    {
        const juce::String scheme ("https://");
        if (! address.startsWithIgnoreCase (scheme))
            return std::nullopt;

        const auto rest = address.substring (scheme.length());
        // Cutting here keeps a colon or @ in the path or query from being read as part of the
        // host.
        const int end = rest.indexOfAnyOf ("/?#");
        const auto authority = (end < 0 ? rest : rest.substring (0, end)).toLowerCase();

        if (authority.isEmpty() || authority.containsChar ('@'))
            return std::nullopt;

        Authority result;
        const int colon = authority.indexOfChar (':');
        result.host = colon < 0 ? authority : authority.substring (0, colon);
        result.port = colon < 0 ? juce::String ("443") : authority.substring (colon + 1);

        // The list needs no capitals because the text was lower-cased above. Brackets are not in
        // it, so an IPv6 literal is refused.
        if (result.host.isEmpty() || ! result.host.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789.-")
            || result.port.isEmpty() || ! result.port.containsOnly ("0123456789"))
            return std::nullopt;

        return result;
    }

    bool isPlainLinkText (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;
            // Browsers read a backslash as a slash, so they could see another host than these
            // checks do.
            if (c <= 0x20 || c >= 0x7f || c == '\\')
                return false;
        }

        return true;
    }

    // The member name when it holds a string, else nothing.
    std::optional<juce::String> stringMember (const juce::var& object, const char* name)
    {
        // A number is not converted: an unquoted 1.3 reads as no version.
        const auto& value = object[name];
        if (! value.isString())
            return std::nullopt;

        return value.toString();
    }
}

int compareVersions (const juce::String& a, const juce::String& b)
{
    const auto partsOfA = versionParts (a);
    const auto partsOfB = versionParts (b);

    // StringArray gives an empty string past its end, which counts as 0: for "1.3" and "1.3.1" the
    // third parts are "" and "1", so the result is -1.
    for (int i = 0; i < juce::jmax (partsOfA.size(), partsOfB.size()); ++i)
        if (const int order = compareNumbers (partNumber (partsOfA[i]), partNumber (partsOfB[i])); order != 0)
            return order;

    return 0;
}

bool isHttpsAddress (const juce::String& address)
{
    return isPlainLinkText (address) && httpsAuthority (address).has_value();
}

juce::String redirectTarget (const juce::String& address, const juce::String& location)
{
    if (isHttpsAddress (location))
        return location;

    // A path borrows its host from address, while "//" would name a host of its own. A missing
    // location ends here too; the empty result makes requestOnce() give no reply, which ends the
    // fetch.
    if (! isHttpsAddress (address) || ! location.startsWithChar ('/') || location.startsWith ("//"))
        return {};

    const juce::String scheme ("https://");
    const auto rest = address.substring (scheme.length());
    const int end = rest.indexOfAnyOf ("/?#");
    // Only scheme, host and port are kept, so a location of "/b" replaces an old "/a?x=1" whole.
    const auto target = address.substring (0, scheme.length() + (end < 0 ? rest.length() : end)) + location;

    return isHttpsAddress (target) ? target : juce::String();
}

bool isMakerDownloadPage (const juce::String& page, const juce::String& makerHost)
{
    constexpr int longestPage = 2048;
    if (page.length() > longestPage || ! isPlainLinkText (page))
        return false;

    const auto pageAuthority = httpsAuthority (page);
    const auto makerAuthority = httpsAuthority (makerHost);

    // partNumber() drops leading zeros, so a port written 0443 matches the default 443.
    return pageAuthority && makerAuthority && pageAuthority->host == makerAuthority->host
        && partNumber (pageAuthority->port) == partNumber (makerAuthority->port);
}

UpdateCheckResult readUpdateReply (const juce::String& replyText, const juce::String& builtInVersion,
                                   const juce::String& makerHost)
{
    UpdateCheckResult result;
    if (replyText.getNumBytesAsUTF8() > (size_t) maxUpdateReplyBytes)
        return result;

    const auto document = juce::JSON::parse (replyText);
    // Indexing a var that is not an object gives a void var, so the lookups can run before the
    // shapes are checked. The references point into document, which must outlive them.
    const auto& releases = document["releases"];
    const auto& release = releases["linux"];

    if (! document.isObject() || ! releases.isObject() || ! release.isObject())
        return result;

    result.latestVersion = stringMember (release, "version").value_or (juce::String());
    const auto page = stringMember (release, "download_page").value_or (juce::String());

    // A refused page leaves ok alone, so a new version is still reported, without a link.
    if (isMakerDownloadPage (page, makerHost))
        result.downloadPage = page;

    if (result.latestVersion.isNotEmpty())
    {
        result.ok = true;
        // An offered 1.3.0 against a built-in 1.4.0 gives -1, which also counts as up to date.
        result.upToDate = compareVersions (result.latestVersion, builtInVersion) < 1;
    }

    return result;
}

int updateCheckDay (juce::Time time)
{
    // getMonth() runs from 0 to 11, hence the + 1: year 2030, month value 2 and day 5 give
    // 20300305.
    return time.getYear() * 10000 + (time.getMonth() + 1) * 100 + time.getDayOfMonth();
}

} // namespace ostinel
