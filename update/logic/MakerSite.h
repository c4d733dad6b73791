#pragma once

// The maker's web site: the manual the toolbar menu opens and the update server the
// update check asks. One host for both, so a move of the site is one edit.
namespace ostinel::makerSite
{

constexpr const char* address = "https://veltrane.com";
constexpr const char* manualPath = "/manual";
constexpr const char* latestVersionPath = "/updates/ostinel_latest.json";

} // namespace ostinel::makerSite
