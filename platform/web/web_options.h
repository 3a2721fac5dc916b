// WebOptions: what the page's address asks of the browser build, from its query string
// ("?device=ipad-retina", "?window=800x600", "?device=page&page=390x844", "?test=1",
// "?test=1&missing=FILE", "?ads=placeholder", "?record=1"). Parsing only; the web front end acts on the result.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct WebOptions {
    /// The device named (empty when window= or the page gave the size).
    std::string deviceName = "ipad";
    int width = 768;
    int height = 1024;
    /// Test mode: the game's clock moves only when the test steps it (1/60 s a frame), the random
    /// seed is the headless runner's, and nothing is composed unless the test asks for a frame.
    bool testMode = false;
    /// Test mode only: an asset removed before the game starts (to see the placeholder).
    std::string missingAsset;
    /// ads=placeholder: the page shows a grey strip for the banner requests and a short screen for
    /// the video advert, to check the layout under them. Off (ads=none), as players get it: the
    /// requests are only recorded.
    bool adPlaceholders = false;
    /// record=1: the session is recorded as a script the headless runner replays (the game's clock
    /// then steps 1/60 s a frame, as the runner's does), offered as a download from the page.
    bool record = false;
};

struct ParsedWebOptions {
    WebOptions options;
    /// Empty when the address was good.
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Parses a query string (with or without its leading '?'). "device=page" takes the size from
/// `page=WxH`, which the page adds itself from its own size. Unknown keys are errors, so a typo in
/// an address is not silently ignored.
ParsedWebOptions parseWebOptions(std::string_view query);

/// Decodes %XX and '+' of one query value; false when a % is not followed by two hex digits.
bool decodeQueryValue(std::string_view text, std::string& out);

}  // namespace platform
