// The page address's query string as web options. Each mistake becomes one plain sentence that the
// page shows instead of the game.
#include "platform/web/web_options.h"

#include <algorithm>

#include "platform/common/app_options.h"
#include "platform/common/echoed_text.h"

namespace platform {

namespace {

// Gives 15 for 'f' or 'F', and -1 for a character that is no hex digit, so the caller can test the
// sign before using the value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The names for the unknown-device message. Each offered profile brings its own trailing comma,
// and "page" is added by hand because parseWebOptions handles it before the profile lookup.
std::string deviceList() {
    std::string names;
    for (const DeviceProfile& d : kDeviceProfiles) {
        if (d.offered) names += std::string(d.name) + ", ";
    }
    return names + "page";
}

/// An asset name is a plain relative path: no empty, parent or absolute parts.
bool isPlainAssetName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    std::size_t start = 0;
    // min turns find's npos into the end of the name, so the last part is checked too, and start
    // then passes the size and ends the loop. The <= is what refuses a trailing slash: for "a/"
    // start reaches 2, the size, and the part there is empty.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

// Clears out first, so text must not view out's own characters. After a false return out holds
// what was decoded before the broken escape.
bool decodeQueryValue(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 refuses it
            // before text[2] is read.
            if (i + 2 >= text.size()) return false;
            const int hi = hexDigit(text[i + 1]);
            const int lo = hexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            // "%41" gives 4 * 16 + 1 = 65, 'A'. The two skipped below and the loop's own ++ pass
            // the whole escape.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

ParsedWebOptions parseWebOptions(std::string_view query) {
    ParsedWebOptions parsed;
    WebOptions& o = parsed.options;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);

    // Returns a copy of parsed, whose options may already hold settings read before the mistake,
    // so they count only when ok() is true.
    auto fail = [&](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };

    // Kept as text until the loop ends, so the pairs may come in any order; the last of a repeated
    // key wins. The flags record that a key was given at all: an empty window= still goes to
    // parseWindowSize instead of leaving the default size.
    std::string device;
    std::string window;
    std::string page;
    bool sawDevice = false;
    bool sawWindow = false;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // The last pair needs its own case: npos + 1 wraps to 0, so substr would return the same
        // query again and the loop would not end.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        // The key is compared undecoded. A pair without '=' is all key and gets an empty value.
        const std::string key(pair.substr(0, eq));
        std::string value;
        if (!decodeQueryValue(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), value)) {
            return fail("the address has a broken %-escape in " + echoedText(key));
        }
        if (key == "device") {
            device = value;
            sawDevice = true;
        } else if (key == "window") {
            window = value;
            sawWindow = true;
        } else if (key == "page") {
            page = value;
        } else if (key == "test") {
            if (value != "1" && value != "0") return fail("test= takes 1 or 0, not " + echoedText(value));
            o.testMode = value == "1";
        } else if (key == "missing") {
            if (!isPlainAssetName(value)) return fail("missing= takes an asset name, not " + echoedText(value));
            o.missingAsset = value;
        } else if (key == "ads") {
            if (value != "placeholder" && value != "none") return fail("ads= takes placeholder or none, not " + echoedText(value));
            o.adPlaceholders = value == "placeholder";
        } else if (key == "record") {
            if (value != "1" && value != "0") return fail("record= takes 1 or 0, not " + echoedText(value));
            o.record = value == "1";
        } else {
            return fail("unknown setting " + echoedText(key) +
                        " in the address (known: device, window, test, missing, ads, record)");
        }
    }

    if (sawDevice && sawWindow) return fail("give either device= or window=, not both");
    if (sawWindow) {
        const auto size = parseWindowSize(window);
        if (!size) return fail("window= takes WxH, each side 1 to " + std::to_string(kMaxWindowSide) + ", not " + echoedText(window));
        o.deviceName.clear();
        o.width = size->first;
        o.height = size->second;
    } else if (sawDevice && device == "page") {
        const auto size = parseWindowSize(page);
        if (!size) return fail("device=page needs the page's size (page=WxH), not " + echoedText(page));
        o.deviceName.clear();
        o.width = size->first;
        o.height = size->second;
    } else if (sawDevice) {
        const DeviceProfile* d = findDeviceProfile(device);
        if (!d) return fail("unknown device " + echoedText(device) + " (known devices: " + deviceList() + ")");
        o.deviceName = d->name;
        o.width = d->width;
        o.height = d->height;
    }
    // Checked after the loop so that test=1 may also follow missing= in the address.
    if (!o.missingAsset.empty() && !o.testMode) return fail("missing= is for test mode only (add test=1)");
    return parsed;
}

}  // namespace platform
